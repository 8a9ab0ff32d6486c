// tmplclock-c's deindent_blocks: walks index ranges of the whole node array.
// Each block is done by deindent_block.hpp, with the byte-by-byte measure and
// rewrite of variants/byte_loop/line_indent.cpp.
#include "mustache/deindent.hpp"
#include "mustache/deindent_block.hpp"
#include "variants/index_ranges/index_ranges.hpp"

namespace mustache {

void deindent_blocks(std::span<Node> nodes, std::int64_t start, std::int64_t end,
                     Allocator allocator) {
    if (start >= end) return;
    check_node_range(start, end - start, nodes.size());
    for (auto i = static_cast<std::size_t>(start); i < static_cast<std::size_t>(end);
         i = next_sibling(nodes, i)) {
        Node& node = nodes[i];
        if (!is_container(node.kind) || node.children_count == 0) continue;
        const std::span<Node> body = cut(nodes, node);
        // Blocks nested inside are done before this one. The call checks the
        // range of every node that deindent_block then steps over.
        deindent_blocks(nodes, node.children_start, node.children_start + node.children_count,
                        allocator);
        if (node.kind == Node_Kind::Block) deindent_block(node, body, allocator);
    }
}

// The shared parse calls the main form's signature: the whole array is the run.
void deindent_blocks(std::span<Node> nodes, Allocator allocator) {
    // Only block bodies change: nodes without a block need no walk.
    if (has_block(nodes))
        deindent_blocks(nodes, 0, static_cast<std::int64_t>(nodes.size()), allocator);
}

} // namespace mustache
