// The de-indentation of one block body, written once for both node layouts:
// the body's direct children are reached through subtree_size, which hides
// how a container records its subtree. Each deindent_blocks form includes it
// and compiles it in its own layout.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "mustache/line_indent.hpp"
#include "mustache/node.hpp"

namespace mustache {

/// The index after `nodes[j]` and its subtree: the next sibling of `nodes[j]`.
inline std::size_t after_subtree(std::span<const Node> nodes, std::size_t j) {
    return j + 1 + static_cast<std::size_t>(subtree_size(nodes[j]));
}

/// The common indentation of the direct texts of `body`; empty when there is none.
inline std::string_view common_indent(std::span<const Node> body) {
    Indent_Measure measure;
    for (std::size_t j = 0; j < body.size(); j = after_subtree(body, j))
        if (body[j].kind == Node_Kind::Text && !body[j].text.empty())
            measure_line_indents(body[j].text, measure);
    return measure.prefix;
}

/// Strips the common indentation from the direct texts of `body`, the subtree
/// of `block`; the block's indent becomes it unless the tag has one of its own.
inline void deindent_block(Node& block, std::span<Node> body, Allocator allocator) {
    const std::string_view prefix = common_indent(body);
    if (prefix.empty()) return;
    if (block.indent.empty()) block.indent = prefix;
    for (std::size_t j = 0; j < body.size(); j = after_subtree(body, j))
        if (body[j].kind == Node_Kind::Text && !body[j].text.empty())
            body[j].text = remove_line_indent(body[j].text, prefix, allocator);
}

} // namespace mustache
