// The parse-side procedures behind parse(). Variant programs link their own
// forms of parse_section (section_parser.cpp) and deindent_blocks (deindent.cpp).
#pragma once

#include <span>

#include "mustache/mustache.hpp"
#include "mustache/tokenizer.hpp"

namespace mustache {

/// Deepest nesting of sections, inverted sections, parents and blocks that
/// parse accepts; deeper templates fail with a Syntax error.
inline constexpr std::int64_t MAX_NESTING_DEPTH = 256;

struct Parse_Tokens_Result {
    Node_Array nodes;
    Error err;
};

/// Creates the node array (one node per token) and parses all tokens into it.
Parse_Tokens_Result parse_tokens(std::span<const Token> tokens, std::string_view src,
                                 Allocator allocator);

/// Parses tokens from `index` on into `nodes` until the close tag matching
/// `section_key` (or the end, when `section_key` is empty). `open_pos` is the
/// position of the tag that opened this level, `depth` its nesting level (0 at
/// the top). `nodes` must have room for one node per remaining token.
Error parse_section(std::span<const Token> tokens, std::int64_t& index, Node_Array& nodes,
                    std::string_view section_key, std::string_view src, Allocator allocator,
                    std::int64_t open_pos, std::int64_t depth = 0);

/// Strips the common indentation of every block body in `nodes`.
void deindent_blocks(std::span<Node> nodes, Allocator allocator);

/// A copy of `text` in `allocator` with `prefix` removed from each line start that has it.
std::string_view remove_line_indent(std::string_view text, std::string_view prefix,
                                    Allocator allocator);

} // namespace mustache
