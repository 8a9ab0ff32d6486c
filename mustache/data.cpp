#include "mustache/data.hpp"

#include <charconv>
#include <cmath>
#include <cstring>

namespace mustache {

namespace {

// The members a union may hold without a tag: it then always holds that one.
bool is_untagged_member(Type_Id member) {
    const Type_Info* info = follow_named(member);
    return info->kind == Type_Kind::Pointer || info->kind == Type_Kind::Procedure ||
           (info->kind == Type_Kind::String && info->nul_terminated);
}

// The member `datum` holds; null when the union is nil or its tag names no member.
Type_Id active_member(const Type_Info& info, const void* datum) {
    if (info.tag == nullptr)
        return info.member_count == 1 && is_untagged_member(info.members[0]) ? info.members[0]
                                                                             : nullptr;
    std::int64_t index = info.tag(datum);
    if (info.has_nil) --index;
    if (index < 0 || index >= static_cast<std::int64_t>(info.member_count)) return nullptr;
    return info.members[index];
}

Lookup find_in_map(const Base_Value& b, std::string_view key) {
    const Type_Info& map = *b.info;
    if (map.map_size(b.value.data) == 0) return {};
    const void* entry = map.map_find(b.value.data, key);
    if (entry == nullptr) return {};
    if (map.base == type_of<Value>()) return {*static_cast<const Value*>(entry), true};
    return {Value{entry, map.base}, true};
}

// A key part with its name_key, computed once for every record searched.
struct Field_Name {
    std::string_view text;
    std::uint64_t key;

    explicit Field_Name(std::string_view name) : text(name), key(name_key(name)) {}
};

template <class Word> bool same_word(const char* a, const char* b) {
    Word x;
    Word y;
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    return x == y;
}

// Equal keys mean equal lengths and equal first and last bytes. Names are
// short: two overlapping word compares cover up to 16 bytes without a call.
inline bool is_named(const Field_Info& field, const Field_Name& name) {
    if (field.key != name.key) return false;
    const char* a = field.name.data();
    const char* b = name.text.data();
    const std::size_t n = name.text.size();
    if (n <= 3) return n < 3 || a[1] == b[1];
    if (n <= 8)
        return same_word<std::uint32_t>(a, b) && same_word<std::uint32_t>(a + n - 4, b + n - 4);
    if (n <= 16)
        return same_word<std::uint64_t>(a, b) && same_word<std::uint64_t>(a + n - 8, b + n - 8);
    return std::memcmp(a, b, n) == 0;
}

// The first field of that name through the record's index; the index exists
// only when no promoted field could hold the name earlier in declaration order.
inline const Field_Info* indexed_field(const Type_Info& record, const Field_Name& name) {
    const std::size_t mask = record.field_slot_mask;
    for (std::size_t slot = field_slot(name.key, mask);; slot = (slot + 1) & mask) {
        const std::uint16_t entry = record.field_slots[slot];
        if (entry == 0) return nullptr;
        if (is_named(record.fields[entry - 1], name)) return &record.fields[entry - 1];
    }
}

Lookup find_field(const Type_Info& record, const void* datum, const Field_Name& name);

// Fields in declaration order; a promoted field is searched at once, before the later fields.
Lookup find_field_in_order(const Type_Info& record, const void* datum, const Field_Name& name) {
    for (std::size_t i = 0; i < record.field_count; ++i) {
        const Field_Info& field = record.fields[i];
        if (is_named(field, name)) return {Value{field.address(datum), field.type}, true};
        if (!field.promoted) continue;
        const Type_Info* inner = follow_named(field.type);
        if (inner->kind != Type_Kind::Record) continue;
        const Lookup found = find_field(*inner, field.address(datum), name);
        if (found.found) return found;
    }
    return {};
}

// A record with an index finds the field at once; the others are walked in order.
Lookup find_field(const Type_Info& record, const void* datum, const Field_Name& name) {
    if (record.field_slots != nullptr) {
        const Field_Info* field = indexed_field(record, name);
        if (field == nullptr) return {};
        return {Value{field->address(datum), field->type}, true};
    }
    return find_field_in_order(record, datum, name);
}

bool has_field(const Type_Info& record, const Field_Name& name) {
    if (record.field_slots != nullptr) return indexed_field(record, name) != nullptr;
    for (std::size_t i = 0; i < record.field_count; ++i) {
        const Field_Info& field = record.fields[i];
        if (is_named(field, name)) return true;
        if (!field.promoted) continue;
        const Type_Info* inner = follow_named(field.type);
        if (inner->kind == Type_Kind::Record && has_field(*inner, name)) return true;
    }
    return false;
}

Lookup lookup_name(Value v, const Field_Name& name) {
    const Base_Value b = base_value(v);
    if (b.info == nullptr) return {};
    if (b.info->kind == Type_Kind::Map) return find_in_map(b, name.text);
    if (b.info->kind != Type_Kind::Record) return {};
    // The indexed search stays here; only records with promoted fields pay for the walk.
    if (b.info->field_slots == nullptr) return find_field_in_order(*b.info, b.value.data, name);
    const Field_Info* field = indexed_field(*b.info, name);
    if (field == nullptr) return {};
    return {Value{field->address(b.value.data), field->type}, true};
}

// Keys are a few bytes: a loop beats a call of memchr.
std::size_t find_dot(std::string_view name, std::size_t from) {
    for (std::size_t i = from; i < name.size(); ++i)
        if (name[i] == '.') return i;
    return std::string_view::npos;
}

bool all_zero(const void* datum, std::size_t size) {
    const auto* bytes = static_cast<const char*>(datum);
    // Small data (texts, numbers, views) is tested a word at a time, without a call.
    if (size <= 2 * WORD_BYTES) {
        std::uint64_t any = 0;
        std::size_t at = 0;
        for (; at + WORD_BYTES <= size; at += WORD_BYTES)
            any |= load_word(bytes + at);
        for (; at < size; ++at)
            any |= static_cast<unsigned char>(bytes[at]);
        return any == 0;
    }
    // Each byte equals the next and the first is zero: all are zero.
    return bytes[0] == 0 && std::memcmp(bytes, bytes + 1, size - 1) == 0;
}

std::string_view decimal_text(std::int64_t n) {
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, n);
    (void)ec;
    return copy_text(context().temp_allocator, {digits, static_cast<std::size_t>(end - digits)});
}

std::string_view bool_text(bool b) {
    return b ? "true" : "false";
}

template <class Lambda> Lambda stored_procedure(Value v) {
    return *static_cast<const Lambda*>(v.data);
}

// Significant digits of the shortest text of `x` that reads back; no "%g"
// precision below it can read back, so the search may start there.
int shortest_digits(double x) {
    char text[32];
    const auto [end, ec] =
        std::to_chars(text, text + sizeof text, x, std::chars_format::scientific);
    (void)ec;
    int digits = 0;
    for (const char* c = text; c != end && *c != 'e'; ++c)
        digits += (*c >= '0' && *c <= '9') ? 1 : 0;
    return digits;
}

// Whether special_bytes marks exactly the escaped bytes of every word that holds
// one byte value in one of its eight bytes and `filler` in the seven others.
constexpr bool special_bytes_match_table(unsigned char filler) {
    constexpr std::uint64_t high_bits = 0x80 * EVERY_BYTE;
    for (std::size_t byte = 0; byte < 256; ++byte) {
        for (std::size_t at = 0; at < WORD_BYTES; ++at) {
            const std::uint64_t lane = std::uint64_t{0xFF} << (8 * at);
            const std::uint64_t word = (filler * EVERY_BYTE & ~lane) | byte << (8 * at);
            const std::uint64_t expected = (HTML_SPECIAL[byte] ? high_bits & lane : 0) |
                                           (HTML_SPECIAL[filler] ? high_bits & ~lane : 0);
            if (special_bytes(word) != expected) return false;
        }
    }
    return true;
}

// Next to escaped bytes, a mark that spills into a neighbour shows too.
constexpr bool special_bytes_match_table_among_escapes() {
    for (const Html_Escape& escape : HTML_ESCAPES)
        if (!special_bytes_match_table(static_cast<unsigned char>(escape.byte))) return false;
    return true;
}

// The hand-tuned word scan and the escape table must agree: a byte added to one
// and not the other stops the build here instead of writing a wrong entity.
static_assert(special_bytes_match_table(0x00) && special_bytes_match_table(0x7F) &&
                  special_bytes_match_table(0x80) && special_bytes_match_table(0xFF) &&
                  special_bytes_match_table_among_escapes(),
              "special_bytes must find exactly the bytes of HTML_ESCAPES");

} // namespace

const Type_Info* follow_named(const Type_Info* info) {
    while (info != nullptr && info->kind == Type_Kind::Named)
        info = info->base;
    return info;
}

Key_Parts split_key(std::string_view name) {
    Key_Parts key;
    std::size_t start = 0;
    while (key.count < MAX_KEY_PARTS) {
        const std::size_t dot = name.find('.', start);
        key.items[key.count++] = name.substr(start, dot - start);
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return key;
}

Base_Value base_value_of_wrapped(Value v) {
    for (;;) {
        if (v.is_nil()) return {Value{}, nullptr};
        const Type_Info* info = follow_named(v.id);
        if (info->kind != Type_Kind::Union) return {v, info};
        const Type_Id member = active_member(*info, v.data);
        if (member == nullptr) return {Value{}, nullptr};
        v = Value{v.data, member};
    }
}

Lookup lookup_in(Value v, std::string_view key) {
    return lookup_name(v, Field_Name(key));
}

bool struct_has_field(Value v, std::string_view name) {
    const Base_Value b = base_value(v);
    return b.info != nullptr && b.info->kind == Type_Kind::Record &&
           has_field(*b.info, Field_Name(name));
}

Value resolve_name(std::string_view name, std::span<const Value> context_stack) {
    if (name.size() == 1 && name[0] == '.')
        return context_stack.empty() ? Value{} : context_stack.back();
    // The parts are taken one at a time: a plain key costs one byte search.
    std::size_t dot = find_dot(name, 0);
    const Field_Name first(std::string_view(name.data(), dot == name.npos ? name.size() : dot));
    Lookup found{};
    for (std::size_t k = context_stack.size(); k-- > 0;) {
        const Value entry = context_stack[k];
        if (entry.is_nil()) continue;
        const Type_Kind kind = entry.id->kind;
        // Most entries are plain indexed records: searched here, without a call.
        if (kind == Type_Kind::Record && entry.id->field_slots != nullptr) {
            const Field_Info* field = indexed_field(*entry.id, first);
            if (field == nullptr) continue;
            const Value value{field->address(entry.data), field->type};
            if (dot == name.npos) return value;
            found = {value, true};
            break;
        }
        // Strings, numbers and lists hold no names.
        if (kind != Type_Kind::Record && kind != Type_Kind::Map && kind != Type_Kind::Named &&
            kind != Type_Kind::Union)
            continue;
        found = lookup_name(entry, first);
        if (found.found) break;
    }
    for (std::size_t part = 1; part < MAX_KEY_PARTS && found.found && dot != name.npos; ++part) {
        const std::size_t start = dot + 1;
        dot = find_dot(name, start);
        found = lookup_name(found.value, Field_Name(name.substr(start, dot - start)));
    }
    return found.found ? found.value : Value{};
}

bool is_truthy_by_description(Value v) {
    const Base_Value b = base_value(v);
    if (b.info == nullptr) return false;
    const void* datum = b.value.data;
    if (all_zero(datum, b.value.id->size)) return false;
    // Every map counts its entries, also an opaque one whose keys are not strings.
    if (b.info->map_size != nullptr) return b.info->map_size(datum) > 0;
    switch (b.info->kind) {
    case Type_Kind::Growable_Array:
    case Type_Kind::Slice:
        return b.info->list(datum).length > 0;
    case Type_Kind::String:
        return !b.info->owns_text || !b.info->text(datum).empty();
    default:
        return true;
    }
}

Lambda_Text call_interp_procedure(Value v) {
    if (v.id == type_of<Interp_Lambda_Int>()) {
        const auto procedure = stored_procedure<Interp_Lambda_Int>(v);
        return {procedure == nullptr ? std::string_view() : decimal_text(procedure()), true};
    }
    if (v.id == type_of<Interp_Lambda_String>()) {
        const auto procedure = stored_procedure<Interp_Lambda_String>(v);
        return {procedure == nullptr ? std::string_view() : procedure(), true};
    }
    if (v.id == type_of<Interp_Lambda_Bool>()) {
        const auto procedure = stored_procedure<Interp_Lambda_Bool>(v);
        return {procedure == nullptr ? std::string_view() : bool_text(procedure()), true};
    }
    return {{}, false};
}

std::string_view any_to_string(Value v) {
    const Base_Value b = base_value(v);
    if (b.info == nullptr) return {};
    const Type_Info* own = b.value.id;
    const void* datum = b.value.data;
    if (own->kind == Type_Kind::String && !own->nul_terminated) return own->text(datum);
    if (own == type_of<bool>()) return bool_text(*static_cast<const unsigned char*>(datum) != 0);
    if (own == type_of<std::int64_t>())
        return decimal_text(*static_cast<const std::int64_t*>(datum));
    if (own == type_of<long long>())
        return decimal_text(static_cast<std::int64_t>(*static_cast<const long long*>(datum)));
    if (own == type_of<double>()) return format_f64(*static_cast<const double*>(datum));
    return {};
}

std::string_view format_f64(double x) {
    std::string_view text = "NaN";
    char buffer[32];
    if (std::isinf(x)) {
        text = x < 0 ? "-Inf" : "Inf";
    } else if (!std::isnan(x)) {
        for (int precision = shortest_digits(x); precision <= 17; ++precision) {
            const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, x,
                                                 std::chars_format::general, precision);
            (void)ec;
            double back = 0;
            std::from_chars(buffer, end, back);
            text = {buffer, static_cast<std::size_t>(end - buffer)};
            if (back == x) break;
        }
    }
    return copy_text(context().temp_allocator, text);
}

void write_escaped_from(String_Builder& sb, std::string_view text, std::size_t first) {
    std::size_t run = 0;
    for (std::size_t i = first; i < text.size(); i = find_escaped(text, run)) {
        sb.append(text.substr(run, i - run));
        sb.append(HTML_ENTITY[static_cast<unsigned char>(text[i])]);
        run = i + 1;
    }
    sb.append(text.substr(run));
}

} // namespace mustache
