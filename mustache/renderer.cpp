// The node interpreter: walks a template's flat node array and writes output.
#include "mustache/render_support.hpp"
#include "mustache/suggest.hpp"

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

// Renders lambda output against the current stack; text that does not parse
// writes nothing and raises no error.
Error render_lambda_output(const Run& run, const Node& node, std::string_view text,
                           String_Builder& target) {
    const Parse_Result parsed = parse_lambda_output(node, text);
    if (parsed.err) return {};
    return render_nodes(parsed.tmpl, parsed.tmpl.nodes.view(), run.stack, run.partials, target,
                        run.overrides);
}

Error render_variable(const Run& run, const Node& node) {
    const auto [v, err] = resolve_and_filter(run.tmpl, run.stack, node);
    if (err) return err;
    const bool escape = node.kind == Node_Kind::Variable;
    const Lambda_Text lambda = call_interp_lambda(v);
    if (!lambda.ok) {
        write_value(run.sb, v, escape);
        return {};
    }
    String_Builder output(context().temp_allocator);
    if (Error e = render_lambda_output(run, node, lambda.text, output)) return e;
    const std::string_view text = output.view();
    write_value(run.sb, value_of(text), escape);
    return {};
}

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
        return render_lambda_output(run, node, text, run.sb);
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
    std::string_view name = node.key;
    if (node.dynamic) name = any_to_string(resolve_name(node.key, run.stack));
    const auto found = run.partials.find(name);
    if (found == run.partials.end()) {
        warn_missing_partial(run.tmpl, run.partials, node, name);
        return {};
    }
    return render_template(found->second, run.stack, run.partials, run.sb, no_overrides(),
                           node.indent);
}

Error render_parent(const Run& run, const Node& node) {
    const Overrides merged = merge_block_overrides(run.tmpl, node, run.overrides);
    const auto found = run.partials.find(node.key);
    if (found == run.partials.end()) {
        warn_missing_partial(run.tmpl, run.partials, node, node.key);
        return {};
    }
    if (!node.children.empty()) warn_unmatched_block_overrides(run.tmpl, node, found->second);
    return render_template(found->second, run.stack, run.partials, run.sb, merged, node.indent);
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
        return render_variable(run, node);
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

Render_Result render(const Template& tmpl, Value data, const Partials& partials,
                     Allocator allocator) {
    String_Builder sb(allocator);
    Render_Result result;
    {
        Context_Stack stack(allocator);
        stack.reserve(4);
        stack.push_back(data);
        result.err = render_nodes(tmpl, tmpl.nodes.view(), stack, partials, sb, no_overrides());
        if (!result.err) result.output = copy_text(allocator, sb.view());
    }
    sb.release();
    return result;
}

Error render_nodes(const Template& tmpl, std::span<const Node> nodes, Context_Stack& context_stack,
                   const Partials& partials, String_Builder& sb, const Overrides& overrides) {
    const Depth_Guard depth;
    if (Error err = depth.check(nodes)) return err;
    const Run run{tmpl, context_stack, partials, sb, overrides};
    for (std::size_t i = 0; i < nodes.size(); i += 1 + nodes[i].children.size())
        if (Error err = render_node(run, nodes[i])) return err;
    return {};
}

Error render_template(const Template& tmpl, Context_Stack& context_stack, const Partials& partials,
                      String_Builder& sb, const Overrides& overrides, std::string_view indent) {
    if (indent.empty() || tmpl.source.empty())
        return render_nodes(tmpl, tmpl.nodes.view(), context_stack, partials, sb, overrides);
    // indent_lines: indent the source, not the output, and parse it again.
    const Allocator temp = context().temp_allocator;
    String_Builder indented(temp);
    write_indented(indented, indent, tmpl.source);
    const Parse_Result parsed = parse(indented.view(), tmpl.name, temp, temp);
    if (parsed.err) return parsed.err;
    return render_nodes(parsed.tmpl, parsed.tmpl.nodes.view(), context_stack, partials, sb,
                        overrides);
}

} // namespace mustache
