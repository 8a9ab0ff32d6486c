/*
 * Checks error reports: the message, a line with name, line number and column, and an excerpt of
 * up to two lines on either side of the position, with carets under the tag. format_error comes in
 * two forms, one given the line starts that find_line_starts returns and one that takes the source
 * alone, and both must produce the same text. context_extent supplies the line and the underlined
 * span as byte offsets. Working memory comes from the context's scratch resource, so two tests
 * install a counting one to see what happens when it refuses.
 */
#include <gtest/gtest.h>

#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

#include "mustache/diagnostic.hpp"
#include "support/counting_resource.hpp"
#include "support/dump_text.hpp"
#include "support/render_fixture.hpp"

namespace {

using mustache::context_extent;
using mustache::Extent;
using mustache::format_error;
using test_support::lines;

// Adds nothing to the base; it gives the tests their suite name and access to the inherited
// scratch_.
class Diagnostic_Test : public test_support::Scratch_Context {};

constexpr std::string_view PAGE = "<h1>{{title}}</h1>\n"
                                  "<ul>\n"
                                  "{{#posts}}\n"
                                  "  <li>{{titel}}</li>\n"
                                  "{{/posts}}\n"
                                  "</ul>\n";

TEST_F(Diagnostic_Test, UnknownKeyInPageWithoutColour) {
    EXPECT_EQ(
        format_error("page.html", PAGE, 41, false, "unknown key 'titel'", "did you mean 'title'?"),
        lines({
            "unknown key 'titel'",
            " --> page.html:4:7",
            "  |",
            "2 | <ul>",
            "3 | {{#posts}}",
            "4 |   <li>{{titel}}</li>",
            "  |       ^^^^^^^^^ did you mean 'title'?",
            "5 | {{/posts}}",
            "6 | </ul>",
            "  |",
        }));
}

TEST_F(Diagnostic_Test, ScratchThatRunsOutShortensTheText) {
    // Copies the result into a std::string before returning, because the text may lie in the
    // scratch resource and the guard ends with the call.
    const auto build = [](test_support::Counting_Resource& scratch) {
        const mustache::Context_Guard guard({std::pmr::new_delete_resource(), &scratch, {}});
        return std::string(format_error("page.html", PAGE, 41, true, "unknown key 'titel'",
                                        "did you mean 'title'?"));
    };
    test_support::Counting_Resource unlimited;
    const std::string full = build(unlimited);
    // The loop below needs at least two allocations, or it would only try the refusal of the very
    // first one.
    ASSERT_GT(unlimited.allocations, 1);
    // Refusing the first allocation, the second, ...: each time the text so far.
    for (int granted = 0; granted < unlimited.allocations; ++granted) {
        SCOPED_TRACE(granted);
        test_support::Counting_Resource scratch;
        scratch.fail_after = granted;
        const std::string text = build(scratch);
        // Exactly one refusal means that building stops at the first failure. Going on could let a
        // later, smaller piece fit and leave a gap in the middle of the text, which would then no
        // longer be a prefix of the full one.
        EXPECT_EQ(scratch.refusals, 1);
        EXPECT_TRUE(full.starts_with(text)) << text;
        EXPECT_LT(text.size(), full.size());
        if (granted == 0) {
            EXPECT_EQ(text, "");
        }
    }
}

// Escape 2 dims, 31 is red and 0 resets. The padding before the carets stands outside any colour.
// With an empty hint the line ends after the carets, without a trailing space or an empty dim
// pair.
TEST_F(Diagnostic_Test, ColourWrapsGutterCaretsAndHint) {
    struct Case {
        std::string_view hint;
        std::string caret_line;
    };
    const Case cases[] = {
        {"did you mean 'title'?",
         "\x1b[2m  | \x1b[0m      \x1b[31m^^^^^^^^^\x1b[0m \x1b[2mdid you mean 'title'?\x1b[0m"},
        {"", "\x1b[2m  | \x1b[0m      \x1b[31m^^^^^^^^^\x1b[0m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hint);
        EXPECT_EQ(format_error("page.html", PAGE, 41, true, "unknown key 'titel'", c.hint),
                  lines({
                      "unknown key 'titel'",
                      "\x1b[2m --> \x1b[0mpage.html:4:7",
                      "\x1b[2m  |\x1b[0m",
                      "\x1b[2m2 | \x1b[0m<ul>",
                      "\x1b[2m3 | \x1b[0m{{#posts}}",
                      "\x1b[2m4 | \x1b[0m  <li>{{titel}}</li>",
                      c.caret_line,
                      "\x1b[2m5 | \x1b[0m{{/posts}}",
                      "\x1b[2m6 | \x1b[0m</ul>",
                      "\x1b[2m  |\x1b[0m",
                  }));
    }
}

TEST_F(Diagnostic_Test, PositionsAndTagsUnderlined) {
    struct Case {
        const char* what;
        std::string_view source;
        std::int64_t pos;
        std::string_view hint;
        std::string expected;
    };
    const std::string ten_lines = "l1\nl2\nl3\nl4\nl5\nl6\nl7\nl8\nl9\nl10\n";
    // Positions outside the source are clamped to its ends. After a final newline the position is
    // on a line that is not shown, so carets and hint are both left out. Columns count bytes: the
    // two-byte character puts the tag at column 3. A tag over two lines gets its full length in
    // carets under its first line, 2 + 3 + 1 + 2 = 8, while a position on a later line of a tag
    // gets a single one. Inside nested braces the outer tag is underlined.
    const Case cases[] = {
        {"negative position", "a\nb\nc\nd\n", -5, "",
         lines({"m", " --> t:1:1", "  |", "1 | a", "  | ^", "2 | b", "3 | c", "  |"})},
        {"empty source", "", 0, "h", lines({"m", " --> t:1:1", "  |", "1 | ", "  | ^ h", "  |"})},
        {"end of a source with a final newline", "a\nb\n", 4, "h",
         lines({"m", " --> t:3:1", "  |", "1 | a", "2 | b", "  |"})},
        {"past the end without a final newline", "a\nb", 9, "",
         lines({"m", " --> t:2:2", "  |", "1 | a", "2 | b", "  | ^", "  |"})},
        {"middle of a tag", "x {{name}} y", 5, "",
         lines({"m", " --> t:1:6", "  |", "1 | x {{name}} y", "  |   ^^^^^^^^", "  |"})},
        {"triple mustache", "{{{name}}}", 0, "",
         lines({"m", " --> t:1:1", "  |", "1 | {{{name}}}", "  | ^^^^^^^^^", "  |"})},
        {"nested braces", "{{a {{b}} c}}!", 6, "",
         lines({"m", " --> t:1:7", "  |", "1 | {{a {{b}} c}}!", "  | ^^^^^^^^^^^^^", "  |"})},
        {"tag over two lines", "a {{foo\n}} b", 2, "",
         lines({"m", " --> t:1:3", "  |", "1 | a {{foo", "  |   ^^^^^^^^", "2 | }} b", "  |"})},
        {"tag opened on an earlier line", "{{a\nb}}", 4, "",
         lines({"m", " --> t:2:1", "  |", "1 | {{a", "2 | b}}", "  | ^", "  |"})},
        {"unclosed tag", "ab {{x", 3, "",
         lines({"m", " --> t:1:4", "  |", "1 | ab {{x", "  |    ^^", "  |"})},
        {"plain text", "hello", 1, "",
         lines({"m", " --> t:1:2", "  |", "1 | hello", "  |  ^", "  |"})},
        {"tab before the tag", "\t{{x}}", 1, "",
         lines({"m", " --> t:1:2", "  |", "1 | \t{{x}}", "  |  ^^^^^", "  |"})},
        {"multi-byte character before the tag", "\xc3\xa9{{x}}", 2, "",
         lines({"m", " --> t:1:3", "  |", "1 | \xc3\xa9{{x}}", "  |   ^^^^^", "  |"})},
        {"carriage return kept in the line", "a\r\nb", 3, "",
         lines({"m", " --> t:2:1", "  |", "1 | a\r", "2 | b", "  | ^", "  |"})},
        {"window crossing a digit boundary", ten_lines, 21, "",
         lines({"m", "  --> t:8:1", "   |", " 6 | l6", " 7 | l7", " 8 | l8", "   | ^", " 9 | l9",
                "10 | l10", "   |"})},
        {"window clipped at the first line", ten_lines, 3, "",
         lines({"m", " --> t:2:1", "  |", "1 | l1", "2 | l2", "  | ^", "3 | l3", "4 | l4", "  |"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(format_error("t", c.source, c.pos, false, "m", c.hint), c.expected);
    }
}

TEST_F(Diagnostic_Test, LineStartsFoundOnceServeEveryPosition) {
    // Each source's line starts are found once and serve its positions in any
    // order; the text found anew for each position must be the same.
    struct Position {
        std::int64_t pos;
        std::string expected;
    };
    struct Source {
        const char* what;
        std::string_view source;
        std::vector<Position> positions;
    };
    const Source sources[] = {
        {"seven lines",
         "{{a}}\nl2\nl3\nl4 {{b}}\nl5\nl6\nx {{c}}\n",
         {
             {15, lines({"m", " --> t:4:4", "  |", "2 | l2", "3 | l3", "4 | l4 {{b}}",
                         "  |    ^^^^^ h", "5 | l5", "6 | l6", "  |"})},
             {0, lines({"m", " --> t:1:1", "  |", "1 | {{a}}", "  | ^^^^^ h", "2 | l2", "3 | l3",
                        "  |"})},
             {29, lines({"m", " --> t:7:3", "  |", "5 | l5", "6 | l6", "7 | x {{c}}",
                         "  |   ^^^^^ h", "  |"})},
             {99, lines({"m", " --> t:8:1", "  |", "6 | l6", "7 | x {{c}}", "  |"})},
             {16, lines({"m", " --> t:4:5", "  |", "2 | l2", "3 | l3", "4 | l4 {{b}}",
                         "  |    ^^^^^ h", "5 | l5", "6 | l6", "  |"})},
         }},
        {"no final newline",
         "ab\n{{x}}",
         {
             {50, lines({"m", " --> t:2:6", "  |", "1 | ab", "2 | {{x}}", "  | ^^^^^ h", "  |"})},
             {3, lines({"m", " --> t:2:1", "  |", "1 | ab", "2 | {{x}}", "  | ^^^^^ h", "  |"})},
             {2, lines({"m", " --> t:1:3", "  |", "1 | ab", "  |   ^ h", "2 | {{x}}", "  |"})},
         }},
        {"empty source",
         "",
         {
             {0, lines({"m", " --> t:1:1", "  |", "1 | ", "  | ^ h", "  |"})},
             {5, lines({"m", " --> t:1:1", "  |", "1 | ", "  | ^ h", "  |"})},
         }},
    };
    for (const Source& s : sources) {
        SCOPED_TRACE(s.what);
        // Found once per source, outside the loop over positions, and handed unchanged to each
        // call below.
        const std::pmr::vector<std::int64_t> starts =
            mustache::find_line_starts(s.source, &scratch_);
        for (const Position& p : s.positions) {
            SCOPED_TRACE(p.pos);
            EXPECT_EQ(format_error("t", s.source, starts, p.pos, false, "m", "h"), p.expected);
            EXPECT_EQ(format_error("t", s.source, p.pos, false, "m", "h"), p.expected);
        }
    }
}

// Without line starts there is no report at all, not even the message. Failure shows as an empty
// vector or an empty text.
TEST_F(Diagnostic_Test, NoRoomForTheLineStartsLeavesTheTextEmpty) {
    test_support::Counting_Resource scratch;
    scratch.fail_after = 0;
    const mustache::Context_Guard guard({std::pmr::new_delete_resource(), &scratch, {}});
    EXPECT_TRUE(mustache::find_line_starts("a\nb", &scratch).empty());
    EXPECT_EQ(format_error("t", "a\nb", {}, 2, false, "m", "h"), "");
    EXPECT_EQ(format_error("t", "a\nb", 2, false, "m", "h"), "");
    // One refusal is for find_line_starts and one for the form that finds the starts itself. The
    // call with an empty list in between must return without asking for memory.
    EXPECT_EQ(scratch.refusals, 2);
}

// Offsets are half-open, so in the second-last case the space between two tags is the span 5 to 6
// and belongs to neither. Past the end of an unfinished line the span falls back to the last byte:
// 2 to 3 for position 9. An empty source gives -1 for both starts, and a negative position gives
// an empty span at 0.
TEST_F(Diagnostic_Test, ExtentOfEdgePositions) {
    struct Case {
        std::string_view source;
        std::int64_t pos;
        Extent expected;
    };
    const Case cases[] = {
        {"ab", -1, {0, 0, 0}},          {"", 0, {-1, -1, 0}},       {"", 7, {-1, -1, 0}},
        {"a\nb", 9, {2, 2, 3}},         {"a\n{{x}}", 4, {2, 2, 7}}, {"{{x}} {{y}}", 5, {0, 5, 6}},
        {"{{x}} {{y}}", 8, {0, 6, 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.source << "\" at " << c.pos);
        // context_extent works on line starts found beforehand, so they are made here from the
        // scratch resource that the fixture's context provides.
        const auto starts = mustache::find_line_starts(c.source, mustache::context().temp_allocator);
        const Extent e = context_extent(c.source, starts, c.pos);
        EXPECT_EQ(e.line_start, c.expected.line_start);
        EXPECT_EQ(e.span_start, c.expected.span_start);
        EXPECT_EQ(e.span_end, c.expected.span_end);
    }
}

} // namespace
