// deindent_blocks: the common indentation of block bodies moves into the block's
// indent. The walk over children runs; the line pieces are in line_indent.cpp.
#include "mustache/deindent.hpp"
#include "mustache/line_indent.hpp"

namespace mustache {

namespace {

// The common indentation of the block's direct texts; empty when there is none.
std::string_view common_indent(std::span<const Node> children) {
    Indent_Measure measure;
    for (std::size_t j = 0; j < children.size(); j += 1 + children[j].children.size())
        if (children[j].kind == Node_Kind::Text && !children[j].text.empty())
            measure_line_indents(children[j].text, measure);
    return measure.prefix;
}

void deindent_block(Node& block, std::span<Node> children, Allocator allocator) {
    const std::string_view prefix = common_indent(children);
    if (prefix.empty()) return;
    if (block.indent.empty()) block.indent = prefix;
    for (std::size_t j = 0; j < children.size(); j += 1 + children[j].children.size())
        if (children[j].kind == Node_Kind::Text && !children[j].text.empty())
            children[j].text = remove_line_indent(children[j].text, prefix, allocator);
}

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
