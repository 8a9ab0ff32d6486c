#include "mustache/render_support.hpp"

#include <unordered_set>

#include "mustache/suggest.hpp"

namespace mustache {

const Overrides& no_overrides() {
    static const Overrides none;
    return none;
}

namespace {
thread_local int render_depth = 0;
} // namespace

Depth_Guard::Depth_Guard() {
    ++render_depth;
}

Depth_Guard::~Depth_Guard() {
    --render_depth;
}

Error Depth_Guard::check(std::span<const Node> nodes) const {
    static_assert(MAX_RENDER_DEPTH == 512, "keep the message in step");
    if (render_depth <= MAX_RENDER_DEPTH) [[likely]]
        return {};
    return Error_Body{"render nesting deeper than 512 levels (does a partial include itself?)",
                      nodes.empty() ? 0 : nodes.front().pos, Error_Kind::Data};
}

Pipeline_Value resolve_and_filter(const Template& tmpl, std::span<const Value> context_stack,
                                  const Node& node) {
    const Value v = resolve_name(node.key, context_stack);
    if (v.is_nil()) warn_unknown_key(tmpl, context_stack, node);
    if (node.filters.empty()) return {v, {}};
    return apply_pipeline(v, node.filters, node.pos);
}

namespace {

template <class Lambda> const Lambda* lambda_of(Value v) {
    if (v.id != type_of<Lambda>()) return nullptr;
    const auto* proc = static_cast<const Lambda*>(v.data);
    return *proc == nullptr ? nullptr : proc;
}

} // namespace

bool call_section_lambda(Value v, std::string_view body, std::string_view& text) {
    if (const auto* proc = lambda_of<Section_Lambda_String>(v)) {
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

Parse_Result parse_lambda_output(const Node& node, std::string_view text) {
    const Allocator temp = context().temp_allocator;
    const std::string_view name = format_text(temp, "<lambda output from '", node.key, "'>");
    return parse(text, name, temp, temp);
}

std::pmr::vector<std::string_view> collect_block_names(const Template& tmpl) {
    const Allocator temp = context().temp_allocator;
    std::pmr::vector<std::string_view> names(temp);
    std::pmr::unordered_set<std::string_view> seen(temp); // released on return
    for (const Node& node : tmpl.nodes.view())
        if (node.kind == Node_Kind::Block && seen.insert(node.key).second)
            names.push_back(node.key);
    return names;
}

bool is_list(const Type_Info* info) {
    return info != nullptr &&
           (info->kind == Type_Kind::Fixed_Array || info->kind == Type_Kind::Growable_Array ||
            info->kind == Type_Kind::Slice);
}

} // namespace mustache
