// The node interpreter: walks a template's flat node array and writes output.
#include "mustache/render_support.hpp"
#include "mustache/render_template.hpp"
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
};

// Renders the node's body once with `item` on top of the stack.
Error render_with_item(const Run& run, const Node& node, Value item) {
    run.stack.push_back(item);
    Error err =
        render_nodes(run.tmpl, node.children, run.stack, run.partials, run.sb, run.overrides);
    run.stack.pop_back();
    return err;
}

Error render_section(const Run& run, const Node& node) {
    const auto [v, err] = resolve_and_filter(run.tmpl, run.stack, node);
    if (err) return err;
    if (std::string_view text; call_section_lambda(v, node.raw_body, text))
        return render_lambda_output(node, text, run.stack, run.partials, run.sb, run.overrides);
    if (!is_truthy(v)) return {};
    const Base_Value base = base_value(v);
    if (!is_list(base.info)) return render_with_item(run, node, v);
    const List_View elements = list_elements(base);
    for (std::int64_t k = 0; k < elements.length; ++k)
        if (Error e = render_with_item(run, node, list_item(elements, base.info->base, k)))
            return e;
    return {};
}

Error render_inverted(const Run& run, const Node& node) {
    const auto [v, err] = resolve_and_filter(run.tmpl, run.stack, node);
    if (err) return err;
    if (is_truthy(v)) return {};
    return render_nodes(run.tmpl, node.children, run.stack, run.partials, run.sb, run.overrides);
}

Error render_partial(const Run& run, const Node& node) {
    const Template* partial = find_included(run.tmpl, run.stack, run.partials, node);
    if (partial == nullptr) return {};
    return render_template(*partial, run.stack, run.partials, run.sb, no_overrides(), node.indent);
}

Error render_parent(const Run& run, const Node& node) {
    const Overrides merged = merge_block_overrides(run.tmpl, node, run.overrides);
    const Template* parent = find_included(run.tmpl, run.stack, run.partials, node);
    if (parent == nullptr) return {};
    if (!node.children.empty()) warn_unmatched_block_overrides(run.tmpl, node, *parent);
    return render_template(*parent, run.stack, run.partials, run.sb, merged, node.indent);
}

Error render_block(const Run& run, const Node& node) {
    const Template* body_tmpl = &run.tmpl;
    std::span<const Node> body = node.children;
    if (const auto found = run.overrides.find(node.key); found != run.overrides.end()) {
        body_tmpl = &found->second.tmpl;
        body = found->second.nodes;
    }
    if (node.indent.empty())
        return render_nodes(*body_tmpl, body, run.stack, run.partials, run.sb, run.overrides);
    String_Builder output(context().temp_allocator);
    if (Error err = render_nodes(*body_tmpl, body, run.stack, run.partials, output, run.overrides))
        return err;
    write_indented(run.sb, node.indent, output.view());
    return {};
}

Error render_node(const Run& run, const Node& node) {
    switch (node.kind) {
    case Node_Kind::Text:
        run.sb.append(node.text);
        return {};
    case Node_Kind::Variable:
    case Node_Kind::Unescaped:
        return render_variable(run.tmpl, node, run.stack, run.partials, run.sb, run.overrides);
    case Node_Kind::Section:
        return render_section(run, node);
    case Node_Kind::Inverted:
        return render_inverted(run, node);
    case Node_Kind::Partial:
        return render_partial(run, node);
    case Node_Kind::Parent:
        return render_parent(run, node);
    case Node_Kind::Block:
        return render_block(run, node);
    }
    return {};
}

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
