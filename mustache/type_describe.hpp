// Builds the Type_Info of C++ types: type_of<T>() and the record macros.
//
// Every type gets one description, a constant-initialised static built from
// the type alone, so taking an identity costs nothing at run time. Standard
// containers carry small accessor functions instead of an assumed layout.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

namespace mustache {

/// The field list of a record type; specialised by MUSTACHE_RECORD.
template <class T> struct Record_Description { static constexpr bool described = false; };

/// The base of a named type; specialised by MUSTACHE_NAMED.
template <class T> struct Named_Description { static constexpr bool described = false; };

namespace detail {

template <class T> struct Type_Storage { static const Type_Info info; };

// The identity of T without calling type_of, whose instantiation may still be
// in progress while a description that refers back to T is built.
#define MUSTACHE_DETAIL_ID(...)                                                                    \
    (&::mustache::detail::Type_Storage<std::remove_cv_t<__VA_ARGS__>>::info)

template <class M> struct Member_Type;
template <class C, class F> struct Member_Type<F C::*> { using type = F; };

template <class T, auto member> const void* field_address(const void* record) {
    return &(static_cast<const T*>(record)->*member);
}

template <class T, class Base> const void* base_address(const void* record) {
    return static_cast<const Base*>(static_cast<const T*>(record));
}

/// A data member of `T`; `promoted` makes the fields of an embedded record reachable directly.
template <class T, auto member> constexpr Field_Info field(std::string_view name, bool promoted) {
    static_assert(std::is_member_object_pointer_v<decltype(member)>,
                  "a record field must be a data member");
    using F = typename Member_Type<decltype(member)>::type;
    return {name, MUSTACHE_DETAIL_ID(F), &field_address<T, member>, promoted, name_key(name)};
}

/// The base-class subobject `Base` of `T` as a promoted field named `name`.
template <class T, class Base> constexpr Field_Info base_field(std::string_view name) {
    static_assert(std::is_base_of_v<Base, T>, "MUSTACHE_BASE needs a base class of the record");
    return {name, MUSTACHE_DETAIL_ID(Base), &base_address<T, Base>, true, name_key(name)};
}

constexpr std::size_t field_slot_count(std::size_t field_count) {
    std::size_t slots = 2;
    while (slots < 2 * field_count)
        slots *= 2;
    return slots;
}

/// A record's field index (see Type_Info::field_slots), at least half empty.
template <std::size_t N> struct Field_Index {
    static constexpr std::size_t slot_count = field_slot_count(N);
    static_assert(N < 65535, "a record lists too many fields for its index");
    std::uint16_t slots[slot_count] = {};
};

template <std::size_t N> constexpr Field_Index<N> make_field_index(const Field_Info* fields) {
    Field_Index<N> index;
    constexpr std::size_t mask = Field_Index<N>::slot_count - 1;
    for (std::size_t i = 0; i < N; ++i) {
        std::size_t slot = field_slot(fields[i].key, mask);
        while (index.slots[slot] != 0 && fields[index.slots[slot] - 1].name != fields[i].name)
            slot = (slot + 1) & mask;
        if (index.slots[slot] == 0) index.slots[slot] = static_cast<std::uint16_t>(i + 1);
    }
    return index;
}

template <class T> struct Is_Owned_String : std::false_type {};
template <class Traits, class A>
struct Is_Owned_String<std::basic_string<char, Traits, A>> : std::true_type {};

template <class T> struct Is_String_Class : Is_Owned_String<T> {};
template <class Traits>
struct Is_String_Class<std::basic_string_view<char, Traits>> : std::true_type {};

template <class T> std::string_view string_text(const void* datum) {
    return std::string_view(*static_cast<const T*>(datum));
}

inline std::string_view c_string_text(const void* datum) {
    const char* s = *static_cast<const char* const*>(datum);
    return s == nullptr ? std::string_view() : std::string_view(s, std::strlen(s));
}

// Kinds without a container shape: registered records and named types,
// strings and scalars, pointers and procedures; the rest is opaque.
template <class T> struct Describe {
    static constexpr void fill(Type_Info& info) {
        if constexpr (Named_Description<T>::described) {
            using Base = typename Named_Description<T>::base;
            static_assert(sizeof(T) == sizeof(Base) && alignof(T) == alignof(Base),
                          "a named type must have the layout of its base");
            info.kind = Type_Kind::Named;
            info.name = Named_Description<T>::name;
            info.base = MUSTACHE_DETAIL_ID(Base);
        } else if constexpr (Record_Description<T>::described) {
            using R = Record_Description<T>;
            info.kind = Type_Kind::Record;
            info.name = R::name;
            info.fields = R::fields;
            info.field_count = R::field_count;
            // Only addresses of the field list and the index are taken here: a
            // record whose fields refer back to it is described while they are built.
            info.field_slots = R::has_promoted ? nullptr : R::index.slots;
            info.field_slot_mask = Field_Index<R::field_count>::slot_count - 1;
        } else if constexpr (std::is_same_v<T, Value>) {
            info.kind = Type_Kind::Dynamic;
        } else if constexpr (Is_String_Class<T>::value) {
            info.kind = Type_Kind::String;
            info.text = &string_text<T>;
            info.owns_text = Is_Owned_String<T>::value;
        } else if constexpr (std::is_same_v<T, const char*>) {
            info.kind = Type_Kind::String;
            info.text = &c_string_text;
            info.nul_terminated = true;
        } else if constexpr (std::is_same_v<T, bool>) {
            info.kind = Type_Kind::Boolean;
        } else if constexpr (std::is_integral_v<T>) {
            info.kind = Type_Kind::Integer;
            info.is_signed = std::is_signed_v<T>;
        } else if constexpr (std::is_floating_point_v<T>) {
            info.kind = Type_Kind::Float;
        } else if constexpr (std::is_pointer_v<T>) {
            info.kind = std::is_function_v<std::remove_pointer_t<T>> ? Type_Kind::Procedure
                                                                     : Type_Kind::Pointer;
        } else {
            info.kind = Type_Kind::Opaque;
        }
    }
};

template <class T> List_View contiguous_list(const void* datum) {
    const T& list = *static_cast<const T*>(datum);
    return {std::data(list), static_cast<std::int64_t>(std::size(list))};
}

template <class T> constexpr void fill_list(Type_Info& info, Type_Kind kind) {
    info.kind = kind;
    info.base = MUSTACHE_DETAIL_ID(typename T::value_type);
    info.list = &contiguous_list<T>;
}

template <class E, std::size_t N> struct Describe<E[N]> {
    static constexpr void fill(Type_Info& info) {
        info.kind = Type_Kind::Fixed_Array;
        info.base = MUSTACHE_DETAIL_ID(E);
        info.count = static_cast<std::int64_t>(N);
        info.list = &contiguous_list<E[N]>;
    }
};

template <class E, std::size_t N> struct Describe<std::array<E, N>> {
    static constexpr void fill(Type_Info& info) {
        fill_list<std::array<E, N>>(info, Type_Kind::Fixed_Array);
        info.count = static_cast<std::int64_t>(N);
    }
};

template <class E, class A> struct Describe<std::vector<E, A>> {
    static constexpr void fill(Type_Info& info) {
        fill_list<std::vector<E, A>>(info, Type_Kind::Growable_Array);
    }
};

// Packed bits have no elements in memory to point at.
template <class A> struct Describe<std::vector<bool, A>> {
    static constexpr void fill(Type_Info& info) { info.kind = Type_Kind::Opaque; }
};

template <class E, std::size_t N> struct Describe<std::span<E, N>> {
    static constexpr void fill(Type_Info& info) {
        fill_list<std::span<E, N>>(info, Type_Kind::Slice);
    }
};

template <class K, class V, class H, class Eq, class A>
struct Describe<std::unordered_map<K, V, H, Eq, A>> {
    using Map = std::unordered_map<K, V, H, Eq, A>;

    static std::int64_t size(const void* datum) {
        return static_cast<std::int64_t>(static_cast<const Map*>(datum)->size());
    }

    static const void* find(const void* datum, std::string_view key) {
        const Map& map = *static_cast<const Map*>(datum);
        typename Map::const_iterator it;
        if constexpr (requires { map.find(key); }) {
            it = map.find(key);
        } else {
            // No heterogeneous lookup for this map: look up a temporary key.
            it = map.find(K(key));
        }
        return it == map.end() ? nullptr : &it->second;
    }

    static constexpr void fill(Type_Info& info) {
        if constexpr (Is_String_Class<K>::value) {
            info.kind = Type_Kind::Map;
            info.key = MUSTACHE_DETAIL_ID(K);
            info.base = MUSTACHE_DETAIL_ID(V);
            info.map_size = &size;
            info.map_find = &find;
        } else {
            // Other keys are never looked into, but an empty map is still false.
            info.kind = Type_Kind::Opaque;
            info.map_size = &size;
        }
    }
};

template <class First, class... Rest> struct Describe<std::variant<First, Rest...>> {
    using Variant = std::variant<First, Rest...>;
    // A leading monostate is the nil state, not a member.
    static constexpr bool has_nil = std::is_same_v<First, std::monostate>;
    // The bound is spelled out: clang does not see the size of an array whose
    // bound is deduced from its initializer when it is used in a constant expression.
    static constexpr Type_Id all[1 + sizeof...(Rest)] = {MUSTACHE_DETAIL_ID(First),
                                                         MUSTACHE_DETAIL_ID(Rest)...};

    static std::int64_t tag(const void* datum) {
        // A valueless variant reads as -1, outside every member list.
        return static_cast<std::int64_t>(static_cast<const Variant*>(datum)->index());
    }

    static constexpr void fill(Type_Info& info) {
        info.kind = Type_Kind::Union;
        info.members = all + (has_nil ? 1 : 0);
        info.member_count = std::size(all) - (has_nil ? 1 : 0);
        info.has_nil = has_nil;
        info.tag = &tag;
    }
};

template <class T> constexpr Type_Info describe() {
    Type_Info info;
    info.size = sizeof(T);
    info.id = MUSTACHE_DETAIL_ID(T);
    Describe<T>::fill(info);
    return info;
}

template <class T> constinit const Type_Info Type_Storage<T>::info = describe<T>();

} // namespace detail

template <class T> constexpr Type_Id type_of() {
    return MUSTACHE_DETAIL_ID(T);
}

} // namespace mustache

// Preprocessor plumbing for the record macro: a bounded loop over the field list.
#define MUSTACHE_DETAIL_CAT(a, b) MUSTACHE_DETAIL_CAT_I(a, b)
#define MUSTACHE_DETAIL_CAT_I(a, b) a##b
#define MUSTACHE_DETAIL_PARENS ()
// Each level rescans four times what the level below does; one field takes one rescan,
// so a record may list a few hundred fields.
#define MUSTACHE_DETAIL_EXPAND(...)                                                                \
    MUSTACHE_DETAIL_EXPAND3(                                                                       \
        MUSTACHE_DETAIL_EXPAND3(MUSTACHE_DETAIL_EXPAND3(MUSTACHE_DETAIL_EXPAND3(__VA_ARGS__))))
#define MUSTACHE_DETAIL_EXPAND3(...)                                                               \
    MUSTACHE_DETAIL_EXPAND2(                                                                       \
        MUSTACHE_DETAIL_EXPAND2(MUSTACHE_DETAIL_EXPAND2(MUSTACHE_DETAIL_EXPAND2(__VA_ARGS__))))
#define MUSTACHE_DETAIL_EXPAND2(...)                                                               \
    MUSTACHE_DETAIL_EXPAND1(                                                                       \
        MUSTACHE_DETAIL_EXPAND1(MUSTACHE_DETAIL_EXPAND1(MUSTACHE_DETAIL_EXPAND1(__VA_ARGS__))))
#define MUSTACHE_DETAIL_EXPAND1(...)                                                               \
    MUSTACHE_DETAIL_EXPAND0(                                                                       \
        MUSTACHE_DETAIL_EXPAND0(MUSTACHE_DETAIL_EXPAND0(MUSTACHE_DETAIL_EXPAND0(__VA_ARGS__))))
#define MUSTACHE_DETAIL_EXPAND0(...) __VA_ARGS__
#define MUSTACHE_DETAIL_FOR_EACH(macro, type, ...)                                                 \
    __VA_OPT__(MUSTACHE_DETAIL_EXPAND(MUSTACHE_DETAIL_FOR_EACH_STEP(macro, type, __VA_ARGS__)))
#define MUSTACHE_DETAIL_FOR_EACH_STEP(macro, type, first, ...)                                     \
    macro(type, first) __VA_OPT__(                                                                 \
        MUSTACHE_DETAIL_FOR_EACH_AGAIN MUSTACHE_DETAIL_PARENS(macro, type, __VA_ARGS__))
#define MUSTACHE_DETAIL_FOR_EACH_AGAIN() MUSTACHE_DETAIL_FOR_EACH_STEP

// A list entry is a plain member name or a parenthesised (kind, name) pair.
#define MUSTACHE_DETAIL_IS_PAIR(x) MUSTACHE_DETAIL_SECOND(MUSTACHE_DETAIL_PROBE x, 0, ~)
#define MUSTACHE_DETAIL_PROBE(...) ~, 1
#define MUSTACHE_DETAIL_SECOND(...) MUSTACHE_DETAIL_SECOND_I(__VA_ARGS__)
#define MUSTACHE_DETAIL_SECOND_I(a, b, ...) b
#define MUSTACHE_DETAIL_COUNT(type, x) +1
// Pairs are the promoted fields and bases.
#define MUSTACHE_DETAIL_COUNT_PAIR(type, x) +MUSTACHE_DETAIL_IS_PAIR(x)
#define MUSTACHE_DETAIL_ENTRY(type, x)                                                             \
    MUSTACHE_DETAIL_CAT(MUSTACHE_DETAIL_ENTRY_, MUSTACHE_DETAIL_IS_PAIR(x))(type, x)
#define MUSTACHE_DETAIL_ENTRY_0(type, name)                                                        \
    ::mustache::detail::field<type, &type::name>(#name, false),
#define MUSTACHE_DETAIL_ENTRY_1(type, pair) MUSTACHE_DETAIL_PAIR(type, MUSTACHE_DETAIL_UNWRAP pair)
#define MUSTACHE_DETAIL_UNWRAP(...) __VA_ARGS__
#define MUSTACHE_DETAIL_PAIR(...) MUSTACHE_DETAIL_PAIR_I(__VA_ARGS__)
#define MUSTACHE_DETAIL_PAIR_I(type, kind, name) kind(type, name)
#define MUSTACHE_DETAIL_PROMOTED_FIELD(type, name)                                                 \
    ::mustache::detail::field<type, &type::name>(#name, true),
#define MUSTACHE_DETAIL_BASE_FIELD(type, base) ::mustache::detail::base_field<type, base>(#base),

/// Inside a MUSTACHE_RECORD list: the member `name` is an embedded record
/// whose own fields are reachable directly, as well as by `name`.
#define MUSTACHE_PROMOTED(name) (MUSTACHE_DETAIL_PROMOTED_FIELD, name)

/// Inside a MUSTACHE_RECORD list: the base class `Base` (itself a described
/// record) as a promoted field named by its spelling here.
#define MUSTACHE_BASE(Base) (MUSTACHE_DETAIL_BASE_FIELD, Base)

/// Describes the struct `Type` as a record with the listed fields, in that
/// order. Write it once at global scope, after the struct and before any use,
/// e.g. MUSTACHE_RECORD(bench::Post, title, url, MUSTACHE_PROMOTED(meta)).
/// (The field array ends in one unused entry so that it is never empty; it is
/// defined after the class so that a field may refer back to `Type`.)
#define MUSTACHE_RECORD(Type, ...)                                                                 \
    template <> struct mustache::Record_Description<Type> {                                        \
        static constexpr bool described = true;                                                    \
        static constexpr std::string_view name = #Type;                                            \
        static constexpr std::size_t field_count =                                                 \
            0 MUSTACHE_DETAIL_FOR_EACH(MUSTACHE_DETAIL_COUNT, Type, __VA_ARGS__);                  \
        static constexpr bool has_promoted =                                                       \
            0 MUSTACHE_DETAIL_FOR_EACH(MUSTACHE_DETAIL_COUNT_PAIR, Type, __VA_ARGS__) > 0;         \
        static const ::mustache::Field_Info fields[field_count + 1];                               \
        static const ::mustache::detail::Field_Index<field_count> index;                           \
    };                                                                                             \
    inline constexpr ::mustache::Field_Info mustache::Record_Description<Type>::fields[] = {       \
        MUSTACHE_DETAIL_FOR_EACH(MUSTACHE_DETAIL_ENTRY, Type,                                      \
                                 __VA_ARGS__)::mustache::Field_Info{}};                            \
    inline constexpr ::mustache::detail::Field_Index<                                              \
        mustache::Record_Description<Type>::field_count>                                           \
        mustache::Record_Description<Type>::index =                                                \
            ::mustache::detail::make_field_index<mustache::Record_Description<Type>::field_count>( \
                mustache::Record_Description<Type>::fields);

/// Describes `Type` as a named type over the base type given after it, a type
/// of the same layout: an enum class over an integer, or a struct wrapping one
/// member. It keeps its own identity, so it is not printed or called as its
/// base would be. Write it at global scope before any use.
#define MUSTACHE_NAMED(Type, ...)                                                                  \
    template <> struct mustache::Named_Description<Type> {                                         \
        static constexpr bool described = true;                                                    \
        static constexpr std::string_view name = #Type;                                            \
        using base = __VA_ARGS__;                                                                  \
    };
