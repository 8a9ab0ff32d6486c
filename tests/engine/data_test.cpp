// Type descriptions built from ordinary C++ types, and union unwrapping.
#include <gtest/gtest.h>

#include <array>
#include <memory_resource>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "mustache/data.hpp"

namespace {

using mustache::base_value;
using mustache::Type_Id;
using mustache::Type_Info;
using mustache::Type_Kind;
using mustache::type_of;
using mustache::Value;
using mustache::value_of;

struct Point {
    std::int64_t x;
    std::int64_t y;
};

// Refers to itself through a list and through a pointer, so its description has to name its own
// type among its fields.
struct Tree {
    std::string_view label;
    std::vector<Tree> children;
    Tree* parent;
};

struct Empty_Record {};

// Level is registered as a name for its underlying integer, while Plain_Enum is left unregistered.
// That difference alone makes the first Named and the second Opaque in the table below.
enum class Level : std::int64_t { Low, High };
enum Plain_Enum { Plain_Zero, Plain_One };

// A wrapper with one member at its own address, so the datum of a Title can be read as the
// string_view it is registered for.
struct Title {
    std::string_view text;
};

using Choice = std::variant<std::string_view, std::int64_t>;
using Maybe = std::variant<std::monostate, std::string_view, double>;

// Puts a name over a union, so that unwrapping has to pass the name before it can reach the active
// member.
struct Named_Choice {
    Choice choice;
};

} // namespace

MUSTACHE_RECORD(Point, x, y)
MUSTACHE_RECORD(Tree, label, children, parent)
MUSTACHE_RECORD(Empty_Record)
MUSTACHE_NAMED(Level, std::int64_t)
MUSTACHE_NAMED(Title, std::string_view)
MUSTACHE_NAMED(Named_Choice, std::variant<std::string_view, std::int64_t>)

namespace {

// Identities are constants: usable where a constant expression is required.
constexpr Type_Id POINT_ID = type_of<Point>();

// The kind follows the exact C++ type: const char* is a String but char* is a Pointer, and a map
// with int keys is Opaque, as is vector<bool>, whose elements have no addresses of their own.
TEST(Data_Type_Of, DescribesEveryKindFromItsCppType) {
    struct Case {
        const char* name;
        Type_Id id;
        Type_Kind kind;
        std::size_t size;
    } cases[] = {
        {"string_view", type_of<std::string_view>(), Type_Kind::String, sizeof(std::string_view)},
        {"std::string", type_of<std::string>(), Type_Kind::String, sizeof(std::string)},
        {"pmr string", type_of<std::pmr::string>(), Type_Kind::String, sizeof(std::pmr::string)},
        {"const char*", type_of<const char*>(), Type_Kind::String, sizeof(const char*)},
        {"bool", type_of<bool>(), Type_Kind::Boolean, 1},
        {"int8", type_of<std::int8_t>(), Type_Kind::Integer, 1},
        {"int16", type_of<std::int16_t>(), Type_Kind::Integer, 2},
        {"int32", type_of<std::int32_t>(), Type_Kind::Integer, 4},
        {"int64", type_of<std::int64_t>(), Type_Kind::Integer, 8},
        {"long long", type_of<long long>(), Type_Kind::Integer, 8},
        {"uint64", type_of<std::uint64_t>(), Type_Kind::Integer, 8},
        {"float", type_of<float>(), Type_Kind::Float, 4},
        {"double", type_of<double>(), Type_Kind::Float, 8},
        {"Value", type_of<Value>(), Type_Kind::Dynamic, sizeof(Value)},
        {"record", type_of<Point>(), Type_Kind::Record, sizeof(Point)},
        {"named enum", type_of<Level>(), Type_Kind::Named, sizeof(Level)},
        {"named wrapper", type_of<Title>(), Type_Kind::Named, sizeof(Title)},
        {"C array", type_of<int[3]>(), Type_Kind::Fixed_Array, 3 * sizeof(int)},
        {"std::array", type_of<std::array<Point, 2>>(), Type_Kind::Fixed_Array, 2 * sizeof(Point)},
        {"vector", type_of<std::vector<Point>>(), Type_Kind::Growable_Array,
         sizeof(std::vector<Point>)},
        {"pmr vector", type_of<std::pmr::vector<int>>(), Type_Kind::Growable_Array,
         sizeof(std::pmr::vector<int>)},
        {"span", type_of<std::span<const Point>>(), Type_Kind::Slice, sizeof(std::span<Point>)},
        {"map", type_of<std::unordered_map<std::string_view, Value>>(), Type_Kind::Map,
         sizeof(std::unordered_map<std::string_view, Value>)},
        {"pmr map", type_of<std::pmr::unordered_map<std::pmr::string, int>>(), Type_Kind::Map,
         sizeof(std::pmr::unordered_map<std::pmr::string, int>)},
        {"variant", type_of<Choice>(), Type_Kind::Union, sizeof(Choice)},
        {"object pointer", type_of<Point*>(), Type_Kind::Pointer, sizeof(Point*)},
        {"char pointer", type_of<char*>(), Type_Kind::Pointer, sizeof(char*)},
        {"function pointer", type_of<std::int64_t (*)()>(), Type_Kind::Procedure,
         sizeof(void (*)())},
        {"other function pointer", type_of<void (*)(int)>(), Type_Kind::Procedure,
         sizeof(void (*)())},
        {"enum", type_of<Plain_Enum>(), Type_Kind::Opaque, sizeof(Plain_Enum)},
        {"monostate", type_of<std::monostate>(), Type_Kind::Opaque, sizeof(std::monostate)},
        {"optional", type_of<std::optional<int>>(), Type_Kind::Opaque, sizeof(std::optional<int>)},
        {"vector<bool>", type_of<std::vector<bool>>(), Type_Kind::Opaque,
         sizeof(std::vector<bool>)},
        {"map with int keys", type_of<std::unordered_map<int, int>>(), Type_Kind::Opaque,
         sizeof(std::unordered_map<int, int>)},
        {"member pointer", type_of<int Point::*>(), Type_Kind::Opaque, sizeof(int Point::*)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.id->kind, c.kind);
        // The size is that of the object itself, not of what it refers to: a span or a vector
        // counts as its handle, whereas an int[3] counts all three elements.
        EXPECT_EQ(c.id->size, c.size);
        // A description carries its own address as its identity. The unions described by hand
        // further down have to keep this rule too.
        EXPECT_EQ(c.id->id, c.id);
    }
}

TEST(Data_Type_Of, IdentitiesAreExactAndIgnoreConstVolatile) {
    EXPECT_EQ(type_of<const Point>(), type_of<Point>());
    EXPECT_EQ(type_of<volatile std::int64_t>(), type_of<std::int64_t>());
    EXPECT_EQ(POINT_ID, type_of<Point>());
    // Identity follows the type, not the width: both are signed 8-byte integers. The check relies
    // on a platform where std::int64_t is not itself long long, such as 64-bit Linux, where it is
    // long.
    EXPECT_NE(type_of<std::int64_t>(), type_of<long long>());
    EXPECT_NE(type_of<Level>(), type_of<std::int64_t>());
    EXPECT_NE(type_of<Title>(), type_of<std::string_view>());
    // The kind alone cannot tell these signatures apart, since function pointers share the
    // Procedure kind. Their identities must.
    const Type_Id lambdas[] = {
        type_of<mustache::Interp_Lambda_Int>(),     type_of<mustache::Interp_Lambda_String>(),
        type_of<mustache::Interp_Lambda_Bool>(),    type_of<mustache::Section_Lambda_Int>(),
        type_of<mustache::Section_Lambda_String>(), type_of<mustache::Section_Lambda_Bool>(),
    };
    // Starting j after i compares each pair once, 15 pairs for the six types, and keeps a type
    // from being compared with itself.
    for (std::size_t i = 0; i < std::size(lambdas); ++i)
        for (std::size_t j = i + 1; j < std::size(lambdas); ++j)
            EXPECT_NE(lambdas[i], lambdas[j]) << i << " and " << j;
}

TEST(Data_Type_Of, KindFieldsDescribeTheDatum) {
    // Tells readers of the text to look for the terminator, because a bare const char* carries no
    // length, unlike a string_view.
    EXPECT_TRUE(type_of<const char*>()->nul_terminated);
    EXPECT_FALSE(type_of<std::string_view>()->nul_terminated);
    EXPECT_TRUE(type_of<std::int16_t>()->is_signed);
    EXPECT_FALSE(type_of<std::uint32_t>()->is_signed);

    EXPECT_EQ(type_of<Level>()->base, type_of<std::int64_t>());
    EXPECT_EQ(type_of<Level>()->name, "Level");
    // The base of a name is the union itself, not one of its members; choosing the member depends
    // on a datum and is left to base_value.
    EXPECT_EQ(type_of<Named_Choice>()->base, type_of<Choice>());

    using Map = std::unordered_map<std::string, Point>;
    // For a map, key describes the key type and base the mapped type. For lists, as below, base is
    // the element type.
    EXPECT_EQ(type_of<Map>()->key, type_of<std::string>());
    EXPECT_EQ(type_of<Map>()->base, type_of<Point>());

    // The extra parentheses keep the preprocessor from splitting the macro's arguments at the
    // comma inside the template argument list.
    EXPECT_EQ((type_of<std::array<Point, 2>>()->count), 2);
    EXPECT_EQ(type_of<int[3]>()->count, 3);
    EXPECT_EQ(type_of<int[3]>()->base, type_of<int>());
    // The const of the span's elements is dropped, in line with type_of ignoring const on a type
    // by itself.
    EXPECT_EQ(type_of<std::span<const Point>>()->base, type_of<Point>());
}

TEST(Data_Type_Of, RecordListsItsFieldsInOrderWithAddresses) {
    const Type_Info& tree = *type_of<Tree>();
    EXPECT_EQ(tree.name, "Tree");
    // Stops the test on a mismatch, since the loop below reads the fields by index.
    ASSERT_EQ(tree.field_count, 3u);
    // A real object is needed because a field is described by a function from the record's address
    // to the field's address, which is called on it below.
    const Tree datum{"root", {}, nullptr};
    struct Expected {
        std::string_view name;
        Type_Id type;
        const void* address;
    } expected[] = {
        {"label", type_of<std::string_view>(), &datum.label},
        {"children", type_of<std::vector<Tree>>(), &datum.children},
        {"parent", type_of<Tree*>(), &datum.parent},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(tree.fields[i].name, expected[i].name);
        EXPECT_EQ(tree.fields[i].type, expected[i].type);
        EXPECT_EQ(tree.fields[i].address(&datum), expected[i].address);
        // None of the fields was wrapped in MUSTACHE_PROMOTED when Tree was registered.
        EXPECT_FALSE(tree.fields[i].promoted);
    }
    // A record may refer back to itself through a list.
    EXPECT_EQ(type_of<std::vector<Tree>>()->base, &tree);
    EXPECT_EQ(type_of<Empty_Record>()->kind, Type_Kind::Record);
    // A record without fields is still a record and is not treated as an unknown, opaque type.
    EXPECT_EQ(type_of<Empty_Record>()->field_count, 0u);
}

TEST(Data_Type_Of, ListsGiveFirstElementAndLength) {
    const int c_array[3] = {1, 2, 3};
    const std::array<Point, 2> std_array{};
    const std::vector<Point> vector{{1, 2}, {3, 4}, {5, 6}, {7, 8}};
    std::pmr::monotonic_buffer_resource arena;
    std::pmr::vector<int> pmr_vector({4, 5}, &arena);
    // Starts at the second of four elements and covers two, so neither the start nor the length
    // can be mistaken for the vector's.
    const std::span<const Point> span(vector.data() + 1, 2);
    // Has not been given any storage, so the expected view is a null first element with length 0.
    const std::vector<int> empty;
    struct Case {
        const char* name;
        Value list;
        const void* first;
        std::int64_t length;
    } cases[] = {
        {"C array", value_of(c_array), c_array, 3},
        {"std::array", value_of(std_array), std_array.data(), 2},
        {"vector", value_of(vector), vector.data(), 4},
        {"pmr vector", value_of(pmr_vector), pmr_vector.data(), 2},
        {"span", value_of(span), vector.data() + 1, 2},
        {"empty vector", value_of(empty), nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // list_elements works on an unwrapped value, hence the call to base_value before it.
        const mustache::List_View view = mustache::list_elements(base_value(c.list));
        EXPECT_EQ(view.first, c.first);
        EXPECT_EQ(view.length, c.length);
    }
    // Something that is no list gives a length of 0 instead of failing, and so does nil on the
    // line after next.
    const std::int64_t scalar = 5;
    EXPECT_EQ(mustache::list_elements(base_value(value_of(scalar))).length, 0);
    EXPECT_EQ(mustache::list_elements(base_value(Value{})).length, 0);
}

TEST(Data_Type_Of, MapsFindEntriesByStringKey) {
    const std::unordered_map<std::string_view, int> by_view{{"a", 1}, {"", 2}};
    const std::unordered_map<std::string, int> by_string{{"a", 1}};
    std::pmr::monotonic_buffer_resource arena;
    std::pmr::unordered_map<std::pmr::string, int> by_pmr_string(&arena);
    // Long enough not to fit inside the string object, so its characters lie in memory the string
    // obtained from its allocator.
    by_pmr_string.emplace("long key beyond the short string buffer", 3);
    struct Case {
        const char* name;
        Value map;
        std::string_view key;
        // Address of the mapped value inside the map, not of the key and value pair; null when the
        // key is missing.
        const int* found;
    } cases[] = {
        {"view key", value_of(by_view), "a", &by_view.at("a")},
        {"empty key", value_of(by_view), "", &by_view.at("")},
        {"view key missing", value_of(by_view), "b", nullptr},
        {"string key", value_of(by_string), "a", &by_string.at("a")},
        {"string key missing", value_of(by_string), "A", nullptr},
        {"pmr string key", value_of(by_pmr_string), "long key beyond the short string buffer",
         &by_pmr_string.begin()->second},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The search goes through the function stored in the type description and takes a
        // string_view whatever the map's own key type is. Keys compare exactly: "A" does not find
        // "a".
        EXPECT_EQ(c.map.id->map_find(c.map.data, c.key), c.found);
    }
    EXPECT_EQ((type_of<std::unordered_map<std::string, int>>()->map_size(&by_string)), 1);
}

// The engine reads a variant's active member at the variant's own address.
TEST(Data_Union, ActiveMemberLiesAtTheVariantsAddress) {
    // Large and strictly aligned: its 40 bytes are padded to 64. Next to a char and a std::string
    // it shows that the start address does not depend on the size or alignment of the active
    // member.
    struct alignas(32) Wide {
        char bytes[40];
    };
    std::variant<char, std::int64_t, Wide, std::string, Point> v;
    const auto at_start = [&](const void* member) { return member == static_cast<void*>(&v); };
    v = 'c';
    // std::get throws when another member is active, so each of these lines also confirms which
    // member the assignment selected.
    EXPECT_TRUE(at_start(&std::get<0>(v)));
    v = std::int64_t{1};
    EXPECT_TRUE(at_start(&std::get<1>(v)));
    v = Wide{};
    EXPECT_TRUE(at_start(&std::get<2>(v)));
    v = std::string("text");
    EXPECT_TRUE(at_start(&std::get<3>(v)));
    v = Point{1, 2};
    EXPECT_TRUE(at_start(&std::get<4>(v)));
}

TEST(Data_Union, BaseValueReplacesAUnionByItsActiveMember) {
    const Choice text = std::string_view("t");
    const Choice number = std::int64_t{7};
    // A variant starts out with its first alternative, here std::monostate, which stands for nil.
    const Maybe nothing;
    const Maybe real = 2.5;
    // Needs two steps: the outer variant gives a Maybe, and that in turn gives the string_view.
    const std::variant<Maybe, int> nested = Maybe{std::string_view("deep")};
    // Unwrapping stops at the named type: the value keeps the identity of Level, while the info
    // beside it describes the integer underneath.
    const std::variant<Level> named_member = Level::High;
    const Named_Choice named_union{std::int64_t{3}};
    struct Case {
        const char* name;
        Value v;
        Type_Id id; ///< null: the result is nil
    } cases[] = {
        {"first member", value_of(text), type_of<std::string_view>()},
        {"second member", value_of(number), type_of<std::int64_t>()},
        {"nil state", value_of(nothing), nullptr},
        {"member after the nil state", value_of(real), type_of<double>()},
        {"union inside a union", value_of(nested), type_of<std::string_view>()},
        {"named member keeps its identity", value_of(named_member), type_of<Level>()},
        {"named type over a union", value_of(named_union), type_of<std::int64_t>()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const mustache::Base_Value b = base_value(c.v);
        EXPECT_EQ(b.value.id, c.id);
        if (c.id == nullptr) {
            EXPECT_TRUE(b.value.is_nil());
            EXPECT_EQ(b.info, nullptr);
        } else {
            // Unwrapping replaces the type and leaves the address alone, which holds because the
            // active member starts where the variant does.
            EXPECT_EQ(b.value.data, c.v.data);
            EXPECT_NE(b.info->kind, Type_Kind::Named);
        }
    }
}

TEST(Data_Union, NamedTypesAndOtherKindsAreLeftAsTheyAre) {
    const Level level = Level::High;
    const Point point{1, 2};
    // A Value that refers to a point. Passed on through value_of it counts as a datum of the
    // dynamic kind, and base_value does not follow it to the point.
    const Value stored = value_of(point);
    const Point* pointer = &point;
    struct Case {
        const char* name;
        Value v;
        Type_Kind base_kind;
    } cases[] = {
        {"named", value_of(level), Type_Kind::Integer},
        {"record", value_of(point), Type_Kind::Record},
        {"dynamic value", value_of(stored), Type_Kind::Dynamic},
        {"pointer", value_of(pointer), Type_Kind::Pointer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const mustache::Base_Value b = base_value(c.v);
        EXPECT_EQ(b.value.data, c.v.data);
        // Only the info looks behind the name: for Level it says Integer, yet the identity must
        // still be Level's.
        EXPECT_EQ(b.value.id, c.v.id);
        EXPECT_EQ(b.info->kind, c.base_kind);
    }
    EXPECT_EQ(base_value(Value{}).info, nullptr);
    // Half-empty values, one without a type and one without data, give no info, the same as a full
    // nil.
    EXPECT_EQ(base_value(Value{&point, nullptr}).info, nullptr);
    EXPECT_EQ(base_value(Value{nullptr, type_of<Point>()}).info, nullptr);
}

// Its copy constructor throws, which is the means of leaving a variant without a member. Declaring
// that constructor removes the implicit default one, so it is asked for explicitly.
struct Throws_On_Copy {
    Throws_On_Copy() = default;
    Throws_On_Copy(const Throws_On_Copy&) { throw std::runtime_error("copy"); }
};

TEST(Data_Union, ValuelessVariantIsNil) {
    std::variant<std::int64_t, Throws_On_Copy> v = std::int64_t{5};
    const Throws_On_Copy source;
    // emplace destroys the integer before it builds the new member in place. When the copy throws,
    // neither is left and the variant becomes valueless.
    EXPECT_THROW(v.emplace<Throws_On_Copy>(source), std::runtime_error);
    ASSERT_TRUE(v.valueless_by_exception());
    const mustache::Base_Value b = base_value(value_of(v));
    EXPECT_TRUE(b.value.is_nil());
    EXPECT_EQ(b.info, nullptr);
}

// Unions described by hand, without a tag accessor.
const Type_Id POINTER_MEMBER[] = {type_of<const Point*>()};
// These arrays live at namespace scope because a Type_Info keeps a pointer to its member list and
// does not copy it.
const Type_Id STRING_MEMBER[] = {type_of<std::string_view>()};
const Type_Id TWO_POINTERS[] = {type_of<const Point*>(), type_of<const char*>()};
// Leaves tag unset, which is what makes the union untagged. self must be the address of the object
// that receives the result, so that the description can serve as its own identity.
constexpr Type_Info untagged_union(const Type_Info* self, std::size_t size,
                                   std::span<const Type_Id> members) {
    Type_Info info;
    info.size = size;
    info.id = self;
    info.kind = Type_Kind::Union;
    info.members = members.data();
    info.member_count = members.size();
    return info;
}
extern const Type_Info UNTAGGED_POINTER;
extern const Type_Info UNTAGGED_STRING;
extern const Type_Info UNTAGGED_PAIR;
// Passing the address of the object still being initialized works because the function stores it
// and does not read through it.
const Type_Info UNTAGGED_POINTER = untagged_union(&UNTAGGED_POINTER, sizeof(void*), POINTER_MEMBER);
const Type_Info UNTAGGED_STRING =
    untagged_union(&UNTAGGED_STRING, sizeof(std::string_view), STRING_MEMBER);
// Holds two pointer types, so a single pointer-sized datum does not say which of them it is.
const Type_Info UNTAGGED_PAIR = untagged_union(&UNTAGGED_PAIR, sizeof(void*), TWO_POINTERS);

// A tagged union by hand: the member at offset 0, its tag after it.
struct Tagged_Datum {
    std::int64_t member;
    // One byte wide, so a datum can carry tags from 0 to 255, far past the two members described
    // below.
    unsigned char tag;
};

// Receives the address of the whole union datum, which has to be a Tagged_Datum.
std::int64_t read_tag(const void* datum) {
    return static_cast<const Tagged_Datum*>(datum)->tag;
}

// The order gives the tags their meaning. Both members are 8-byte integers, so only their
// identities show which one was selected.
const Type_Id TWO_INTEGERS[] = {type_of<std::int64_t>(), type_of<long long>()};

constexpr Type_Info tagged_union(const Type_Info* self, bool has_nil) {
    Type_Info info = untagged_union(self, sizeof(Tagged_Datum), TWO_INTEGERS);
    // Shifts the tags by one: without a nil state tag 0 is the first member, with it tag 0 means
    // nil and tag 1 is the first member.
    info.has_nil = has_nil;
    info.tag = read_tag;
    return info;
}
extern const Type_Info TAGGED;
extern const Type_Info TAGGED_WITH_NIL;
const Type_Info TAGGED = tagged_union(&TAGGED, false);
const Type_Info TAGGED_WITH_NIL = tagged_union(&TAGGED_WITH_NIL, true);

// With a nil state, tag 2 selects the second member, long long, while tag 3 is past the end and
// gives nil. Without one, tag 2 is already past the end.
TEST(Data_Union, TagSelectsTheMemberAndATagOutsideTheMembersIsNil) {
    struct Case {
        const Type_Info* info;
        unsigned char tag;
        Type_Id member; ///< null: nil
    } cases[] = {
        {&TAGGED, 0, type_of<std::int64_t>()},
        {&TAGGED, 1, type_of<long long>()},
        {&TAGGED, 2, nullptr},
        {&TAGGED, 255, nullptr},
        {&TAGGED_WITH_NIL, 0, nullptr},
        {&TAGGED_WITH_NIL, 1, type_of<std::int64_t>()},
        {&TAGGED_WITH_NIL, 2, type_of<long long>()},
        {&TAGGED_WITH_NIL, 3, nullptr},
    };
    for (const Case& c : cases) {
        // The unary plus turns the unsigned char into an int, so the trace prints a number and not
        // a character.
        SCOPED_TRACE(testing::Message() << "nil state " << c.info->has_nil << ", tag " << +c.tag);
        const Tagged_Datum datum{7, c.tag};
        const mustache::Base_Value b = base_value(Value{&datum, c.info});
        EXPECT_EQ(b.value.id, c.member);
        EXPECT_EQ(b.value.data, c.member == nullptr ? nullptr : &datum);
    }
}

TEST(Data_Union, UntaggedUnionOfOnePointerAlwaysHoldsIt) {
    const Point point{1, 2};
    const Point* some = &point;
    const Point* none = nullptr;
    // The datum is the pointer variable, so data holds the address of that variable and not of the
    // point.
    const Value held{&some, &UNTAGGED_POINTER};
    const Value empty{&none, &UNTAGGED_POINTER};
    EXPECT_EQ(base_value(held).value.id, type_of<const Point*>());
    EXPECT_EQ(base_value(held).value.data, &some);
    EXPECT_TRUE(mustache::is_truthy(held));

    // An empty pointer is still the member: not nil, but false, "" and finding nothing.
    const mustache::Base_Value b = base_value(empty);
    EXPECT_EQ(b.value.id, type_of<const Point*>());
    EXPECT_EQ(b.value.data, &none);
    EXPECT_FALSE(mustache::is_truthy(empty));
    EXPECT_EQ(mustache::any_to_string(empty), "");
    EXPECT_FALSE(mustache::lookup_in(empty, "x").found);

    // Without a tag, other unions have no member to select.
    const std::string_view text = "t";
    // A single member is not enough: it must be a pointer too. This union has one string member
    // and the next has two pointers, and both give no info.
    EXPECT_EQ(base_value(Value{&text, &UNTAGGED_STRING}).info, nullptr);
    EXPECT_EQ(base_value(Value{&some, &UNTAGGED_PAIR}).info, nullptr);
}

} // namespace
