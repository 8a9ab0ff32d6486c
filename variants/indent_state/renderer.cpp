// tmplclock-b's node interpreter. It differs from the main renderer only in
// how partials and parents included on an indented line are indented: their
// nodes render as parsed, and an Indent_State inserts the indentation into the
// output at each line start.
#include <cstring>

#include "mustache/render_support.hpp"
#include "mustache/render_template.hpp"
#include "variants/indent_state/indent_state.hpp"

namespace mustache {

namespace {

struct Run {
    const Template& tmpl;
    Context_Stack& stack;
    const Partials& partials;
    String_Builder& sb;
    const Overrides& overrides;
    Indent_State* indent_state;
};

Error render_run(const Run& run, const Template& tmpl, std::span<const Node> nodes,
                 String_Builder& sb, Indent_State* indent_state) {
    return render_nodes(tmpl, nodes, run.stack, run.partials, sb, run.overrides, indent_state);
}

Error render_variable(const Run& run, const Node& node) {
    // The tag takes the pending indentation even when it writes nothing.
    if (run.indent_state != nullptr && run.indent_state->at_line_start) {
        run.sb.append(run.indent_state->indent);
        run.indent_state->at_line_start = false;
    }
    // Lambda output renders with no indentation in force.
    return mustache::render_variable(run.tmpl, node, run.stack, run.partials, run.sb,
                                     run.overrides);
}

Error render_with_item(const Run& run, const Node& node, Value item) {
    run.stack.push_back(item);
    Error err = render_run(run, run.tmpl, node.children, run.sb, run.indent_state);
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
    return render_run(run, run.tmpl, node.children, run.sb, run.indent_state);
}

// After an included template the output is no longer at a line start.
Error finish_included(const Run& run, Error err) {
    if (!err && run.indent_state != nullptr) run.indent_state->at_line_start = false;
    return err;
}

Error render_partial(const Run& run, const Node& node) {
    const Template* partial = find_included(run.tmpl, run.stack, run.partials, node);
    if (partial == nullptr) return {};
    return finish_included(run, render_template(*partial, run.stack, run.partials, run.sb,
                                                no_overrides(), node.indent));
}

Error render_parent(const Run& run, const Node& node) {
    const Overrides merged = merge_block_overrides(run.tmpl, node, run.overrides);
    const Template* parent = find_included(run.tmpl, run.stack, run.partials, node);
    if (parent == nullptr) return {};
    if (!node.children.empty()) warn_unmatched_block_overrides(run.tmpl, node, *parent);
    return finish_included(
        run, render_template(*parent, run.stack, run.partials, run.sb, merged, node.indent));
}

Error render_block(const Run& run, const Node& node) {
    const Template* body_tmpl = &run.tmpl;
    std::span<const Node> body = node.children;
    if (const auto found = run.overrides.find(node.key); found != run.overrides.end()) {
        body_tmpl = &found->second.tmpl;
        body = found->second.nodes;
    }
    if (node.indent.empty()) return render_run(run, *body_tmpl, body, run.sb, run.indent_state);
    // An indented block is indented by its own indent alone; a pending
    // indentation of the including template stays pending.
    String_Builder output(context().temp_allocator);
    if (Error err = render_run(run, *body_tmpl, body, output, nullptr)) return err;
    bool at_line_start = true;
    write_indented(run.sb, node.indent, output.view(), at_line_start);
    return {};
}

void render_text(const Run& run, const Node& node) {
    if (run.indent_state == nullptr) {
        run.sb.append(node.text);
        return;
    }
    write_indented(run.sb, run.indent_state->indent, node.text, run.indent_state->at_line_start);
}

Error render_node(const Run& run, const Node& node) {
    switch (node.kind) {
    case Node_Kind::Text:
        render_text(run, node);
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

Error render_nodes(const Template& tmpl, std::span<const Node> nodes, Context_Stack& context_stack,
                   const Partials& partials, String_Builder& sb, const Overrides& overrides,
                   Indent_State* indent_state) {
    const Depth_Guard depth;
    if (Error err = depth.check(nodes)) return err;
    const Run run{tmpl, context_stack, partials, sb, overrides, indent_state};
    for (std::size_t i = 0; i < nodes.size(); i += 1 + nodes[i].children.size())
        if (Error err = render_node(run, nodes[i])) return err;
    return {};
}

Error render_nodes(const Template& tmpl, std::span<const Node> nodes, Context_Stack& context_stack,
                   const Partials& partials, String_Builder& sb, const Overrides& overrides) {
    return render_nodes(tmpl, nodes, context_stack, partials, sb, overrides, nullptr);
}

Error render_template(const Template& tmpl, Context_Stack& context_stack, const Partials& partials,
                      String_Builder& sb, const Overrides& overrides, std::string_view indent) {
    if (indent.empty())
        return render_nodes(tmpl, tmpl.nodes.view(), context_stack, partials, sb, overrides,
                            nullptr);
    sb.append(indent);
    Indent_State state{indent, false};
    return render_nodes(tmpl, tmpl.nodes.view(), context_stack, partials, sb, overrides, &state);
}

void write_indented(String_Builder& sb, std::string_view indent, std::string_view text,
                    bool& at_line_start) {
    if (indent.empty() || text.empty()) {
        sb.append(text);
        return;
    }
    std::size_t start = 0;
    while (start < text.size()) {
        if (at_line_start) {
            sb.append(indent);
            at_line_start = false;
        }
        const void* newline = std::memchr(text.data() + start, '\n', text.size() - start);
        if (newline == nullptr) {
            sb.append(text.substr(start));
            return;
        }
        const auto end =
            static_cast<std::size_t>(static_cast<const char*>(newline) - text.data()) + 1;
        sb.append(text.substr(start, end - start));
        at_line_start = true;
        start = end;
    }
}

} // namespace mustache
