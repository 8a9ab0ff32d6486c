/*
 * Tests how a misspelled name gets its suggestion: the closest candidate is picked by edit
 * distance, candidates are gathered from record fields or partial names, and a dotted key is
 * walked until a part names nothing. The records in st are registered with macros at global scope,
 * and value_of turns them into the values the tests stack up as frames. The fixture's context
 * guard puts two memory resources in force. The counting one shows when measuring a long candidate
 * borrows memory, and the monotonic one is where the candidate lists have to live.
 */
#include <gtest/gtest.h>

#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

#include <cstdint>
#include <unordered_map>
#include <variant>

#include "mustache/suggest.hpp"
#include "support/counting_resource.hpp"

namespace st {

struct Inner {
    int x;
    int y;
};
struct Hidden {
    int h;
};
// Named over Inner: promoting it reaches Inner's fields.
struct Wrapped {
    Inner inner;
};
struct Outer {
    int a;
    Inner b;
    int c;
    // Promoted in the registration, yet neither this name nor Hidden's h is expected among the
    // keys: a hidden field takes its promoted fields with it.
    Hidden _secret;
    int _private;
    // Registered as promoted although an int has no fields to lift, so it adds just its own name.
    int p;
    Wrapped w;
    int last;
};

struct Author {
    std::string_view name;
};
struct Post {
    // Page has a title too, so a post on top of a page yields this name twice in the candidates.
    std::string_view title;
    std::string_view body;
    Author author;
};
using Meta = std::unordered_map<std::string_view, mustache::Value>;
struct Page {
    std::string_view title;
    std::string_view bods;
    std::vector<Post> posts;
    Meta meta;
    // Stays nil in the tests, so a path such as nothing.x finds no fields to go on with.
    mustache::Value nothing;
};
// Its `meta` hides the page's map when it is the inner frame.
struct Shadow {
    std::int64_t meta;
};

} // namespace st

// The expected key lists follow the field order given in these registrations, so reordering one
// changes the results of the tests below.
MUSTACHE_RECORD(st::Inner, x, y)
MUSTACHE_RECORD(st::Hidden, h)
MUSTACHE_NAMED(st::Wrapped, st::Inner)
MUSTACHE_RECORD(st::Outer, a, MUSTACHE_PROMOTED(b), c, MUSTACHE_PROMOTED(_secret), _private,
                MUSTACHE_PROMOTED(p), MUSTACHE_PROMOTED(w), last)
MUSTACHE_RECORD(st::Author, name)
MUSTACHE_RECORD(st::Post, title, body, author)
MUSTACHE_RECORD(st::Page, title, bods, posts, meta, nothing)
MUSTACHE_RECORD(st::Shadow, meta)

namespace {

using mustache::Candidates;
using mustache::Value;
using mustache::value_of;
using Names = std::vector<std::string_view>;

// Copies into a plain vector so that lists compare with Names whatever resource they use. The
// elements are views, so the text they point to must outlive the result.
Names names_of(const Candidates& list) {
    return Names(list.begin(), list.end());
}

using mustache::suggest_correction;

class Suggest_Test : public testing::Test {
  protected:
    test_support::Counting_Resource long_lived_;
    std::pmr::monotonic_buffer_resource scratch_;
    // Declared last because it points at the two resources: they exist before it is built, and it
    // is destroyed before them.
    mustache::Context_Guard guard_{{&long_lived_, &scratch_, {}}};
};

TEST_F(Suggest_Test, ClosestCandidateWithinTheLimit) {
    struct Case {
        const char* what;
        std::string_view name;
        std::vector<std::string_view> candidates;
        std::string_view expected;
    };
    // The limit grows with the name's bytes, one edit per four: 8 and 11 bytes allow 2, 12 allow
    // 3, 16 allow 4. Distance counts code points instead. From "abc", the candidate with the
    // two-byte first letter is one substitution away, while "abxy" is two; counted in bytes both
    // would be two and the earlier "abxy" would win.
    const Case cases[] = {
        {"8 bytes allow 2", "abcdefgh", {"abcdefXY"}, "abcdefXY"},
        {"8 bytes refuse 3", "abcdefgh", {"abcdeXYZ"}, ""},
        {"11 bytes allow 2", "abcdefghijk", {"abcdefghiXY"}, "abcdefghiXY"},
        {"11 bytes refuse 3", "abcdefghijk", {"abcdefghXYZ"}, ""},
        {"12 bytes allow 3", "abcdefghijkl", {"abcdefghiXYZ"}, "abcdefghiXYZ"},
        {"12 bytes refuse 4", "abcdefghijkl", {"abcdefghWXYZ"}, ""},
        {"16 bytes allow 4", "abcdefghijklmnop", {"abcdefghijklWXYZ"}, "abcdefghijklWXYZ"},
        {"limit from bytes: 6 code points in 12 bytes allow 3",
         "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9",
         {"\xc3\xa9\xc3\xa9\xc3\xa9xyz"},
         "\xc3\xa9\xc3\xa9\xc3\xa9xyz"},
        {"distance over code points",
         "abc",
         {"abxy", "\xc3\xa4"
                  "bc"},
         "\xc3\xa4"
         "bc"},
        {"invalid bytes read as the same replacement",
         "a\xff"
         "b",
         {"axb", "a\xfe"
                 "b"},
         "a\xfe"
         "b"},
        {"byte lengths too far apart", "a", {"\xc3\xa9\xc3\xa9"}, ""},
        {"tie keeps the first: date", "dat", {"date", "data"}, "date"},
        {"tie keeps the first: data", "dat", {"data", "date"}, "data"},
        {"strictly closer later candidate wins", "cat", {"cbb", "cab"}, "cab"},
        {"exact match is a candidate like others", "name", {"nam", "name"}, "name"},
        {"no case folding", "TITLE", {"title"}, ""},
        {"empty candidate can win", "ab", {"", "xy"}, ""},
        {"empty name", "", {"", "a"}, ""},
        {"empty list", "abc", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(suggest_correction(c.candidates, c.name), c.expected);
    }
}

// Compares addresses, not text: the result must be a view of the caller's string, so it lives no
// longer than the candidate it came from.
TEST_F(Suggest_Test, ResultSharesTheCandidateStorage) {
    const std::string title = "title";
    const std::string_view candidates[] = {"body", title};
    EXPECT_EQ(suggest_correction(candidates, "titel").data(), title.data());
}

TEST_F(Suggest_Test, LongCandidatesBorrowARowOnlyWhileMeasured) {
    struct Case {
        const char* what;
        std::string name;
        std::string candidate;
        // The word "match" stands for the case's own candidate; an empty string means that no
        // suggestion is expected.
        std::string_view expected;
        int allocations;
    };
    const std::string a63(63, 'a');
    const std::string a64(64, 'a');
    // Each round adds one code point of two bytes, giving 128 bytes. Cutting at byte 124 therefore
    // falls between characters and leaves 62 of them.
    const std::string e64 = [] {
        std::string s;
        for (int i = 0; i < 64; ++i)
            s += "\xc3\xa9";
        return s;
    }();
    // What decides about the row is code points, not bytes. In the third case 47 letters agree and
    // 17 differ, one over the limit of 64 / 4 = 16, so the row is borrowed although nothing is
    // suggested. In the last, the lengths 40 and 64 already differ by 24 against a limit of 10, so
    // the candidate is dropped before a row is needed.
    const Case cases[] = {
        {"63 code points use the fixed row", a63, a63.substr(0, 60) + "bbb", "match", 0},
        {"64 code points need a row", a64, a64.substr(0, 60) + "bbbb", "match", 1},
        {"limit 16 measured on the long row", a64, a64.substr(0, 47) + std::string(17, 'b'), "", 1},
        {"64 code points of two bytes each", e64.substr(0, 124) + "xx", e64, "match", 1},
        {"too far in length: no row", std::string(40, 'a'), a64, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture's resource serves all cases of the loop, so the counts must start again from
        // zero for each.
        long_lived_.allocations = long_lived_.deallocations = 0;
        const std::string_view candidates[] = {c.candidate};
        const std::string_view found = suggest_correction(candidates, c.name);
        EXPECT_EQ(found, c.expected == "match" ? std::string_view(c.candidate) : "");
        EXPECT_EQ(long_lived_.allocations, c.allocations);
        // As many blocks are given back as were taken by the time the call returns, also when the
        // candidate is refused.
        EXPECT_EQ(long_lived_.deallocations, c.allocations);
    }
}

// When the row can't be allocated, the search must go on with the remaining candidates rather than
// fail or lose the best one found so far.
TEST_F(Suggest_Test, ACandidateWithoutARowIsPassedOver) {
    struct Case {
        const char* what;
        std::vector<std::string_view> candidates;
        std::string_view expected;
        int refusals;
    };
    const std::string name(64, 'a');
    const std::string long_close = name.substr(0, 63) + "b"; // 64 code points, distance 1
    const std::string long_closer = name;                    // 64 code points, distance 0
    const std::string short_close = name.substr(0, 63);      // 63 code points, distance 1
    // In the third case long_closer equals the name and would win at distance 0, but without a row
    // it can't be measured, so short_close at distance 1 stays. The last case counts two refusals
    // because a row is asked for again at the second long candidate.
    const Case cases[] = {
        {"the only candidate", {long_close}, "", 1},
        {"a later short one wins", {long_close, short_close}, short_close, 1},
        {"a short one before it stays", {short_close, long_closer}, short_close, 1},
        {"every long one is passed over", {long_closer, long_close, short_close}, short_close, 2},
    };
    // Zero makes the resource refuse from the first request on. The strings and vectors above
    // don't draw on it, so the refusals come from the search.
    long_lived_.fail_after = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        long_lived_.refusals = 0;
        EXPECT_EQ(suggest_correction(c.candidates, name), c.expected);
        EXPECT_EQ(long_lived_.refusals, c.refusals);
    }
}

TEST_F(Suggest_Test, StructKeysFollowPromotionAndSkipHiddenFields) {
    const st::Outer outer{};
    const std::variant<std::monostate, st::Outer> in_union = outer;
    const st::Meta map = {{"a", Value{}}};
    const std::vector<st::Outer> list(1);
    const int number = 1;
    struct Case {
        const char* what;
        Value v;
        Names expected;
    };
    // A promoted field gives its own name first and then its fields: b, x, y. Wrapped does the
    // same through Inner, so x and y appear a second time after w; duplicates are kept.
    const Names outer_names = {"a", "b", "x", "y", "c", "p", "w", "x", "y", "last"};
    const Case cases[] = {
        {"record", value_of(outer), outer_names},
        {"union holding a record", value_of(in_union), outer_names},
        {"map", value_of(map), {}},
        {"list of records", value_of(list), {}},
        {"scalar", value_of(number), {}},
        {"nil", Value{}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Candidates list_made = mustache::collect_struct_keys(c.v);
        EXPECT_EQ(names_of(list_made), c.expected);
        // Holds for the empty lists too, so the resource doesn't depend on whether any key was
        // found.
        EXPECT_EQ(list_made.get_allocator().resource(), &scratch_);
    }

    // The _into form adds behind what the list already holds, which lets one list collect the keys
    // of several values.
    Candidates appended(&scratch_);
    appended.push_back("first");
    mustache::collect_struct_keys_into(value_of(st::Inner{}), appended);
    EXPECT_EQ(names_of(appended), (Names{"first", "x", "y"}));
}

TEST_F(Suggest_Test, KeyPathBreaksAtTheFirstPartThatNamesNothing) {
    const st::Page page{"Blog", "", {{"T", "B", {"ann"}}}, {{"x", Value{}}}, {}};
    // Refers into page.posts, so page must stay unchanged while the stacks below use it.
    const st::Post& post = page.posts[0];
    const st::Shadow shadow{3};
    const st::Meta with_nil = {{"gone", Value{}}};
    const std::int64_t number = 5;
    const Names post_then_page = {"title", "body",  "author", "title",
                                  "bods",  "posts", "meta",   "nothing"};
    struct Case {
        const char* what;
        std::vector<Value> stack; // bottom first
        std::string_view key;
        bool broken;
        std::string_view part;
        Names candidates;
    };
    // The first part is looked up from the innermost frame outwards, and later parts just inside
    // the value found. With shadow on top, meta is the number 3, so meta.x breaks there and the
    // page's map is not tried. In author..name the empty part names no field of Author, hence the
    // candidate "name". Reaching the map field meta ends the check, so meta.x.y passes although x
    // is nil, while gone.x breaks because gone itself is the nil value.
    const Case cases[] = {
        {"field of the item", {value_of(page), value_of(post)}, "title", false, "", {}},
        {"field of the root", {value_of(page), value_of(post)}, "posts", false, "", {}},
        {"unknown name: every frame's fields, innermost first",
         {value_of(page), value_of(post)},
         "titel",
         true,
         "titel",
         post_then_page},
        {"empty key", {value_of(page), value_of(post)}, "", true, "", post_then_page},
        {"frames that are no records add nothing",
         {value_of(page), value_of(number)},
         "zz",
         true,
         "zz",
         {"title", "bods", "posts", "meta", "nothing"}},
        {"empty stack", {}, "x", true, "x", {}},
        {"nested field", {value_of(page), value_of(post)}, "author.name", false, "", {}},
        {"nested unknown field",
         {value_of(page), value_of(post)},
         "author.nme",
         true,
         "nme",
         {"name"}},
        {"empty part", {value_of(page), value_of(post)}, "author..name", true, "", {"name"}},
        {"inside a string", {value_of(page), value_of(post)}, "author.name.x", true, "x", {}},
        {"inside a list", {value_of(page)}, "posts.x", true, "x", {}},
        {"inside a dynamic field", {value_of(page)}, "nothing.x", true, "x", {}},
        {"inside a map", {value_of(page)}, "meta.x.y", false, "", {}},
        {"innermost frame that has the name decides",
         {value_of(page), value_of(shadow)},
         "meta.x",
         true,
         "x",
         {}},
        {"name present, value nil", {value_of(page), value_of(with_nil)}, "gone", false, "", {}},
        {"nil value has no fields", {value_of(page), value_of(with_nil)}, "gone.x", true, "x", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const mustache::Key_Path_Check check = mustache::validate_key_path(c.key, c.stack);
        EXPECT_EQ(check.broken, c.broken);
        // A part and its candidates have meaning for a broken path, so an intact one is not
        // compared further.
        if (!c.broken) continue;
        EXPECT_EQ(check.part, c.part);
        EXPECT_EQ(names_of(check.candidates), c.candidates);
    }
}

// The single frame is a number and adds no names, so the capacity of four comes from room set
// aside up front, not from growth.
TEST_F(Suggest_Test, FirstPartCandidatesStartWithRoomForFour) {
    const std::int64_t number = 5;
    const Value stack[] = {value_of(number)};
    const mustache::Key_Path_Check check = mustache::validate_key_path("x", stack);
    EXPECT_TRUE(check.broken);
    EXPECT_EQ(check.candidates.capacity(), 4u);
    EXPECT_EQ(check.candidates.get_allocator().resource(), &scratch_);
}

TEST_F(Suggest_Test, PartialNamesShareTheTableKeys) {
    mustache::Partials partials(std::pmr::new_delete_resource());
    EXPECT_TRUE(mustache::collect_partial_names(partials).empty());

    partials.emplace("post", mustache::Template{});
    partials.emplace("comment", mustache::Template{});
    const Candidates names = mustache::collect_partial_names(partials);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names.get_allocator().resource(), &scratch_);
    for (std::string_view name : names) {
        SCOPED_TRACE(name);
        // Looks each name up instead of comparing a list, so the test doesn't depend on the
        // table's order.
        const auto entry = partials.find(name);
        ASSERT_NE(entry, partials.end());
        // Same address as the key: the name is a view into the table and is valid no longer than
        // its entry.
        EXPECT_EQ(name.data(), entry->first.data());
    }
}

} // namespace
