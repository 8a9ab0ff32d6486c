// Pieces of the node interpreter that every renderer form shares; they call the
// six-argument render_nodes, which each program's renderer defines.
#pragma once

#include "mustache/data.hpp"
#include "mustache/filters.hpp"
#include "mustache/renderer.hpp"
#include "mustache/warnings.hpp"

namespace mustache {

/// The empty table that partials and the top level see.
inline const Overrides& no_overrides() {
    static const Overrides none;
    return none;
}

/// Counts nested node runs in this thread so that a template including
/// itself fails cleanly instead of exhausting the stack.
class Depth_Guard {
  public:
    Depth_Guard() { ++depth_; }
    ~Depth_Guard() { --depth_; }
    Depth_Guard(const Depth_Guard&) = delete;
    Depth_Guard& operator=(const Depth_Guard&) = delete;
    /// The error to return when this run lies deeper than MAX_RENDER_DEPTH, or none.
    Error check(std::span<const Node> nodes) const {
        if (depth_ <= MAX_RENDER_DEPTH) [[likely]]
            return {};
        return too_deep(nodes);
    }

  private:
    static Error too_deep(std::span<const Node> nodes);

    static inline thread_local int depth_ = 0;
};

/// Resolves the node's key, warns when it names nothing, then runs its filters.
inline Pipeline_Value resolve_and_filter(const Template& tmpl, std::span<const Value> context_stack,
                                         const Node& node) {
    const Value v = resolve_name(node.key, context_stack);
    if (v.is_nil()) warn_unknown_key(tmpl, context_stack, node);
    if (node.filters.empty()) return {v, {}};
    return apply_pipeline(v, node.filters, node.pos);
}

/// Calls `v` with `body` when it is a section lambda, giving its result as text.
bool call_section_lambda(Value v, std::string_view body, std::string_view& text);

/// Renders lambda output as a template named "<lambda output from 'key'>" against
/// the stack, into `target`; text that does not parse writes nothing, no error.
Error render_lambda_output(const Node& node, std::string_view text, Context_Stack& context_stack,
                           const Partials& partials, String_Builder& target,
                           const Overrides& overrides);

/// render_variable for a value of procedure type: an interpolation lambda's
/// rendered output, or the empty text form of any other procedure.
Error render_procedure_variable(const Node& node, Value v, Context_Stack& context_stack,
                                const Partials& partials, String_Builder& sb,
                                const Overrides& overrides);

/// A Variable or Unescaped node: the filtered value, or the rendered output of
/// its interpolation lambda, escaped for a Variable.
inline Error render_variable(const Template& tmpl, const Node& node, Context_Stack& context_stack,
                             const Partials& partials, String_Builder& sb,
                             const Overrides& overrides) {
    const auto [v, err] = resolve_and_filter(tmpl, context_stack, node);
    if (err) return err;
    // Only procedures can be lambdas; every other value is written at once.
    if (!v.is_nil() && v.id->kind == Type_Kind::Procedure)
        return render_procedure_variable(node, v, context_stack, partials, sb, overrides);
    write_value(sb, v, node.kind == Node_Kind::Variable);
    return {};
}

/// The template a partial or parent tag includes (a dynamic partial's name comes
/// from the data), or null after warning that the table lacks it.
inline const Template* find_included(const Template& tmpl, std::span<const Value> context_stack,
                                     const Partials& partials, const Node& node) {
    std::string_view name = node.key;
    if (node.kind == Node_Kind::Partial && node.dynamic)
        name = any_to_string(resolve_name(node.key, context_stack));
    const auto found = partials.find(name);
    if (found != partials.end()) return &found->second;
    warn_missing_partial(tmpl, partials, node, name);
    return nullptr;
}

/// Distinct block names of a template in first-seen order.
std::pmr::vector<std::string_view> collect_block_names(const Template& tmpl);

/// Pushes a section's item onto the stack. Out of line, so that the code that
/// grows the stack is not part of the frame of every section level.
void push_item(Context_Stack& context_stack, Value item);

/// True for fixed arrays, growable arrays and slices.
inline bool is_list(const Type_Info* info) {
    return info != nullptr &&
           (info->kind == Type_Kind::Fixed_Array || info->kind == Type_Kind::Growable_Array ||
            info->kind == Type_Kind::Slice);
}

/// Element `k` of a list as a section pushes it: stored Values stand for themselves.
inline Value list_item(const List_View& elements, Type_Id element_type, std::int64_t k) {
    const void* address = static_cast<const unsigned char*>(elements.first) +
                          static_cast<std::size_t>(k) * element_type->size;
    if (element_type == type_of<Value>()) return *static_cast<const Value*>(address);
    return {address, element_type};
}

} // namespace mustache
