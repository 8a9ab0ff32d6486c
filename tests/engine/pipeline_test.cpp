/*
 * Checks how parse_pipeline splits an expression at its bars into a key and a list of filters. One
 * table holds expressions that parse and another those that fail, and dump_filters turns the
 * stored list into one string, so a single comparison covers ops, arguments and their order. The
 * other tests fix what callers rely on around the result: what happens to a list that already
 * holds filters, whose memory the texts point into, and which memory resource is used.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "mustache/pipeline.hpp"
#include "mustache/node.hpp"
#include "support/counting_resource.hpp"
#include "support/render_fixture.hpp"

namespace {

using mustache::Filter;
using mustache::Inline_List;
using mustache::MAX_FILTERS;
using mustache::parse_pipeline;

// "op arg arg; op; ..." for the stored filters.
std::string dump_filters(const Inline_List<Filter, MAX_FILTERS>& filters) {
    std::string out;
    for (const Filter& f : filters) {
        if (!out.empty()) out += "; ";
        out += f.op;
        for (std::string_view arg : f.args)
            out += " " + std::string(arg);
    }
    return out;
}

// Builds the key "a" followed by n filters, so bars(2) is "a | f | f". With the limit at 8,
// bars(8) is the longest that parses and bars(9) the first that fails.
std::string bars(int n) {
    std::string expr = "a";
    for (int i = 0; i < n; ++i)
        expr += " | f";
    return expr;
}

class Pipeline_Test : public test_support::Scratch_Context {};

TEST_F(Pipeline_Test, SplitsKeyAndFilters) {
    struct Case {
        std::string expr;
        std::string_view key;
        std::string filters;
    };
    // A blank expression, even a lone no-break space, gives an empty key and no error; a missing
    // key is a fault only once there is a bar. The bytes \xff and \xfe are not valid UTF-8 and
    // must come through unchanged.
    const Case cases[] = {
        {"a", "a", ""},
        {"  a.b  ", "a.b", ""},
        {"", "", ""},
        {"\u00a0", "", ""},
        {"items | group_by year", "items", "group_by year"},
        {"a|b|c", "a", "b; c"},
        {"a | b c d", "a", "b c d"},
        {"a |  b\t\tc \n d  ", "a", "b c d"},
        {"a | format \"%Y-%m\"", "a", "format \"%Y-%m\""},
        {"a | unknown", "a", "unknown"},
        // Separators inside a filter include invisible format characters.
        {"a | b\u200bc\u200ed\ufeff", "a", "b c d"},
        {"a | b\u2003c\u00a0d", "a", "b c d"},
        {"a | \xff \xfe", "a", "\xff \xfe"},
        {bars(8), "a", "f; f; f; f; f; f; f; f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "expr: " << c.expr);
        Inline_List<Filter, MAX_FILTERS> filters;
        const mustache::Pipeline_Result result = parse_pipeline(c.expr, filters, 5);
        EXPECT_FALSE(result.err);
        EXPECT_EQ(result.key, c.key);
        EXPECT_EQ(dump_filters(filters), c.filters);
    }
}

TEST_F(Pipeline_Test, ReportsTheFirstFaultAtTheTagPosition) {
    struct Case {
        std::string expr;
        std::string_view msg;
    };
    // Overlapping faults show the order of the checks: nine bars alone have no key and only empty
    // filters, yet the count is reported. Arguments are counted to the end of the filter, so "b c
    // d e f g" reports 5, not the 3 that already breaks the limit.
    const Case cases[] = {
        {bars(9), "pipe expression has 9 filters, max is 8"},
        {"|||||||||", "pipe expression has 9 filters, max is 8"},
        {"| a", "pipe expression missing key"},
        {" \t | a", "pipe expression missing key"},
        {"a |", "empty filter"},
        {"a |   ", "empty filter"},
        {"a || b", "empty filter"},
        {"a | b |\u3000| c", "empty filter"},
        {"a | \u200b", "filter missing op name"},
        {"a | \ufeff\u200e\u200f", "filter missing op name"},
        {"a | b c d e", "filter 'b' has 3 args, max is 2"},
        {"a | ok | b c d e f g", "filter 'b' has 5 args, max is 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "expr: " << c.expr);
        Inline_List<Filter, MAX_FILTERS> filters;
        const mustache::Pipeline_Result result = parse_pipeline(c.expr, filters, 42);
        ASSERT_TRUE(result.err);
        EXPECT_EQ(result.err->msg, c.msg);
        EXPECT_EQ(result.err->pos, 42);
        EXPECT_EQ(result.err->kind, mustache::Error_Kind::Syntax);
        EXPECT_EQ(result.key, "");
    }
}

TEST_F(Pipeline_Test, ExpressionWithoutBarLeavesTheFilterListAlone) {
    Inline_List<Filter, MAX_FILTERS> filters;
    filters.push(Filter{"kept", {}});
    EXPECT_EQ(parse_pipeline(" key ", filters, 0).key, "key");
    EXPECT_EQ(dump_filters(filters), "kept");
}

TEST_F(Pipeline_Test, FilterTextsAreViewsOfTheExpression) {
    const std::string expr = "list | group_by year";
    Inline_List<Filter, MAX_FILTERS> filters;
    const mustache::Pipeline_Result result = parse_pipeline(expr, filters, 0);
    // Compares addresses, not text: the op starts at offset 7 of the expression and its argument
    // at 16. The expression must therefore outlive the filters.
    EXPECT_EQ(result.key.data(), expr.data());
    EXPECT_EQ(filters[0].op.data(), expr.data() + 7);
    EXPECT_EQ(filters[0].args[0].data(), expr.data() + 16);
}

TEST(Pipeline_Memory, OnlyThePartsListIsAllocatedAndMessagesStayInScratch) {
    test_support::Counting_Resource heap;
    test_support::Counting_Resource scratch;
    const mustache::Context_Guard guard({&heap, &scratch, {}});
    Inline_List<Filter, MAX_FILTERS> filters;

    EXPECT_FALSE(parse_pipeline("a | b c | d", filters, 0).err);
    EXPECT_EQ(heap.allocations, 0);    // words are counted on the stack
    EXPECT_GT(scratch.allocations, 0); // parts list
    EXPECT_EQ(heap.live_bytes(), 0u);
    EXPECT_EQ(scratch.live_bytes(), 0u);

    Inline_List<Filter, MAX_FILTERS> more;
    const mustache::Pipeline_Result failed = parse_pipeline("a | b c d e", more, 0);
    ASSERT_TRUE(failed.err);
    EXPECT_EQ(heap.live_bytes(), 0u);
    // The message is a view into scratch memory, so it can be read only while that resource lives.
    EXPECT_TRUE(scratch.owns(failed.err->msg.data()));
}

} // namespace
