// Data access: unions, lookups, name resolution, truthiness, text forms, escaping.
#pragma once

#include <span>
#include <string_view>

#include "mustache/escape_scan.hpp"
#include "mustache/text.hpp"
#include "mustache/value.hpp"

namespace mustache {

/// A key is split at '.' into at most this many parts.
inline constexpr std::size_t MAX_KEY_PARTS = 16;

/// A key split at every '.', empty parts included; parts past MAX_KEY_PARTS are dropped.
struct Key_Parts {
    std::string_view items[MAX_KEY_PARTS];
    std::size_t count = 0;
};
Key_Parts split_key(std::string_view key);

/// Follows named types to the first description that is not one; null stays null.
const Type_Info* follow_named(const Type_Info* info);

/// A value with unions replaced by their active member, and its base description
/// (named types followed); `info` is null when the value is nil.
struct Base_Value {
    Value value;
    const Type_Info* info;
};
/// base_value for values that are named types or unions.
Base_Value base_value_of_wrapped(Value v);
inline Base_Value base_value(Value v) {
    if (v.is_nil()) return {Value{}, nullptr};
    // Most values are plain: no named type to follow, no union to open.
    if (v.id->kind != Type_Kind::Named && v.id->kind != Type_Kind::Union) return {v, v.id};
    return base_value_of_wrapped(v);
}

/// A lookup result; `found` with a nil `value` is a stored nil.
struct Lookup {
    Value value;
    bool found;
};
/// Looks `key` up as a record field (promoted fields included) or string-keyed map entry.
Lookup lookup_in(Value v, std::string_view key);

/// Whether the record type of `v` declares a field `name` (promoted ones included).
bool struct_has_field(Value v, std::string_view name);

/// Resolves a dotted key: the first part from the top of the stack down, later
/// parts inside the value found. `context_stack` is bottom first.
Value resolve_name(std::string_view name, std::span<const Value> context_stack);

/// is_truthy through the value's type description.
bool is_truthy_by_description(Value v);

/// False for nil and for a datum whose bytes are all zero; growable arrays,
/// slices, maps and owned strings (std::string) are then true exactly when not
/// empty; the rest is true.
inline bool is_truthy(Value v) {
    // A plain text's bytes are all zero only when it is empty without storage.
    if (v.id == type_of<std::string_view>() && v.data != nullptr) {
        const std::string_view text = *static_cast<const std::string_view*>(v.data);
        return text.data() != nullptr || !text.empty();
    }
    return is_truthy_by_description(v);
}

/// The elements of a fixed array, growable array or slice (`b` from base_value);
/// an empty view for any other kind.
inline List_View list_elements(const Base_Value& b) {
    if (b.info == nullptr || b.info->list == nullptr) return {nullptr, 0};
    return b.info->list(b.value.data);
}

struct Lambda_Text {
    std::string_view text;
    bool ok; ///< v has one of the three interpolation lambda identities
};
/// call_interp_lambda for a value of procedure type.
Lambda_Text call_interp_procedure(Value v);
/// Calls an interpolation lambda (exact identity; unions and named types are
/// not lambdas) and gives its result as text. An empty procedure is not called
/// and gives "".
inline Lambda_Text call_interp_lambda(Value v) {
    // Every variable asks; only procedures can answer yes.
    if (v.is_nil() || v.id->kind != Type_Kind::Procedure) return {{}, false};
    return call_interp_procedure(v);
}

/// The text form: strings as themselves, bools, the two 64-bit integer types
/// and double; "" for everything else. Numbers go to the scratch allocator.
std::string_view any_to_string(Value v);

/// The shortest "%g" form of `x` that reads back exactly, in the scratch allocator.
std::string_view format_f64(double x);

/// write_escaped for a text whose first byte to escape is at `first`.
void write_escaped_from(String_Builder& sb, std::string_view text, std::size_t first);

/// Appends `text`, replacing &, <, > and " by their entities.
inline void write_escaped(String_Builder& sb, std::string_view text) {
    const std::size_t first = find_escaped(text, 0);
    // Most texts need no escaping: appended whole, without a call.
    if (first == text.size()) {
        sb.append(text);
        return;
    }
    write_escaped_from(sb, text, first);
}

/// Appends the text form of `v`, HTML-escaped when `escape` is set.
inline void write_value(String_Builder& sb, Value v, bool escape) {
    // Most values are plain strings: read at once, with no description to follow.
    const std::string_view text = v.id == type_of<std::string_view>() && v.data != nullptr
                                      ? *static_cast<const std::string_view*>(v.data)
                                      : any_to_string(v);
    if (text.empty()) return;
    if (escape) {
        write_escaped(sb, text);
    } else {
        sb.append(text);
    }
}

} // namespace mustache
