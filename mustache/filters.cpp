/*
 * Runs a node's pipe filters over a value, each filter taking the result of the one before.
 * apply_pipeline picks the filter by its name and stops at the first error; format turns a date
 * text into a short date, and apply_group_by turns a list into groups. A Value refers to its data
 * by pointer, so results are placed in the context's scratch allocator, where they outlive the
 * call that made them. They must not be used after that scratch is reset.
 */
#include <charconv>
#include <cstring>
#include <new>
#include <unordered_map>

#include "mustache/data.hpp"
#include "mustache/filters.hpp"
#include "mustache/text.hpp"

namespace mustache {

namespace {

constexpr std::string_view MONTHS[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

Pipeline_Value fail(std::string_view message, std::int64_t pos) {
    return {Value{}, Error_Body{message, pos, Error_Kind::Data}};
}

// Makes a T in the scratch allocator; it lives until the scratch is reset.
template <class T, class... Args> T* make_scratch(Args&&... args) {
    // Nothing here runs the destructor of the T, so whatever it owns should come from the same
    // scratch allocator, as the storage of a Group_List does.
    const Allocator scratch = context().temp_allocator;
    void* memory = scratch->allocate(sizeof(T), alignof(T));
    return new (memory) T(static_cast<Args&&>(args)...);
}

// A text record and its bytes in one scratch allocation, the bytes right after
// the record; both live until the scratch is reset.
const std::string_view* make_scratch_text(Allocator scratch, std::string_view text) {
    void* memory =
        scratch->allocate(sizeof(std::string_view) + text.size(), alignof(std::string_view));
    // Characters need no alignment, so they can follow the record directly; only the record's own
    // alignment is requested.
    char* bytes = static_cast<char*>(memory) + sizeof(std::string_view);
    std::memcpy(bytes, text.data(), text.size());
    return new (memory) std::string_view(bytes, text.size());
}

// Two date bytes read as a number; bytes that are no digits count all the same.
std::int64_t two_digits(std::string_view text, std::size_t at) {
    const auto digit = [&](std::size_t i) {
        return static_cast<std::int64_t>(static_cast<unsigned char>(text[i])) - '0';
    };
    return 10 * digit(at) + digit(at + 1);
}

// "2025-07-21T12:00:00Z" becomes "21 Jul 2025".
Pipeline_Value format(Value v, std::int64_t pos) {
    constexpr std::string_view NOT_A_DATE = "format may only be used on dates";
    if (v.is_nil()) return fail(NOT_A_DATE, pos);
    // Named types are followed, unions are not: a union holding a date is refused.
    const Type_Info* info = v.id;
    while (info->kind == Type_Kind::Named)
        info = info->base;
    if (info->kind != Type_Kind::String) return fail(NOT_A_DATE, pos);
    const std::string_view text = info->text(v.data);
    // Offsets 0 to 9 are read below, the length of "2025-07-21"; whatever follows, such as a time,
    // is ignored.
    if (text.size() < 10) return fail(NOT_A_DATE, pos);

    const Allocator scratch = context().temp_allocator;
    const std::int64_t month = two_digits(text, 5);
    if (month < 1 || month > 12)
        return fail(format_text(scratch, "invalid date: \"", text, "\""), pos);
    const std::int64_t day = two_digits(text, 8);
    // "%d %s %s": at most 5 + 1 + 3 + 1 + 4 bytes, put together on the stack.
    char formatted[16];
    // Five characters always suffice: two arbitrary bytes give a value from -528 to 2277. The
    // whole text then needs at most 14 of the 16 bytes.
    char* end = std::to_chars(formatted, formatted + 5, day).ptr;
    const auto put = [&](std::string_view piece) {
        std::memcpy(end, piece.data(), piece.size());
        end += piece.size();
    };
    put(" ");
    put(MONTHS[month - 1]);
    put(" ");
    put(text.substr(0, 4));
    const std::string_view result(formatted, static_cast<std::size_t>(end - formatted));
    return {Value{make_scratch_text(scratch, result), type_of<std::string_view>()}, {}};
}

} // namespace

Pipeline_Value apply_group_by(Value v, const Filter& filter, std::int64_t pos) {
    const Allocator scratch = context().temp_allocator;
    // Checked before args[0] is read, because slots past `count` are uninitialized.
    if (filter.args.count != 1)
        return fail(format_text(scratch, "group_by expects 1 argument, got ", filter.args.count),
                    pos);
    const std::string_view field = filter.args[0];

    const Base_Value b = base_value(v);
    const Type_Kind kind = b.info == nullptr ? Type_Kind::Opaque : b.info->kind;
    const bool is_list = kind == Type_Kind::Fixed_Array || kind == Type_Kind::Growable_Array ||
                         kind == Type_Kind::Slice;
    // A null b.info was mapped to Opaque above, so is_list is false and the test ends before
    // b.info is dereferenced.
    if (!is_list || b.info->base == nullptr) return fail("group_by expects a list", pos);
    const List_View elements = list_elements(b);
    const Type_Id element_type = b.info->base;

    auto* groups = make_scratch<Group_List>(scratch);
    groups->reserve(8);
    // Position of each key's group; released on every return.
    std::pmr::unordered_map<std::string_view, std::size_t> index(scratch);
    for (std::int64_t i = 0; i < elements.length; ++i) {
        // Refers to the element in place, at i times the element size, without copying it. The
        // groups therefore depend on the list staying alive and unmoved.
        const Value element{static_cast<const char*>(elements.first) +
                                static_cast<std::size_t>(i) * element_type->size,
                            element_type};
        const Lookup found = lookup_in(element, field);
        if (!found.found)
            return fail(format_text(scratch, "group_by: element missing field '", field, "'"), pos);
        // The index and the group both keep this view rather than a copy, so its bytes must last
        // as long as the groups.
        const std::string_view key = any_to_string(found.value);
        if (key.empty())
            return fail(format_text(scratch, "group_by: field '", field, "' is empty"), pos);

        // groups->size() is the position a new group will get; for a known key it is ignored.
        // Positions stay valid when push_back reallocates `groups`, pointers would not. Keys a, b,
        // a give group a with elements 0 and 2, then group b with element 1, in order of first
        // appearance.
        const auto [entry, added] = index.try_emplace(key, groups->size());
        if (added) {
            // The outer vector does not hand its allocator to a Group's items, so scratch is named
            // here; the default memory resource would serve them otherwise.
            groups->push_back(Group{key, std::pmr::vector<Value>(scratch)});
            groups->back().items.reserve(4);
        }
        (*groups)[entry->second].items.push_back(element);
    }
    return {Value{groups, type_of<Group_List>()}, {}};
}

Pipeline_Value apply_pipeline(Value v, const Inline_List<Filter, MAX_FILTERS>& filters,
                              std::int64_t pos) {
    Value current = v;
    for (const Filter& filter : filters) {
        Pipeline_Value step;
        if (filter.op == "format") {
            step = format(current, pos);
        } else if (filter.op == "group_by") {
            step = apply_group_by(current, filter, pos);
        } else {
            return fail(format_text(context().temp_allocator, "unknown pipe op '", filter.op, "'"),
                        pos);
        }
        // Later filters do not run after an error. With no filters at all, the input value is
        // returned unchanged.
        if (step.err) return step;
        current = step.value;
    }
    return {current, {}};
}

} // namespace mustache
