// The engine's public interface: parse template text once into a Template,
// render it against caller data as often as needed. Nodes, tokens and the
// procedures behind parse and render are internal (mustache/node.hpp and the
// headers beside it).
#pragma once

#include <cstdint>
#include <memory_resource>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "mustache/context.hpp"
#include "mustache/value.hpp"

namespace mustache {

enum class Error_Kind : std::int64_t {
    Syntax = 0, ///< found while parsing
    Data = 1,   ///< a filter that failed during a render
};

struct Error_Body {
    std::string_view msg; ///< constant, or formatted into the context's scratch allocator
    std::int64_t pos;     ///< byte offset into the template text
    Error_Kind kind;
};

/// Empty on success; returned beside results, never thrown.
using Error = std::optional<Error_Body>;

struct Node;

/// The node storage of a Template: filled once at its final capacity, never moved.
struct Node_Array {
    Node* data = nullptr;
    std::int64_t length = 0;
    std::int64_t capacity = 0;
    Allocator allocator = nullptr;
};

/// A parsed template. Copies share the node array; `source` and `name` are borrowed.
struct Template {
    Node_Array nodes;
    std::string_view source;
    std::string_view name; ///< shown in diagnostics, "<input>" when empty
};

/// Partial and parent templates by name, owned by the caller.
using Partials = std::pmr::unordered_map<std::string_view, Template>;

struct Parse_Result {
    Template tmpl;
    Error err;
};

struct Render_Result {
    std::string_view output;
    Error err;
};

/// Parses `src` into a Template that borrows `src` and `name`. The node array
/// and rewritten block texts come from `allocator`, the tokens from
/// `temp_allocator` (pass the context's scratch allocator). On failure the
/// Template is empty.
Parse_Result parse(std::string_view src, std::string_view name, Allocator allocator,
                   Allocator temp_allocator);

/// Renders `tmpl` against `data`. The output is a fresh copy in `allocator`,
/// empty when an Error is returned; temporaries stay in the context's scratch
/// allocator until its owner resets it.
Render_Result render(const Template& tmpl, Value data, const Partials& partials,
                     Allocator allocator);

/// Releases the template's node array; texts and the name are the caller's.
void delete_template(const Template& tmpl);

/// Releases every template in the table, then the table's own storage.
void delete_partials(Partials& partials);

} // namespace mustache
