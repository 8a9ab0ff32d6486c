// The node interpreter: walks a template's flat node array and writes output.
// The handler of each node kind is in render_handlers.hpp; this form's Run
// reaches a container's body as its `children` and writes output as it is.
#include "mustache/render_handlers.hpp"
#include "mustache/write_indented.hpp"

namespace mustache {

namespace {

// The renderer's shared arguments, fixed for one run of nodes.
struct Run {
    const Template& tmpl;
    Context_Stack& stack;
    const Partials& partials;
    String_Builder& sb;
    const Overrides& overrides;

    std::span<const Node> body(const Node& container) const { return container.children; }

    Error render(std::span<const Node> nodes) const {
        return render_nodes(tmpl, nodes, stack, partials, sb, overrides);
    }

    // An override in force renders as nodes of the template that defined it.
    Error render_block_body(const Node& block) const {
        if (const auto found = overrides.find(block.key); found != overrides.end())
            return render_nodes(found->second.tmpl, found->second.nodes, stack, partials, sb,
                                overrides);
        return render(block.children);
    }

    Run into(String_Builder& output) const { return {tmpl, stack, partials, output, overrides}; }

    void write_indented_block(std::string_view indent, std::string_view text) const {
        write_indented(sb, indent, text);
    }

    void write_text(std::string_view text) const { sb.append(text); }

    Error render_variable(const Node& node) const {
        return mustache::render_variable(tmpl, node, stack, partials, sb, overrides);
    }

    Overrides merge_block_overrides(const Node& parent) const {
        return mustache::merge_block_overrides(tmpl, parent, overrides);
    }

    void warn_unmatched_block_overrides(const Node& parent, const Template& parent_tmpl) const {
        mustache::warn_unmatched_block_overrides(tmpl, parent, parent_tmpl);
    }

    void included(const Error&) const {}
};

} // namespace

Error render_nodes(const Template& tmpl, std::span<const Node> nodes, Context_Stack& context_stack,
                   const Partials& partials, String_Builder& sb, const Overrides& overrides) {
    const Depth_Guard depth;
    if (Error err = depth.check(nodes)) return err;
    const Run run{tmpl, context_stack, partials, sb, overrides};
    for (std::size_t i = 0; i < nodes.size(); i += 1 + nodes[i].children.size())
        if (Error err = render_node(run, nodes[i])) return err;
    return {};
}

} // namespace mustache
