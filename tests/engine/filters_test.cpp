/*
 * Checks the format and group_by filters, both through apply_pipeline and by calling
 * apply_group_by directly. Inputs are wrapped by value_of, which keeps the address of the caller's
 * object, and results come back as untyped values that text_of and groups_of cast after checking
 * the type id. The fixture installs a counting scratch resource as part of the current context, so
 * the tests can also see which blocks a filter leaves behind. Grouping results point into the
 * caller's elements, so the input has to outlive them.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory_resource>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "mustache/data.hpp"
#include "mustache/filters.hpp"
#include "support/counting_resource.hpp"

namespace ft {

// Serves as a record nested in Post, and alone as a value that is neither a date nor a list.
struct Author {
    std::string_view name;
};

// Mixes an integer, string and record field, because group_by turns the first two into keys and
// rejects the third as empty.
struct Post {
    std::string_view title;
    std::int64_t year;
    std::string_view tag;
    Author author;
};

// A date text of its own type, over the string type.
struct Date_Text {
    std::string_view text;
};

using Entry = std::unordered_map<std::string_view, mustache::Value>;

} // namespace ft

// The field names listed here are the ones that lookups by text can find, so "year" works as a
// group_by argument and "month" is a missing field.
MUSTACHE_RECORD(ft::Author, name)
MUSTACHE_RECORD(ft::Post, title, year, tag, author)
MUSTACHE_NAMED(ft::Date_Text, std::string_view)

namespace {

using mustache::Error_Kind;
using mustache::Filter;
using mustache::Group;
using mustache::Group_List;
using mustache::Value;
using mustache::value_of;
using Filters = mustache::Inline_List<Filter, mustache::MAX_FILTERS>;

// Each filter written as its words: the op, then the arguments.
Filters pipeline(std::initializer_list<std::initializer_list<std::string_view>> filters) {
    Filters list;
    for (const auto& words : filters) {
        Filter filter;
        // An inner list needs at least one word, because the op is read from its first element
        // without a check.
        filter.op = *words.begin();
        // Starting one past the op leaves the arguments; {"group_by", "year", "x"} gives the op
        // group_by and two arguments.
        for (auto word = words.begin() + 1; word != words.end(); ++word)
            filter.args.push(*word);
        list.push(filter);
    }
    return list;
}

// The id is compared first because data is an untyped pointer, and the cast is only meaningful for
// that very type.
std::string_view text_of(Value v) {
    EXPECT_EQ(v.id, mustache::type_of<std::string_view>());
    return *static_cast<const std::string_view*>(v.data);
}

// Returns a reference and not a copy, so that tests can look at the allocator, capacity and
// element addresses of the list the filter built.
const Group_List& groups_of(Value v) {
    EXPECT_EQ(v.id, mustache::type_of<Group_List>());
    return *static_cast<const Group_List*>(v.data);
}

// Member order matters: scratch_ draws on arena_ and guard_ refers to scratch_, so they are built
// in that order and destroyed in reverse, with the guard going first.
class Filters_Test : public testing::Test {
  protected:
    std::pmr::monotonic_buffer_resource arena_;
    test_support::Counting_Resource scratch_{&arena_};
    // Filters take no allocator argument, so the memory they use is chosen by this context: the
    // heap first, then the counting scratch.
    mustache::Context_Guard guard_{{std::pmr::new_delete_resource(), &scratch_, {}}};

    // By year the indexes fall into 2020: 0 and 2, 2021: 1 and 4, 2019: 3. By tag they are go: 0,
    // 2 and 4, c: 1, rust: 3. The expected values in the tests below depend on this layout.
    std::vector<ft::Post> posts_{
        {"a", 2020, "go", {"ann"}},  {"b", 2021, "c", {"bob"}},  {"c", 2020, "go", {"ann"}},
        {"d", 2019, "rust", {"cy"}}, {"e", 2021, "go", {"dee"}},
    };
};

// Whatever the failure, the value must be nil, the kind Data and the position the one handed to
// apply_pipeline, here 42.
TEST_F(Filters_Test, FailuresAreDataErrorsAtThePosition) {
    // These inputs are named variables because a Value refers to its object by address; a
    // temporary would be gone before the loop runs.
    const std::string_view date = "2025-07-21T12:00:00Z";
    // Nine bytes is one short of the ten in YYYY-MM-DD, so this is refused as not being a date,
    // whereas the ten-byte texts with a bad month get the "invalid date" message.
    const std::string_view short_date = "2025-07-2";
    const std::string_view month_zero = "2025-00-21";
    const std::string_view month_13 = "2025-13-01";
    const std::string_view empty_tag = "";
    const std::int64_t number = 2025;
    // The union holds a valid date text, yet format refuses it: it does not look through a union,
    // while group_by does accept one that holds a list.
    const std::variant<std::string_view, std::int64_t> union_date = date;
    const ft::Author author{"ann"};
    const std::vector<ft::Post> no_year_posts = {{"a", 2020, "go", {"ann"}}};
    // The empty tag sits in the second element, so the error has to be raised after a first group
    // was already made.
    const std::vector<ft::Post> empty_tag_posts = {{"a", 2020, "go", {"ann"}},
                                                   {"b", 2021, empty_tag, {"bob"}}};
    // The wrapped author does have a name, but the elements here are of type Value, and group_by
    // does not look inside them for fields.
    const std::vector<Value> dynamic_list = {value_of(author)};
    struct Case {
        const char* what;
        Value input;
        Filters filters;
        std::string_view message;
    };
    // In the "format twice" case the second filter receives "21 Jul 2025". That is long enough to
    // pass as a date, but bytes 5 and 6, where the month is expected, are an l and a space, so the
    // message quotes the output of the first filter.
    const Case cases[] = {
        {"unknown op", value_of(date), pipeline({{"upper"}}), "unknown pipe op 'upper'"},
        {"op names are case-sensitive", value_of(date), pipeline({{"Format"}}),
         "unknown pipe op 'Format'"},
        {"later filters stop at an unknown op", value_of(date), pipeline({{"nope"}, {"format"}}),
         "unknown pipe op 'nope'"},
        {"format on nil", Value{}, pipeline({{"format"}}), "format may only be used on dates"},
        {"format on an integer", value_of(number), pipeline({{"format"}}),
         "format may only be used on dates"},
        {"format on a union holding a date", value_of(union_date), pipeline({{"format"}}),
         "format may only be used on dates"},
        {"format on 9 bytes", value_of(short_date), pipeline({{"format"}}),
         "format may only be used on dates"},
        {"format on month 0", value_of(month_zero), pipeline({{"format"}}),
         "invalid date: \"2025-00-21\""},
        {"format on month 13", value_of(month_13), pipeline({{"format"}}),
         "invalid date: \"2025-13-01\""},
        {"format twice", value_of(date), pipeline({{"format"}, {"format"}}),
         "invalid date: \"21 Jul 2025\""},
        {"group_by without argument, even on nil", Value{}, pipeline({{"group_by"}}),
         "group_by expects 1 argument, got 0"},
        {"group_by with two arguments", value_of(posts_), pipeline({{"group_by", "year", "x"}}),
         "group_by expects 1 argument, got 2"},
        {"group_by on nil", Value{}, pipeline({{"group_by", "year"}}), "group_by expects a list"},
        {"group_by on a record", value_of(author), pipeline({{"group_by", "name"}}),
         "group_by expects a list"},
        {"group_by on a string", value_of(date), pipeline({{"group_by", "year"}}),
         "group_by expects a list"},
        {"format then group_by", value_of(date), pipeline({{"format"}, {"group_by", "year"}}),
         "group_by expects a list"},
        {"group_by then format", value_of(posts_), pipeline({{"group_by", "year"}, {"format"}}),
         "format may only be used on dates"},
        {"group_by on a missing field", value_of(no_year_posts), pipeline({{"group_by", "month"}}),
         "group_by: element missing field 'month'"},
        {"group_by on an empty string field", value_of(empty_tag_posts),
         pipeline({{"group_by", "tag"}}), "group_by: field 'tag' is empty"},
        {"group_by on a record field", value_of(posts_), pipeline({{"group_by", "author"}}),
         "group_by: field 'author' is empty"},
        {"group_by over dynamic values sees no fields", value_of(dynamic_list),
         pipeline({{"group_by", "name"}}), "group_by: element missing field 'name'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const mustache::Pipeline_Value result = mustache::apply_pipeline(c.input, c.filters, 42);
        EXPECT_TRUE(result.value.is_nil());
        // Must be fatal, since the lines after it dereference the error.
        ASSERT_TRUE(result.err.has_value());
        EXPECT_EQ(result.err->msg, c.message);
        EXPECT_EQ(result.err->pos, 42);
        EXPECT_EQ(result.err->kind, Error_Kind::Data);
    }
}

// The year is copied as text, while month and day are computed from their two bytes. That is why
// "05" loses its zero and days 0 and 99 pass through; only the month is checked against a range.
TEST_F(Filters_Test, FormatWritesDayMonthAndYear) {
    const std::string_view date = "2025-07-21T12:00:00Z";
    const std::string_view january = "2016-01-05T10:00:00Z";
    const std::string_view day_zero = "2024-12-00";
    const std::string_view day_99 = "2024-02-99";
    // The month bytes 03 give Mar. The day bytes x and 1 give (120 - 48) * 10 + 1 = 721, since the
    // character codes are used without a digit test.
    const std::string_view odd_bytes = "abcd_03_x1";
    const char* c_date = "1999-11-30";
    const ft::Date_Text named{date};
    struct Case {
        const char* what;
        Value input;
        Filters filters;
        std::string_view expected;
    };
    const Case cases[] = {
        {"date", value_of(date), pipeline({{"format"}}), "21 Jul 2025"},
        {"no leading zero", value_of(january), pipeline({{"format"}}), "5 Jan 2016"},
        {"day 0 as it is", value_of(day_zero), pipeline({{"format"}}), "0 Dec 2024"},
        {"day 99 as it is", value_of(day_99), pipeline({{"format"}}), "99 Feb 2024"},
        {"bytes are not tested for digits", value_of(odd_bytes), pipeline({{"format"}}),
         "721 Mar abcd"},
        {"NUL-terminated string", value_of(c_date), pipeline({{"format"}}), "30 Nov 1999"},
        {"named type over the string type", value_of(named), pipeline({{"format"}}), "21 Jul 2025"},
        {"argument words ignored", value_of(date), pipeline({{"format", "x", "y"}}), "21 Jul 2025"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const mustache::Pipeline_Value result = mustache::apply_pipeline(c.input, c.filters, 0);
        ASSERT_FALSE(result.err.has_value()) << result.err->msg;
        EXPECT_EQ(text_of(result.value), c.expected);
    }
}

// With an empty filter list the result must carry the same address and type id as the input, so
// nothing was copied or converted.
TEST_F(Filters_Test, NoFiltersGiveTheValueItself) {
    const std::int64_t number = 7;
    const mustache::Pipeline_Value result = mustache::apply_pipeline(value_of(number), {}, 0);
    EXPECT_FALSE(result.err.has_value());
    EXPECT_EQ(result.value.data, &number);
    EXPECT_EQ(result.value.id, mustache::type_of<std::int64_t>());
}

// Groups appear in the order their key is first met, not sorted: 2019 comes last because only post
// 3 has it.
TEST_F(Filters_Test, GroupByKeepsFirstSeenKeysAndInputOrder) {
    const mustache::Pipeline_Value result =
        mustache::apply_pipeline(value_of(posts_), pipeline({{"group_by", "year"}}), 3);
    ASSERT_FALSE(result.err.has_value()) << result.err->msg;
    const Group_List& groups = groups_of(result.value);

    // The posts member holds indexes into posts_, which lets the loop compare addresses instead of
    // contents.
    struct Expected {
        std::string_view key;
        std::vector<int> posts;
    };
    const Expected expected[] = {{"2020", {0, 2}}, {"2021", {1, 4}}, {"2019", {3}}};
    // Fatal, because the loop indexes expected with positions taken from groups.
    ASSERT_EQ(groups.size(), std::size(expected));
    for (std::size_t g = 0; g < groups.size(); ++g) {
        SCOPED_TRACE(expected[g].key);
        EXPECT_EQ(groups[g].key, expected[g].key);
        // Also fatal: a longer item list would read past the end of the expected indexes.
        ASSERT_EQ(groups[g].items.size(), expected[g].posts.size());
        for (std::size_t i = 0; i < groups[g].items.size(); ++i) {
            // The caller's own element, not a copy.
            EXPECT_EQ(groups[g].items[i].data, &posts_[expected[g].posts[i]]);
            EXPECT_EQ(groups[g].items[i].id, mustache::type_of<ft::Post>());
        }
    }
}

TEST_F(Filters_Test, GroupByAcceptsEveryListKind) {
    const ft::Post fixed[3] = {posts_[0], posts_[1], posts_[2]};
    const std::array<ft::Post, 3> array = {posts_[0], posts_[1], posts_[2]};
    // Covers the first three posts only, so the tag keys are go and c. The rust of post 3 would
    // appear if the length of the slice were ignored.
    const std::span<const ft::Post> slice(posts_.data(), 3);
    // The list is the second alternative, so group_by has to find the active one before it sees a
    // list.
    const std::variant<std::monostate, std::vector<ft::Post>> in_union = posts_;
    // An empty list is valid input and gives an empty group list, not an error.
    const std::vector<ft::Post> empty;
    const std::string_view year = "2020";
    const std::int64_t number_year = 2020;
    // One entry holds the string "2020" and the other the integer 2020. Keys are compared by their
    // text, so both land in one group.
    const std::vector<ft::Entry> entries = {{{"year", value_of(year)}},
                                            {{"year", value_of(number_year)}}};
    struct Case {
        const char* what;
        Value input;
        std::string_view field;
        std::vector<std::string_view> keys;
    };
    const Case cases[] = {
        {"fixed array", value_of(fixed), "year", {"2020", "2021"}},
        {"std::array", value_of(array), "year", {"2020", "2021"}},
        {"slice", value_of(slice), "tag", {"go", "c"}},
        {"union holding a list", value_of(in_union), "tag", {"go", "c", "rust"}},
        {"empty list", value_of(empty), "year", {}},
        {"equal text forms of other types share a group", value_of(entries), "year", {"2020"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Filter filter{"group_by", {}};
        filter.args.push(c.field);
        // Skips the pipeline and its lookup of the op by name, so only the grouping itself is
        // tested here.
        const mustache::Pipeline_Value result = mustache::apply_group_by(c.input, filter, 0);
        ASSERT_FALSE(result.err.has_value()) << result.err->msg;
        std::vector<std::string_view> keys;
        for (const Group& group : groups_of(result.value))
            keys.push_back(group.key);
        EXPECT_EQ(keys, c.keys);
    }
}

// Reads the result through the generic lookups instead of casting to Group_List, which shows that
// groups and their items behave like caller data.
TEST_F(Filters_Test, GroupsAreRecordsTheRendererCanWalk) {
    const mustache::Pipeline_Value result =
        mustache::apply_pipeline(value_of(posts_), pipeline({{"group_by", "tag"}}), 0);
    ASSERT_FALSE(result.err.has_value());
    const mustache::List_View groups = mustache::list_elements(mustache::base_value(result.value));
    ASSERT_EQ(groups.length, 3);

    // A list view carries only an untyped pointer to its first element, so the type id has to be
    // paired with it before fields can be looked up.
    const Value first{groups.first, mustache::type_of<Group>()};
    EXPECT_EQ(mustache::any_to_string(mustache::lookup_in(first, "key").value), "go");
    const mustache::Lookup items = mustache::lookup_in(first, "items");
    ASSERT_TRUE(items.found);
    const mustache::List_View elements = mustache::list_elements(mustache::base_value(items.value));
    ASSERT_EQ(elements.length, 3);
    // The items of a group are stored as Values, hence the cast. Index 2 is the third post tagged
    // go, which is posts_[4] with the title e.
    const Value stored = static_cast<const Value*>(elements.first)[2];
    EXPECT_EQ(mustache::any_to_string(mustache::lookup_in(stored, "title").value), "e");
}

TEST_F(Filters_Test, GroupStorageLivesInScratchAndTheIndexIsReleased) {
    // Only the difference from this count is checked, so blocks made earlier do not matter.
    const std::size_t before = scratch_.live.size();
    Filter by_tag{"group_by", {}};
    by_tag.args.push("tag");
    const mustache::Pipeline_Value result = mustache::apply_group_by(value_of(posts_), by_tag, 0);
    ASSERT_FALSE(result.err.has_value());
    const Group_List& groups = groups_of(result.value);
    EXPECT_EQ(groups.get_allocator().resource(), &scratch_);
    // Three groups fit the first reservation of 8, and the item arrays, the longest with 3
    // entries, fit their 4. So no array has to grow in this first part.
    EXPECT_EQ(groups.capacity(), 8u);
    for (const Group& group : groups) {
        SCOPED_TRACE(group.key);
        EXPECT_EQ(group.items.get_allocator().resource(), &scratch_);
        EXPECT_EQ(group.items.capacity(), 4u);
    }
    // Left behind: the list record, its storage and one item array per group.
    EXPECT_EQ(scratch_.live.size() - before, 2u + 3u);

    // Five posts with one tag exceed the first item capacity of 4, so the array must have grown to
    // 8.
    std::vector<ft::Post> many(5, posts_[0]);
    EXPECT_EQ(
        groups_of(mustache::apply_group_by(value_of(many), by_tag, 0).value)[0].items.capacity(),
        8u);

    // On an error the index goes too: the groups so far and the message stay.
    many[4].tag = "";
    const std::size_t before_error = scratch_.live.size();
    EXPECT_TRUE(mustache::apply_group_by(value_of(many), by_tag, 0).err.has_value());
    // The first four posts form one group before the fifth fails: the list record and its storage,
    // one item array and the message make four blocks.
    EXPECT_EQ(scratch_.live.size() - before_error, 2u + 1u + 1u);
}

} // namespace
