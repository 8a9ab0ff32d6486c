// The section parser: tokens into the flat node array, one level of nesting
// per call, with the pipe syntax of each tag.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "mustache/node.hpp"
#include "mustache/tokenizer.hpp"

namespace mustache {

/// Deepest nesting of sections, inverted sections, parents and blocks that
/// parse accepts; deeper templates fail with a Syntax error.
inline constexpr std::int64_t MAX_NESTING_DEPTH = 256;

/// Parses tokens from `index` on into `nodes` until the close tag matching
/// `section_key` (or the end, when `section_key` is empty). `open_pos` is the
/// position of the tag that opened this level, `depth` its nesting level (0 at
/// the top). `nodes` must have room for one node per remaining token.
Error parse_section(std::span<const Token> tokens, std::int64_t& index, Node_Array& nodes,
                    std::string_view section_key, std::string_view src, Allocator allocator,
                    std::int64_t open_pos, std::int64_t depth = 0);

} // namespace mustache
