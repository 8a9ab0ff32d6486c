/*
 * Turns a template and its data into finished text, and feeds what a lambda returns back through
 * the interpreter. render puts the data at the bottom of the stack and lets render_nodes fill one
 * builder. Lambda text is parsed as a template of its own and goes through render_nodes again with
 * the caller's stack, partials and overrides, so it counts towards the same depth limit. Scratch
 * text and parsed lambda output go to the context's temp_allocator and are not freed one by one
 * here.
 */
#include "mustache/render_support.hpp"

#include <unordered_set>

#include "mustache/suggest.hpp"
#include "mustache/warnings.hpp"

namespace mustache {

namespace {

// Returns a builder's storage when the scope ends, also when a std::bad_alloc leaves it.
struct Builder_Release {
    String_Builder& sb;
    ~Builder_Release() { sb.release(); }
};

} // namespace

// The entry point, shared by every renderer form: each links its own render_nodes.
Render_Result render(const Template& tmpl, Value data, const Partials& partials,
                     Allocator allocator) {
    Line_Index_Scope warning_lines;
    String_Builder sb(allocator);
    const Builder_Release release_sb{sb}; // runs after the stack is released
    Render_Result result;
    {
        Context_Stack stack(allocator);
        stack.reserve(4);
        stack.push_back(data);
        result.err = render_nodes(tmpl, all_nodes(tmpl), stack, partials, sb, no_overrides());
        // The copy must come before release_sb runs, since the view points into the builder's
        // storage. After an error the output stays empty, even if some nodes were already written.
        if (!result.err) result.output = copy_text(allocator, sb.view());
    }
    return result;
}

Error Depth_Guard::too_deep(std::span<const Node> nodes) {
    static_assert(MAX_RENDER_DEPTH == 512, "keep the message in step");
    // The position is that of the first node in the run that went too deep, or 0 when that run is
    // empty.
    return Error_Body{"render nesting deeper than 512 levels (does a partial include itself?)",
                      nodes.empty() ? 0 : nodes.front().pos, Error_Kind::Data};
}

namespace {

// Matches the exact type only. A null procedure also gives nullptr, so callers treat it like a
// value that is no lambda.
template <class Lambda> const Lambda* lambda_of(Value v) {
    if (v.id != type_of<Lambda>()) return nullptr;
    const auto* proc = static_cast<const Lambda*>(v.data);
    return *proc == nullptr ? nullptr : proc;
}

} // namespace

bool call_section_lambda(Value v, std::string_view body, std::string_view& text) {
    if (const auto* proc = lambda_of<Section_Lambda_String>(v)) {
        // Only the number is formatted into scratch memory; this text is used as the lambda
        // returned it.
        text = (*proc)(body);
    } else if (const auto* number = lambda_of<Section_Lambda_Int>(v)) {
        text = format_text(context().temp_allocator, (*number)(body));
    } else if (const auto* flag = lambda_of<Section_Lambda_Bool>(v)) {
        text = (*flag)(body) ? "true" : "false";
    } else {
        return false;
    }
    return true;
}

Error render_lambda_output(const Node& node, std::string_view text, Context_Stack& context_stack,
                           const Partials& partials, String_Builder& target,
                           const Overrides& overrides) {
    const Allocator temp = context().temp_allocator;
    const std::string_view name = format_text(temp, "<lambda output from '", node.key, "'>");
    const Parse_Result parsed = parse(text, name, temp, temp);
    if (parsed.err) return {};
    // Passing parsed.tmpl, not the tag's template, keeps the nodes together with the source their
    // positions refer to.
    return render_nodes(parsed.tmpl, all_nodes(parsed.tmpl), context_stack, partials, target,
                        overrides);
}

Error render_procedure_variable(const Node& node, Value v, Context_Stack& context_stack,
                                const Partials& partials, String_Builder& sb,
                                const Overrides& overrides) {
    const bool escape = node.kind == Node_Kind::Variable;
    const Lambda_Text lambda = call_interp_lambda(v);
    if (!lambda.ok) {
        write_value(sb, v, escape);
        return {};
    }
    // A buffer of its own lets the whole rendered output, literal text included, pass through
    // write_value as one string and be escaped there for a Variable.
    String_Builder output(context().temp_allocator);
    if (Error e =
            render_lambda_output(node, lambda.text, context_stack, partials, output, overrides))
        return e;
    const std::string_view text = output.view();
    write_value(sb, value_of(text), escape);
    return {};
}

void push_item(Context_Stack& context_stack, Value item) {
    context_stack.push_back(item);
}

std::pmr::vector<std::string_view> collect_block_names(const Template& tmpl) {
    const Allocator temp = context().temp_allocator;
    std::pmr::vector<std::string_view> names(temp);
    std::pmr::unordered_set<std::string_view> seen(temp); // released on return
    for (const Node& node : all_nodes(tmpl))
        if (node.kind == Node_Kind::Block && seen.insert(node.key).second)
            names.push_back(node.key);
    return names;
}

} // namespace mustache
