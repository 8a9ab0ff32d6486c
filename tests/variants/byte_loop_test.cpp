// tmplclock-d's byte loops: the tag search one byte pair at a time, and the
// de-indentation that measures and rewrites one byte at a time (shared with
// tmplclock-c).
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "mustache/line_indent.hpp"
#include "mustache/tag_search.hpp"
#include "mustache/tokenizer.hpp"
#include "support/parse_dump.hpp"
#include "support/counting_resource.hpp"
#include "support/render_fixture.hpp"

namespace {

constexpr std::size_t NONE = std::string_view::npos;

TEST(Byte_Loop_Tag_Search, FindsTheFirstBracePairFromTheSearchPosition) {
    struct Case {
        std::string_view src;
        std::size_t from, expected;
    } cases[] = {
        {"", 0, NONE},       {"{", 0, NONE},     {"{{", 0, 0},        {"abc{", 0, NONE},
        {"abc{{", 0, 3},     {"x{y{{z}}", 0, 3}, {"{x{x{", 0, NONE},  {"{{{{a}}}}", 0, 0},
        {"{{{{a}}}}", 1, 1}, {"a{{b{{", 2, 4},   {"a{{b}}", 6, NONE}, {"}}{ {{", 2, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.src << " from " << c.from);
        EXPECT_EQ(mustache::find_tag_start(c.src, c.from), c.expected);
    }
}

TEST(Byte_Loop_Measure, SmallestIndentOfTheNonBlankLinesFirstLineWinning) {
    struct Case {
        std::vector<std::string_view> texts;
        std::size_t count;
        std::size_t text, offset; ///< where the prefix lies: texts[text] from offset
    } cases[] = {
        {{"  a\n\tb"}, 1, 0, 4},           {{" a\n\tb"}, 1, 0, 0}, {{"    a\n", "  b"}, 2, 1, 0},
        {{"  a\n \n\u3000\n\n"}, 2, 0, 0}, {{"x\n  y"}, 0, 0, 0},  {{"\t \tz"}, 3, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.texts[0]);
        mustache::Indent_Measure measure;
        for (std::string_view text : c.texts)
            mustache::measure_line_indents(text, measure);
        EXPECT_EQ(measure.count, c.count);
        EXPECT_EQ(measure.prefix.size(), c.count);
        EXPECT_EQ(measure.prefix.data(), c.texts[c.text].data() + c.offset);
    }
    for (std::string_view blank : {"", "\n", "  \n\t\n", " "}) {
        mustache::Indent_Measure measure;
        mustache::measure_line_indents(blank, measure);
        EXPECT_EQ(measure.count, NONE) << blank;
    }
}

TEST(Byte_Loop_Remove_Indent, RemovesThePrefixFromEveryLineThatBeginsWithIt) {
    struct Case {
        std::string_view text, prefix, expected;
    } cases[] = {
        {"  a\n    b\n", "  ", "a\n  b\n"},
        {" a\n\tb", " ", "a\n\tb"},
        {"  a\n   \n  b", "  ", "a\n \nb"},
        {"\t  a\n\t b\n \t c\n", "\t ", " a\nb\n \t c\n"},
        // Lines shorter than the prefix, or ending before it, stay as they are.
        {"  a\n \n", "  ", "a\n \n"},
        {"a\n ", "  ", "a\n "},
        {"\n\n", " ", "\n\n"},
        {"  \n", "  ", "\n"},
        // The prefix is taken once per line start, never inside a line.
        {"    x  y", "  ", "  x  y"},
    };
    test_support::Counting_Resource allocator;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // With a copy of the prefix, compared byte for byte, and with the
        // prefix as a view of the text where it first stands, if it does.
        const std::string copy(c.prefix);
        std::vector<std::string_view> prefixes{copy};
        if (const std::size_t at = c.text.find(c.prefix); at != NONE)
            prefixes.push_back(c.text.substr(at, c.prefix.size()));
        for (std::string_view prefix : prefixes) {
            const std::size_t live = allocator.live.size();
            EXPECT_EQ(mustache::remove_line_indent(c.text, prefix, &allocator), c.expected);
            ASSERT_EQ(allocator.live.size(), live + 1);
            EXPECT_EQ(allocator.live.back().bytes, c.text.size());
        }
    }
}

class Byte_Loop_Parse : public test_support::Scratch_Context {};

TEST_F(Byte_Loop_Parse, MixedTabsAndSpacesLoseTheLeastIndentedLinesPrefix) {
    struct Case {
        std::string_view src;
        std::string expected;
    } cases[] = {
        {"{{$b}}\n\t  a\n\t b\n \t c\n{{/b}}",
         test_support::lines({"Block \"b\" indent=\"\t \" [1] @0", "Text \" a\nb\n \t c\n\" @6"})},
        {"{{$b}}\n \ta\n\t b\n{{/b}}",
         test_support::lines({"Block \"b\" indent=\" \t\" [1] @0", "Text \"a\n\t b\n\" @6"})},
        {"  {{$b}}\n\t\tx\n\ty\n  {{/b}}\n",
         test_support::lines({"Text \"\" @0", "Block \"b\" indent=\"  \" [1] @2",
                            "Text \"\tx\ny\n\" @8", "Text \"\" @24"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.src);
        const mustache::Parse_Result result = mustache::parse(c.src, "t", &scratch_, &scratch_);
        ASSERT_FALSE(result.err) << result.err->msg;
        EXPECT_EQ(test_support::dump(result.tmpl.nodes), c.expected);
    }
}

} // namespace
