// Looking names up in records and maps, and resolving keys through a context stack.
#include <gtest/gtest.h>

#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "mustache/data.hpp"
#include "support/counting_resource.hpp"

namespace {

using mustache::lookup_in;
using mustache::resolve_name;
using mustache::struct_has_field;
using mustache::Type_Id;
using mustache::type_of;
using mustache::Value;
using mustache::value_of;
using Map = std::unordered_map<std::string_view, Value>;

// Reachable in several ways: promoted into Article, as the target of its link pointer, and as what
// Headline stands for. The tests therefore compare addresses rather than texts, since the address
// tells which "title" was found.
struct Meta {
    std::string_view title;
    std::string_view author;
};

// The embedded record comes first, so its fields shadow the later ones.
struct Article {
    Meta meta;
    std::string_view title;
    std::string_view body;
    // Marked as promoted although it is an integer. Having no fields of its own to lift, it is
    // expected to behave as a plain field found under its own name.
    std::int64_t count;
    // Lookup does not go through this pointer: a Value made from it finds no "title", although the
    // Meta it points to has one.
    const Meta* link;
    std::variant<std::monostate, std::string_view> note;
    // A field lookup hands this back as a Value, at the field's own address, and does not open it
    // to the string it refers to.
    Value stored;
};

struct Entity {
    std::int64_t id;
};

// The base is registered next to the own field, so a User answers to "Entity" with its base part,
// to "id" with the inherited field and to "name" with its own.
struct User : Entity {
    std::string_view name;
};

// Registered as a name for Meta, not as a record with a field "meta". Looking "title" up in it
// goes straight to meta.title, which works because meta is the sole member and so lies at the same
// address.
struct Headline {
    Meta meta;
};

// Promotion has to see through the named type here: "author" is found in Nested by way of
// headline, then of the Meta that Headline stands for.
struct Nested {
    Headline headline;
    std::string_view tail;
};

// Names of one length share their first and last bytes, across the lengths
// where a name comparison changes its steps.
struct Lookalikes {
    // Pairs such as baab and babb differ in one inner byte, so checking the length and the end
    // bytes is not enough to tell them apart. The fields share one 8-byte type, which leaves no
    // padding between them.
    std::int64_t b, bb, bab, bbb, baab, babb, baaaaaab, baaaaabb, baaaaaaab, baaaaaaaaaaaaaab,
        baaaaaaaaaaaaabb, baaaaaaaaaaaaaaab, baaaaaaaaaaaaaabb;
};

} // namespace

// Keep this list in the order of the declaration: the lookalike test derives the offset of field i
// from its place in this list.
MUSTACHE_RECORD(Lookalikes, b, bb, bab, bbb, baab, babb, baaaaaab, baaaaabb, baaaaaaab,
                baaaaaaaaaaaaaab, baaaaaaaaaaaaabb, baaaaaaaaaaaaaaab, baaaaaaaaaaaaaabb)
MUSTACHE_RECORD(Meta, title, author)
MUSTACHE_RECORD(Article, MUSTACHE_PROMOTED(meta), title, body, MUSTACHE_PROMOTED(count), link, note,
                stored)
MUSTACHE_RECORD(Entity, id)
MUSTACHE_RECORD(User, MUSTACHE_BASE(Entity), name)
MUSTACHE_NAMED(Headline, Meta)
MUSTACHE_RECORD(Nested, MUSTACHE_PROMOTED(headline), tail)

namespace {

// The Values in these members hold addresses of other members, not copies, so the expected
// addresses can be taken from the fixture itself. GoogleTest builds a new fixture for each test,
// and changes made by one do not reach another.
class Data_Lookup : public ::testing::Test {
  protected:
    std::string_view text = "stored text";
    Article article{{"Inner title", "Ann"},     "Outer title", "Body", 3, nullptr,
                    std::string_view("a note"), value_of(text)};
    User user;
    Nested nested{{{"Headline title", "Bo"}}, "end"};
    // Holds three special entries: "title" refers to the string outside the map, "nil" stores an
    // empty Value that still counts as an entry, and the empty string is an ordinary key that
    // leads to the article.
    Map map{{"title", value_of(text)}, {"nil", Value{}}, {"", value_of(article)}};
    std::unordered_map<std::string, Meta> metas{{"first", {"T", "A"}}};
    Map empty_map;

    Data_Lookup() {
        // Set here rather than in the initializer, where the member is still being built.
        article.link = &article.meta;
        // User has no initializer, so its inherited id holds no defined value until this
        // assignment.
        user.id = 9;
        user.name = "Una";
    }
};

TEST_F(Data_Lookup, FindsFieldsAndEntriesWithTheirDeclaredType) {
    struct Case {
        const char* name;
        Value in;
        std::string_view key;
        // Kept apart from data and id because a stored nil is found and yet has both of them null,
        // exactly like a miss.
        bool found;
        const void* data;
        Type_Id id;
    } cases[] = {
        {"promoted record by its own name", value_of(article), "meta", true, &article.meta,
         type_of<Meta>()},
        {"inner field before a later outer one", value_of(article), "title", true,
         &article.meta.title, type_of<std::string_view>()},
        {"inner field", value_of(article), "author", true, &article.meta.author,
         type_of<std::string_view>()},
        {"outer field after the promoted one", value_of(article), "body", true, &article.body,
         type_of<std::string_view>()},
        {"promoted field that is no record", value_of(article), "count", true, &article.count,
         type_of<std::int64_t>()},
        {"union field stays a union", value_of(article), "note", true, &article.note,
         type_of<std::variant<std::monostate, std::string_view>>()},
        {"dynamic field stays dynamic", value_of(article), "stored", true, &article.stored,
         type_of<Value>()},
        {"names are case-sensitive", value_of(article), "Body", false, nullptr, nullptr},
        {"empty name in a record", value_of(article), "", false, nullptr, nullptr},
        {"field of a base class", value_of(user), "id", true, &user.id, type_of<std::int64_t>()},
        {"base class by its name", value_of(user), "Entity", true, static_cast<Entity*>(&user),
         type_of<Entity>()},
        {"own field after the base", value_of(user), "name", true, &user.name,
         type_of<std::string_view>()},
        {"promoted named record", value_of(nested), "author", true, &nested.headline.meta.author,
         type_of<std::string_view>()},
        {"named record looked into", value_of(nested.headline), "title", true,
         &nested.headline.meta.title, type_of<std::string_view>()},
        {"map of values yields the stored value", value_of(map), "title", true, &text,
         type_of<std::string_view>()},
        {"stored nil is found", value_of(map), "nil", true, nullptr, nullptr},
        {"empty key in a map", value_of(map), "", true, &article, type_of<Article>()},
        {"missing map key", value_of(map), "titles", false, nullptr, nullptr},
        {"map entry of another value type", value_of(metas), "first", true, &metas.at("first"),
         type_of<Meta>()},
        {"empty map", value_of(empty_map), "title", false, nullptr, nullptr},
        {"pointer to a record", value_of(article.link), "title", false, nullptr, nullptr},
        {"union holding a string", value_of(article.note), "title", false, nullptr, nullptr},
        {"scalar", value_of(article.count), "title", false, nullptr, nullptr},
        {"nil", Value{}, "title", false, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const mustache::Lookup got = lookup_in(c.in, c.key);
        EXPECT_EQ(got.found, c.found);
        // Decides which of two equal names won. "title" must give the address inside meta, since
        // the promoted record precedes the article's own title.
        EXPECT_EQ(got.value.data, c.data);
        EXPECT_EQ(got.value.id, c.id);
    }
}

// Each field is found at its own address; a name one byte away from a field's,
// at any position, finds nothing.
TEST_F(Data_Lookup, FindsEveryFieldAmongLookalikeNames) {
    const Lookalikes record{};
    const mustache::Type_Info& info = *type_of<Lookalikes>();
    // A byte pointer, so that subtracting it from a found address gives the field's offset in
    // bytes.
    const auto* base = reinterpret_cast<const char*>(&record);
    for (std::size_t i = 0; i < info.field_count; ++i) {
        const std::string name(info.fields[i].name);
        SCOPED_TRACE(name);
        const mustache::Lookup found = lookup_in(value_of(record), name);
        ASSERT_TRUE(found.found);
        // With 8-byte fields, bbb at index 3 must be found at byte 24. A lookup that mistook it
        // for bab at index 2 would give 16.
        EXPECT_EQ(static_cast<const char*>(found.value.data) - base,
                  static_cast<std::ptrdiff_t>(i * sizeof(std::int64_t)));
        EXPECT_TRUE(struct_has_field(value_of(record), name));
        // Replaces one byte at a time: "bab" becomes "cab", "bcb" and "bac". No field name
        // contains a 'c', so a near name cannot turn out to be another real field.
        for (std::size_t at = 0; at < name.size(); ++at) {
            std::string near = name;
            near[at] = 'c';
            EXPECT_FALSE(lookup_in(value_of(record), near).found) << near;
            EXPECT_FALSE(struct_has_field(value_of(record), near)) << near;
        }
        // One byte too many: a comparison that stopped at the end of the field's name would
        // wrongly accept this.
        EXPECT_FALSE(lookup_in(value_of(record), name + "c").found);
    }
}

TEST_F(Data_Lookup, LooksThroughUnionsAndTheDynamicValuesOfMaps) {
    // The variant holds its own copy of the article, so the expected address below comes from the
    // copy and not from the fixture's member.
    const std::variant<std::monostate, Article> held = article;
    const Article& inside = std::get<Article>(held);
    EXPECT_EQ(lookup_in(value_of(held), "body").value.data, &inside.body);
    const std::variant<std::monostate, Article> none;
    EXPECT_FALSE(lookup_in(value_of(none), "body").found);

    // A stored Value is looked into only as a map entry, never as the value itself.
    const Value stored = value_of(map);
    // value_of(stored) describes the Value object itself, of the dynamic kind. The same map passed
    // directly as value_of(map) does find "title".
    EXPECT_FALSE(lookup_in(value_of(stored), "title").found);
}

TEST_F(Data_Lookup, StructHasFieldAgreesWithRecordLookup) {
    struct Case {
        const char* name;
        Value in;
        std::string_view field;
        bool has;
    } cases[] = {
        {"own field", value_of(article), "body", true},
        {"promoted record's name", value_of(article), "meta", true},
        {"promoted record's field", value_of(article), "author", true},
        {"promoted non-record", value_of(article), "count", true},
        {"missing", value_of(article), "summary", false},
        {"wrong case", value_of(article), "Title", false},
        {"base class field", value_of(user), "id", true},
        {"named promoted record", value_of(nested), "title", true},
        {"map is no record", value_of(map), "title", false},
        {"pointer to a record", value_of(article.link), "title", false},
        {"nil", Value{}, "title", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(struct_has_field(c.in, c.field), c.has);
        // Only records are compared with lookup_in. The map row shows why: lookup_in finds "title"
        // there, while struct_has_field must say no. The null check comes first because nil has no
        // type to read a kind from.
        if (c.in.id != nullptr && c.in.id->kind == mustache::Type_Kind::Record) {
            EXPECT_EQ(lookup_in(c.in, c.field).found, c.has);
        }
    }
}

// A stack of two entries, bottom first: the root map and a section item on top.
class Data_Resolve : public ::testing::Test {
  protected:
    // Each string stands at its own address and is named after the place it is reached from, so a
    // wrong result shows which path was taken.
    std::string_view low_b = "low b";
    std::string_view low_x = "low x";
    std::string_view top_only = "top only";
    std::string_view under_empty = "under the empty key";
    std::string_view empty_key = "empty key";
    std::string_view deep = "deep";

    Map low_a{{"b", value_of(low_b)}};
    // Has "c" but no "b", while the map under "a" in the lower entry has "b". That makes "a.b"
    // tell whether a failed later part falls back down the stack.
    Map top_a{{"c", value_of(top_only)}};
    Map under_empty_map{{"b", value_of(under_empty)}};
    Map dotted_a{{"", value_of(under_empty_map)}};
    // The maps store addresses of the members declared above them. Its "y" has a value so that the
    // nil "y" of the top map has something to hide.
    Map low_root{{"a", value_of(low_a)},
                 {"x", value_of(low_x)},
                 {"y", value_of(low_x)},
                 {"", value_of(empty_key)},
                 {"dotted", value_of(dotted_a)}};
    Map top_root{{"a", value_of(top_a)}, {"y", Value{}}, {"deep", value_of(deep)}};
    // The last element is the top of the stack, the one searched before the others.
    std::vector<Value> stack{value_of(low_root), value_of(top_root)};

    Value resolve(std::string_view name) { return resolve_name(name, stack); }
};

TEST_F(Data_Resolve, FirstPartFromTheTopDownLaterPartsInsideIt) {
    struct Case {
        const char* name;
        std::string_view key;
        // Null stands both for a name that is missing and for one that holds nil, so a row
        // expecting null shows just that nothing below was returned instead.
        const void* data;
    } cases[] = {
        {"found on top", "deep", &deep},
        {"found below", "x", &low_x},
        {"found nowhere", "missing", nullptr},
        {"later part inside the top entry", "a.c", &top_only},
        {"no fallback for later parts", "a.b", nullptr},
        {"stored nil on top hides the entry below", "y", nullptr},
        {"empty name is the empty key", "", &empty_key},
        {"leading dot starts with the empty key", ".b", nullptr},
        {"double dot looks up the empty key", "dotted..b", &under_empty},
        {"trailing dot looks up the empty key", "dotted.", &under_empty_map},
        {"later part of a scalar", "x.y", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(resolve(c.key).data, c.data);
    }
}

TEST_F(Data_Resolve, DotIsTheTopEntryUnchanged) {
    EXPECT_TRUE(resolve_name(".", {}).is_nil());

    // Null data with a type: it reads as empty, yet "." must hand back the type as well, not a
    // bare nil.
    const Value nil_top{nullptr, type_of<std::string_view>()};
    stack.push_back(nil_top);
    EXPECT_EQ(resolve(".").data, nullptr);
    EXPECT_EQ(resolve(".").id, nil_top.id);

    // Not passed through base_value: a union on top stays a union.
    const std::variant<std::monostate, std::string_view> item = std::string_view("v");
    stack.push_back(value_of(item));
    EXPECT_EQ(resolve(".").data, &item);
    EXPECT_EQ(resolve(".").id, value_of(item).id);
}

TEST_F(Data_Resolve, KeyStartingWithADotIsNotRelativeToTheTop) {
    const Article article{{"Inner", "Ann"}, "Outer", "Body", 0, nullptr, {}, {}};
    Map below_empty{{"title", value_of(low_x)}};
    // ".title" splits into an empty part and "title". The empty part finds this entry, and "title"
    // is then looked up in the map it leads to.
    Map root{{"", value_of(below_empty)}};
    const std::vector<Value> two{value_of(root), value_of(article)};
    // The record on top has no empty field, so the map below answers.
    EXPECT_EQ(resolve_name(".title", two).data, &low_x);
    // Without the leading dot the record on top answers. Had the dot meant "relative to the top",
    // both names would give this address.
    EXPECT_EQ(resolve_name("title", two).data, &article.meta.title);
}

TEST_F(Data_Resolve, RecordsFindNothingForEmptyParts) {
    const Article article{{"Inner", "Ann"}, "Outer", "Body", 0, nullptr, {}, {}};
    Map root{{"a", value_of(article)}};
    const std::vector<Value> one{value_of(root)};
    EXPECT_EQ(resolve_name("a.meta.author", one).data, &article.meta.author);
    // Article reaches "author" by promotion, so skipping the empty part would find it. Nil shows
    // that the empty part is looked up and fails.
    EXPECT_TRUE(resolve_name("a..author", one).is_nil());
    EXPECT_TRUE(resolve_name("a.meta.", one).is_nil());
}

TEST_F(Data_Resolve, OnlySixteenPartsTakePart) {
    // Every "k" leads back to the same map, so any depth of k's resolves.
    Map loop;
    // The entry stores the address of the map, not a copy, which makes the cycle possible.
    loop.emplace("k", value_of(loop));
    loop.emplace("leaf", value_of(deep));
    const std::vector<Value> one{value_of(loop)};
    const auto key = [](int ks, std::string_view last) {
        std::string text;
        for (int i = 0; i < ks; ++i)
            text += "k.";
        return text + std::string(last);
    };
    // A key has ks + 1 parts. With 16 k's, "leaf" is the seventeenth part and is dropped, so the
    // result is the map reached by the sixteenth k and not the string.
    struct Case {
        int ks;
        std::string_view last;
        const void* data;
    } cases[] = {
        {15, "leaf", &deep},                      // sixteen parts
        {15, "zzz", nullptr}, {16, "zzz", &loop}, // the seventeenth part is ignored
        {16, "leaf", &loop},  {20, "zzz", &loop},
    };
    for (const Case& c : cases) {
        const std::string name = key(c.ks, c.last);
        SCOPED_TRACE(name);
        EXPECT_EQ(resolve_name(name, one).data, c.data);
    }
}

TEST_F(Data_Resolve, ResolvesWithoutAllocating) {
    test_support::Counting_Resource counting;
    const mustache::Context_Guard guard(mustache::Context{&counting, &counting, {}});
    // The default resource is process-wide, so the previous one is kept to be put back. The
    // counting resource is local and must not stay installed after this test.
    const std::pmr::memory_resource* previous = std::pmr::set_default_resource(&counting);
    // Covers a hit, a miss after the first part, an empty part, a long dotted name and the lone
    // dot.
    for (std::string_view name :
         {"a.c", "a.b", "dotted..b", "k.k.k.k.k.k.k.k.k.k.k.k.k.k.k.k.k", "."})
        (void)resolve(name);
    (void)lookup_in(value_of(top_root), "deep");
    (void)struct_has_field(value_of(low_root), "a");
    std::pmr::set_default_resource(const_cast<std::pmr::memory_resource*>(previous));
    EXPECT_EQ(counting.allocations, 0);
}

} // namespace
