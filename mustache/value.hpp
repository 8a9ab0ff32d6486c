// How the engine sees caller data: a Value is an address plus a type identity,
// and the identity leads to a read-only run-time description of the type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace mustache {

enum class Type_Kind : std::uint8_t {
    Named,          ///< a distinct type over `base`
    Union,          ///< tagged union: `members`, `has_nil`, `tag`
    Record,         ///< `fields` in declaration order
    Map,            ///< string-keyed map: `key`, `base` (value type), `map_size`, `map_find`
    Fixed_Array,    ///< `base` (element type), `count`, `list`
    Growable_Array, ///< `base` (element type), `list`
    Slice,          ///< `base` (element type), `list`
    String,         ///< `text`; `nul_terminated` for C strings, `owns_text` for std::string
    Boolean,
    Integer, ///< `is_signed`, `size`
    Float,   ///< `size`
    Dynamic, ///< a stored mustache::Value
    Pointer,   ///< object pointers: never followed
    Procedure, ///< any function pointer; six exact identities are lambdas
    Opaque,    ///< enums and everything else: never printed, never looked into
};

struct Type_Info;
/// A type identity: the address of the type's one description.
using Type_Id = const Type_Info*;

/// A name's length and its first and last bytes in one integer: two names with
/// different keys differ, so a field search compares bytes only on equal keys.
constexpr std::uint64_t name_key(std::string_view name) {
    if (name.empty()) return 0;
    return static_cast<std::uint64_t>(name.size()) << 16 |
           static_cast<std::uint64_t>(static_cast<unsigned char>(name.front())) << 8 |
           static_cast<unsigned char>(name.back());
}

/// Where the search for a name with this name_key starts in a record's field
/// index of `mask` + 1 slots.
constexpr std::size_t field_slot(std::uint64_t key, std::size_t mask) {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> 40) & mask;
}

struct Field_Info {
    std::string_view name;
    Type_Id type;
    /// The field's address inside the record at `record` (record address + offset).
    const void* (*address)(const void* record);
    bool promoted;         ///< an embedded record whose fields are reachable directly
    std::uint64_t key = 0; ///< name_key(name)
};

/// The elements of a list: first element and count, at the element type's stride.
struct List_View {
    const void* first;
    std::int64_t length;
};

struct Type_Info {
    std::size_t size = 0; ///< bytes of one datum; also the list stride
    Type_Id id = nullptr; ///< this description's own identity
    Type_Kind kind = Type_Kind::Opaque;
    std::string_view name; ///< named types and records

    Type_Id base = nullptr; ///< named: base type; lists: element; map: value
    Type_Id key = nullptr;  ///< map: key type

    const Field_Info* fields = nullptr; ///< record
    std::size_t field_count = 0;
    /// Record: open-addressing table of field positions + 1 (0: empty slot) by
    /// field_slot of the name_key, the first of equal names kept; null when a
    /// promoted field makes the search follow declaration order into it.
    const std::uint16_t* field_slots = nullptr;
    std::size_t field_slot_mask = 0;

    const Type_Id* members = nullptr; ///< union members, declaration order
    std::size_t member_count = 0;
    bool has_nil = false; ///< union: tag 0 is nil, tag k selects member k - 1
    /// Union: reads the tag from the datum; null for a union that carries no tag.
    std::int64_t (*tag)(const void* datum) = nullptr;

    std::int64_t count = 0; ///< fixed array: element count

    List_View (*list)(const void* datum) = nullptr; ///< every list kind
    /// Map, and an opaque map whose keys are not strings: the entry count.
    std::int64_t (*map_size)(const void* datum) = nullptr;
    /// Map: address of the entry's value, or null when the key is absent.
    const void* (*map_find)(const void* datum, std::string_view key) = nullptr;
    /// String: the bytes (for a C string those before the NUL; null gives "").
    std::string_view (*text)(const void* datum) = nullptr;

    bool nul_terminated = false; ///< string
    bool is_signed = false;      ///< integer
    /// String: holds its own bytes (std::string), so its data never tells whether
    /// it has storage; empty, it counts as the empty string without storage.
    bool owns_text = false;
};

/// One caller datum as the engine sees it. Nil when `data` or `id` is null.
struct Value {
    const void* data = nullptr;
    Type_Id id = nullptr;

    bool is_nil() const { return data == nullptr || id == nullptr; }
};

/// The identity of `T`: the address of its one description, a constant built
/// from the type at compile time (see type_describe.hpp for records and named types).
template <class T> constexpr Type_Id type_of();

/// A Value referring to `datum`, which must outlive every use of the Value.
template <class T> Value value_of(const T& datum) { return {&datum, type_of<T>()}; }

/// The lambda signatures the engine calls. Interpolation lambdas take nothing;
/// section lambdas take the section's raw body text. Both reach the per-call
/// context through mustache::context().
using Interp_Lambda_Int = std::int64_t (*)();
using Interp_Lambda_String = std::string_view (*)();
using Interp_Lambda_Bool = bool (*)();
using Section_Lambda_Int = std::int64_t (*)(std::string_view);
using Section_Lambda_String = std::string_view (*)(std::string_view);
using Section_Lambda_Bool = bool (*)(std::string_view);

} // namespace mustache

#include "mustache/type_describe.hpp"
