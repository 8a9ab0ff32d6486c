/*
 * Picks the known name closest to a misspelt one and gathers the names to choose from. Those names
 * come from the field tables of record types, followed through promoted fields, or from the keys
 * of a partials table. A dotted key is walked part by part, and where it breaks the check carries
 * the failing part and the names known at that point, a list that suggest_correction can search.
 * Lists hold views rather than copies, and those created here live in the context's scratch
 * allocator.
 */
#include "mustache/suggest.hpp"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <optional>

#include "mustache/data.hpp"
#include "mustache/text.hpp"

namespace mustache {

namespace {

// Names up to this many code points (minus one) need no heap row.
constexpr std::int64_t FIXED_ROW_ENTRIES = 64;

// Signed, so that the difference of two lengths can go below zero before std::abs.
std::int64_t byte_length(std::string_view text) {
    return static_cast<std::int64_t>(text.size());
}

// 2 up to 11 bytes, then a quarter of the length.
std::int64_t distance_limit(std::int64_t length) {
    // Integer division: 9 to 11 bytes still give 2, 12 give 3 and 20 give 5.
    return length >= 9 ? length / 4 : 2;
}

// Steps through the text as edit_distance does, so the count is the last index of its row. A
// decoded length is at least 1, so invalid bytes cannot stall the loop.
std::int64_t code_point_count(std::string_view text) {
    std::int64_t count = 0;
    for (std::size_t i = 0; i < text.size(); i += decode_utf8(text, i).length)
        ++count;
    return count;
}

// Levenshtein distance over code points; `row` has room for n + 1 entries,
// n being the candidate's code point count.
std::int64_t edit_distance(std::string_view name, std::string_view candidate, std::int64_t n,
                           std::int64_t* row) {
    // Building the first j code points of the candidate from an empty name takes j insertions.
    for (std::int64_t j = 0; j <= n; ++j)
        row[j] = j;
    std::int64_t i = 0;
    for (std::size_t a = 0; a < name.size(); ++i) {
        const Decoded c1 = decode_utf8(name, a);
        a += c1.length;
        row[0] = i + 1;
        // The previous row's entry at j, which row[j] no longer holds once it is overwritten.
        std::int64_t corner = i;
        std::int64_t j = 0;
        for (std::size_t b = 0; b < candidate.size(); ++j) {
            const Decoded c2 = decode_utf8(candidate, b);
            b += c2.length;
            const std::int64_t upper = row[j + 1];
            // Equal code points cost nothing; otherwise one insertion, deletion or substitution is
            // added to the cheapest neighbour. For "nme" against "name" the row goes 0 1 2 3 4,
            // then 1 0 1 2 3, 2 1 1 1 2 and 3 2 2 2 1, so the distance is 1.
            row[j + 1] =
                c1.code_point == c2.code_point ? corner : 1 + std::min({row[j], upper, corner});
            corner = upper;
        }
    }
    return row[n];
}

// Long candidates borrow a row from the long-lived allocator for one distance;
// without a row there is no distance.
std::optional<std::int64_t> edit_distance_long(std::string_view name, std::string_view candidate,
                                               std::int64_t n) {
    const Allocator allocator = context().allocator;
    // Kept for deallocate, which must be given the same size as allocate.
    const std::size_t bytes = static_cast<std::size_t>(n + 1) * sizeof(std::int64_t);
    std::int64_t* row;
    try {
        row = static_cast<std::int64_t*>(allocator->allocate(bytes, alignof(std::int64_t)));
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    const std::int64_t distance = edit_distance(name, candidate, n, row);
    allocator->deallocate(row, bytes, alignof(std::int64_t));
    return distance;
}

void append_field_names(const Type_Info& record, Candidates& list) {
    for (std::size_t k = 0; k < record.field_count; ++k) {
        const Field_Info& field = record.fields[k];
        // A hidden field hides the fields it promotes as well.
        if (field.name.empty() || field.name.front() == '_') continue;
        // A name met both here and in a promoted record is listed twice.
        list.push_back(field.name);
        if (!field.promoted) continue;
        const Type_Info* inner = follow_named(field.type);
        if (inner != nullptr && inner->kind == Type_Kind::Record) append_field_names(*inner, list);
    }
}

} // namespace

std::string_view suggest_correction(std::span<const std::string_view> candidates,
                                    std::string_view name) {
    if (candidates.empty() || name.empty()) return {};
    const std::int64_t limit = distance_limit(byte_length(name));
    // One above the limit, so a candidate exactly at the limit can still be taken.
    std::int64_t best = limit + 1;
    std::string_view result;
    std::int64_t fixed_row[FIXED_ROW_ENTRIES];
    for (std::string_view candidate : candidates) {
        // Spares the decoding of hopeless candidates: between ASCII names the distance is at least
        // the difference in length.
        if (std::abs(byte_length(candidate) - byte_length(name)) > limit) continue;
        const std::int64_t n = code_point_count(candidate);
        // The row takes n + 1 entries, so 63 code points just fill the fixed one.
        const std::optional<std::int64_t> d = n < FIXED_ROW_ENTRIES
                                                  ? edit_distance(name, candidate, n, fixed_row)
                                                  : edit_distance_long(name, candidate, n);
        // A candidate whose row cannot be had is passed over.
        if (d && *d <= limit && *d < best) {
            best = *d;
            result = candidate;
        }
    }
    return result;
}

void collect_struct_keys_into(Value v, Candidates& list) {
    const Base_Value b = base_value(v);
    // Values without type info or of another kind leave the list untouched.
    if (b.info == nullptr || b.info->kind != Type_Kind::Record) return;
    append_field_names(*b.info, list);
}

Candidates collect_struct_keys(Value v) {
    Candidates list(context().temp_allocator);
    collect_struct_keys_into(v, list);
    return list;
}

Key_Path_Check validate_key_path(std::string_view key, std::span<const Value> context_stack) {
    const Key_Parts parts = split_key(key);
    Key_Path_Check check{false, {}, Candidates(context().temp_allocator)};

    Lookup first{};
    // Only the first part is searched through the stack, last frame first; later parts must lie
    // inside the value it finds.
    for (auto frame = context_stack.rbegin(); frame != context_stack.rend() && !first.found;
         ++frame)
        first = lookup_in(*frame, parts.items[0]);
    if (!first.found) {
        check.broken = true;
        check.part = parts.items[0];
        check.candidates.reserve(4);
        // Same order as the lookup, so among equally close names suggest_correction prefers the
        // frame searched first.
        for (auto frame = context_stack.rbegin(); frame != context_stack.rend(); ++frame)
            collect_struct_keys_into(*frame, check.candidates);
        return check;
    }

    Value v = first.value;
    for (std::size_t i = 1; i < parts.count; ++i) {
        const std::string_view part = parts.items[i];
        const Base_Value b = base_value(v);
        // Missing type info counts as Opaque and so ends as a broken path below.
        const Type_Kind kind = b.info == nullptr ? Type_Kind::Opaque : b.info->kind;
        // Names inside maps are never examined.
        if (kind == Type_Kind::Map) return check;
        if (kind != Type_Kind::Record) {
            // Nothing to suggest here: for "a.b.c" with b a number, part is "c" and candidates
            // stays empty.
            check.broken = true;
            check.part = part;
            return check;
        }
        if (!struct_has_field(v, part)) {
            check.broken = true;
            check.part = part;
            check.candidates = collect_struct_keys(v);
            return check;
        }
        const Lookup next = lookup_in(v, part);
        // The field exists but the lookup yields no value; its name is right, so the path is not
        // reported as broken.
        if (!next.found) return check;
        v = next.value;
    }
    return check;
}

Candidates collect_partial_names(const Partials& partials) {
    // The text behind the table's names must outlive this list of views.
    Candidates names(context().temp_allocator);
    for (const auto& entry : partials)
        names.push_back(entry.first);
    return names;
}

} // namespace mustache
