// deindent_blocks: the common indentation of block bodies moves into the block's indent.
#include <cstring>

#include "mustache/parser.hpp"
#include "mustache/text.hpp"

namespace mustache {

namespace {

// The smallest count of leading spaces and tabs over the non-blank lines
// measured so far, and those bytes of the first line that had it.
struct Indent_Measure {
    std::size_t count = std::string_view::npos;
    std::string_view prefix;
};

void measure_line(std::string_view line, Indent_Measure& measure) {
    if (is_blank(line)) return;
    std::size_t count = 0;
    while (count < line.size() && (line[count] == ' ' || line[count] == '\t'))
        ++count;
    if (count < measure.count) measure = {count, line.substr(0, count)};
}

void measure_text(std::string_view text, Indent_Measure& measure) {
    std::size_t start = 0;
    for (;;) {
        const void* lf = std::memchr(text.data() + start, '\n', text.size() - start);
        const std::size_t end =
            lf == nullptr ? text.size()
                          : static_cast<std::size_t>(static_cast<const char*>(lf) - text.data());
        measure_line(text.substr(start, end - start), measure);
        if (lf == nullptr) return;
        start = end + 1;
    }
}

// The common indentation of the block's direct texts; empty when there is none.
std::string_view common_indent(std::span<const Node> children) {
    Indent_Measure measure;
    for (std::size_t j = 0; j < children.size(); j += 1 + children[j].children.size())
        if (children[j].kind == Node_Kind::Text && !children[j].text.empty())
            measure_text(children[j].text, measure);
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

} // namespace

void deindent_blocks(std::span<Node> nodes, Allocator allocator) {
    for (std::size_t i = 0; i < nodes.size(); i += 1 + nodes[i].children.size()) {
        Node& node = nodes[i];
        if (!is_container(node.kind) || node.children.empty()) continue;
        const std::span<Node> children = nodes.subspan(i + 1, node.children.size());
        deindent_blocks(children, allocator);
        if (node.kind == Node_Kind::Block) deindent_block(node, children, allocator);
    }
}

std::string_view remove_line_indent(std::string_view text, std::string_view prefix,
                                    Allocator allocator) {
    if (text.empty()) return text;
    char* out = static_cast<char*>(allocator->allocate(text.size(), 1));
    std::size_t length = 0;
    for (std::size_t start = 0; start < text.size();) {
        if (text.substr(start).starts_with(prefix)) start += prefix.size();
        const void* lf = std::memchr(text.data() + start, '\n', text.size() - start);
        const std::size_t end =
            lf == nullptr
                ? text.size()
                : static_cast<std::size_t>(static_cast<const char*>(lf) - text.data()) + 1;
        std::memcpy(out + length, text.data() + start, end - start);
        length += end - start;
        start = end;
    }
    return {out, length};
}

} // namespace mustache
