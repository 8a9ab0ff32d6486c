// The per-kind handlers of the node interpreter, written once for every
// renderer form. A form's Run holds the arguments fixed for one run of nodes
// (tmpl, stack, partials, sb, overrides) and says, through these members, how
// the form reaches a body and writes around it:
//   body(container)                the subtree of a container node of this run
//   render(nodes)                  renders nodes of this run's template with its arguments
//   render_block_body(block)       renders the override in force for a block, or its own body
//   into(output)                   this run writing into `output` (an indented block's body)
//   write_indented_block(indent, text)   writes an indented block's rendered body
//   write_text(text)               writes a Text node
//   render_variable(node)          renders a Variable or Unescaped node
//   merge_block_overrides(parent)  the overrides in force inside a parent tag
//   warn_unmatched_block_overrides(parent, parent_tmpl)
//   included(err)                  notes the result of rendering a found partial or parent
// The handlers of container nodes are kept out of line: each nesting level of
// a render then holds only the frame of the handler it passes through, not the
// locals of every handler (render_node is inlined into each form's render_nodes).
#pragma once

#include "mustache/render_support.hpp"
#include "mustache/render_template.hpp"

namespace mustache {

// Renders `body` once with `item` on top of the stack.
template <class Run>
inline Error render_with_item(const Run& run, std::span<const Node> body, Value item) {
    push_item(run.stack, item);
    Error err = run.render(body);
    run.stack.pop_back();
    return err;
}

template <class Run> [[gnu::noinline]] Error render_section(const Run& run, const Node& node) {
    const auto [v, err] = resolve_and_filter(run.tmpl, run.stack, node);
    if (err) return err;
    // Only procedures can be section lambdas.
    if (std::string_view text; !v.is_nil() && v.id->kind == Type_Kind::Procedure &&
                               call_section_lambda(v, node.raw_body, text))
        return render_lambda_output(node, text, run.stack, run.partials, run.sb, run.overrides);
    if (!is_truthy(v)) return {};
    const std::span<const Node> body = run.body(node);
    const Base_Value base = base_value(v);
    if (!is_list(base.info)) return render_with_item(run, body, v);
    const List_View elements = list_elements(base);
    for (std::int64_t k = 0; k < elements.length; ++k)
        if (Error e = render_with_item(run, body, list_item(elements, base.info->base, k)))
            return e;
    return {};
}

template <class Run> [[gnu::noinline]] Error render_inverted(const Run& run, const Node& node) {
    const auto [v, err] = resolve_and_filter(run.tmpl, run.stack, node);
    if (err) return err;
    if (is_truthy(v)) return {};
    return run.render(run.body(node));
}

template <class Run> [[gnu::noinline]] Error render_partial(const Run& run, const Node& node) {
    const Template* partial = find_included(run.tmpl, run.stack, run.partials, node);
    if (partial == nullptr) return {};
    Error err =
        render_template(*partial, run.stack, run.partials, run.sb, no_overrides(), node.indent);
    run.included(err);
    return err;
}

template <class Run> [[gnu::noinline]] Error render_parent(const Run& run, const Node& node) {
    const Overrides merged = run.merge_block_overrides(node);
    const Template* parent = find_included(run.tmpl, run.stack, run.partials, node);
    if (parent == nullptr) return {};
    if (subtree_size(node) != 0) run.warn_unmatched_block_overrides(node, *parent);
    Error err = render_template(*parent, run.stack, run.partials, run.sb, merged, node.indent);
    run.included(err);
    return err;
}

template <class Run> [[gnu::noinline]] Error render_block(const Run& run, const Node& node) {
    if (node.indent.empty()) return run.render_block_body(node);
    String_Builder output(context().temp_allocator);
    if (Error err = run.into(output).render_block_body(node)) return err;
    run.write_indented_block(node.indent, output.view());
    return {};
}

template <class Run> Error render_node(const Run& run, const Node& node) {
    switch (node.kind) {
    case Node_Kind::Text:
        run.write_text(node.text);
        return {};
    case Node_Kind::Variable:
    case Node_Kind::Unescaped:
        return run.render_variable(node);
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

} // namespace mustache
