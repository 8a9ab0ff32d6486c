// deindent_blocks: the common indentation of block bodies moves into the block's
// indent. The walk over children runs; one block is done in deindent_block.hpp,
// the line pieces in line_indent.cpp.
#include "mustache/deindent.hpp"
#include "mustache/deindent_block.hpp"

namespace mustache {

namespace {

void deindent_run(std::span<Node> nodes, Allocator allocator) {
    for (std::size_t i = 0; i < nodes.size(); i += 1 + nodes[i].children.size()) {
        Node& node = nodes[i];
        if (!is_container(node.kind) || node.children.empty()) continue;
        const std::span<Node> children = nodes.subspan(i + 1, node.children.size());
        deindent_run(children, allocator);
        if (node.kind == Node_Kind::Block) deindent_block(node, children, allocator);
    }
}

} // namespace

void deindent_blocks(std::span<Node> nodes, Allocator allocator) {
    // Only block bodies change: nodes without a block need no walk.
    if (has_block(nodes)) deindent_run(nodes, allocator);
}

} // namespace mustache
