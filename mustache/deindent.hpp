// Block de-indentation: the walk over every block body of a parsed template.
// tmplclock-c links a form of its own that walks index ranges.
#pragma once

#include <span>

#include "mustache/node.hpp"

namespace mustache {

/// Whether any of `nodes` is a Block.
inline bool has_block(std::span<const Node> nodes) {
    for (const Node& node : nodes)
        if (node.kind == Node_Kind::Block) return true;
    return false;
}

/// Strips the common indentation of every block body in `nodes`.
void deindent_blocks(std::span<Node> nodes, Allocator allocator);

} // namespace mustache
