// The render-side procedures behind render(), which render_support.cpp defines
// for every program. Variant programs link their own forms of render_nodes
// (renderer.cpp), render_template (render_template.cpp), write_indented
// (write_indented.cpp) and the block-override procedures (blocks.cpp).
#pragma once

#include <memory_resource>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "mustache/mustache.hpp"
#include "mustache/text.hpp"

namespace mustache {

/// The body a child template supplies for a named block of its parent.
#ifdef MUSTACHE_NODE_RANGES
// tmplclock-c: the body is a range of the defining template's node array, and
// must be cut from that array, never from the one being rendered.
struct Block_Override {
    std::span<const Node> all_nodes; ///< the whole node array of the defining template
    std::int64_t children_start;     ///< the overriding block's children_start
    std::int64_t children_count;     ///< the overriding block's children_count
    Template tmpl;                   ///< the template that defined it
};
#else
struct Block_Override {
    std::span<const Node> nodes; ///< the overriding block's children
    Template tmpl;               ///< the template that defined it
};
#endif

/// Block overrides in force, by block name.
using Overrides = std::pmr::unordered_map<std::string_view, Block_Override>;

using Context_Stack = std::pmr::vector<Value>;

/// Deepest nesting of node runs (section bodies, blocks, partials, parents and
/// lambda output) in one render; deeper renders fail with a Data error.
inline constexpr int MAX_RENDER_DEPTH = 512;

Error render_nodes(const Template& tmpl, std::span<const Node> nodes, Context_Stack& context_stack,
                   const Partials& partials, String_Builder& sb, const Overrides& overrides);

/// Renders a whole partial or parent template, re-indented when `indent` is set.
Error render_template(const Template& tmpl, Context_Stack& context_stack, const Partials& partials,
                      String_Builder& sb, const Overrides& overrides, std::string_view indent);

/// Appends `text` with `indent` before every line (never after a final '\n').
void write_indented(String_Builder& sb, std::string_view indent, std::string_view text);

/// Distinct block names of a template in first-seen order.
std::pmr::vector<std::string_view> collect_block_names(const Template& tmpl);

#ifndef MUSTACHE_NODE_RANGES
// tmplclock-c declares its own forms of these two, which take the node array.

/// The incoming overrides plus the parent node's direct blocks not yet named,
/// in the context's scratch allocator.
Overrides merge_block_overrides(const Template& tmpl, const Node& parent,
                                const Overrides& overrides);

/// Warns about blocks under `parent` that `parent_tmpl` does not define.
void warn_unmatched_block_overrides(const Template& tmpl, const Node& parent,
                                    const Template& parent_tmpl);
#endif

} // namespace mustache
