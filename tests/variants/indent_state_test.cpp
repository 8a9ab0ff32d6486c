// tmplclock-b's renderer: included templates are indented as their output is written.
#include <gtest/gtest.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "mustache/mustache.hpp"
#include "support/counting_resource.hpp"
#include "support/hostile_pieces.hpp"
#include "support/render_fixture.hpp"
#include "variants/indent_state/indent_state.hpp"

namespace {

using mustache::Value;
using mustache::value_of;
using Map = std::unordered_map<std::string_view, Value>;

class Indent_State_Render : public test_support::Render_Fixture {};

} // namespace

TEST_F(Indent_State_Render, IndentationFollowsOutputLines) {
    add_partial("empty", "");
    add_partial("items", "{{#items}}{{.}}\n{{/items}}");
    add_partial("p1", "x\n  {{>p2}}\ny\n");
    add_partial("p2", "z\n");
    add_partial("inline_start", "x\n{{>z}}!\n");
    add_partial("z", "z");
    add_partial("base", "a\n  {{$b}}\n  x\n  {{/b}}\nc\n");
    add_partial("unknown", "x\n{{missing}}y\n");
    add_partial("plain", "a\n  {{$b}}\n    q\n  {{/b}}\n");
    const std::string_view a = "a", b = "b";
    const std::vector<Value> items{value_of(a), value_of(b)};
    const Map data{{"items", value_of(items)}};
    struct Case {
        std::string_view src, expected;
    } cases[] = {
        {"  {{>empty}}\n", "  "},
        {"  {{>items}}\n", "  a\n  b\n"},
        {"  {{>p1}}\n", "  x\n  z\ny\n"},
        {"  {{>inline_start}}\n", "  x\nz!\n"},
        {"  {{<base}}{{/base}}\n", "  a\n  x\n  c\n"},
        // The tag takes the pending indentation although it writes nothing.
        {"  {{>unknown}}\n", "  x\n  y\n"},
        // Without indentation the output is the main renderer's.
        {"{{>plain}}", "a\n  q\n"},
        {"<{{>p1}}>", "<x\n  z\ny\n>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.src);
        EXPECT_EQ(render_ok(c.src, value_of(data)), c.expected);
    }
}

TEST(Indent_State_Write, WritesTheIndentOnlyBeforeWrittenLines) {
    struct Case {
        std::string_view text;
        bool at_line_start;
        std::string_view expected;
        bool after;
    } cases[] = {
        {"a\nb", false, "a\n  b", false},
        {"a\n", true, "  a\n", true},
        {"a\n\nb", true, "  a\n  \n  b", false},
        {"", true, "", true},
        {"", false, "", false},
    };
    std::pmr::monotonic_buffer_resource arena;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        mustache::String_Builder sb(&arena);
        bool flag = c.at_line_start;
        mustache::write_indented(sb, "  ", c.text, flag);
        EXPECT_EQ(sb.view(), c.expected);
        EXPECT_EQ(flag, c.after);
    }
}

// A long text at a line start takes the room of its indented lines in one
// block: 4096 bytes in 2048 lines, with or without a final line feed, fill
// 8192 bytes exactly.
TEST(Indent_State_Write, LongTextTakesOneBlockOfItsSize) {
    for (const std::string_view last_line : {"a\n", "ab"}) {
        const std::string text = test_support::repeat("a\n", 2047) + std::string(last_line);
        test_support::Counting_Resource memory;
        mustache::String_Builder sb(&memory);
        bool flag = true;
        mustache::write_indented(sb, "  ", text, flag);
        EXPECT_EQ(sb.size(), 8192u) << last_line;
        ASSERT_EQ(memory.history.size(), 1u) << last_line;
        EXPECT_EQ(memory.history[0].bytes, 8192u) << last_line;
    }
}
