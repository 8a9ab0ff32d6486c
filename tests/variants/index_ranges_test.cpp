// tmplclock-c's engine: subtrees recorded and read as index ranges of the
// template's node array.
#include <gtest/gtest.h>

#include <memory_resource>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "mustache/node.hpp"
#include "support/dump_text.hpp"
#include "support/render_fixture.hpp"
#include "variants/index_ranges/index_ranges.hpp"

namespace {

using mustache::Node;
using mustache::Node_Kind;
using mustache::Value;
using mustache::value_of;
using Map = std::unordered_map<std::string_view, Value>;
using test_support::kind_name;
using test_support::lines;

// One line per node: kind, "text" or key, indent, (children_start, children_count), raw body, @pos.
std::string dump(const mustache::Node_Array& nodes) {
    std::string out;
    for (std::int64_t i = 0; i < nodes.length; ++i) {
        const Node& n = nodes.data[i];
        out += kind_name(n.kind);
        out += " \"" + std::string(n.kind == Node_Kind::Text ? n.text : n.key) + "\"";
        if (!n.indent.empty()) out += " indent=\"" + std::string(n.indent) + "\"";
        // Leaf nodes print (-1, 0) because no range is recorded for them. An empty container has
        // the same count but a real start, so the two stay distinct in the expected text.
        out +=
            " (" + std::to_string(n.children_start) + ", " + std::to_string(n.children_count) + ")";
        // In the cases below only a non-empty {{#...}} section shows a raw body; inverted
        // sections, blocks and parents print none.
        if (!n.raw_body.empty()) out += " raw=\"" + std::string(n.raw_body) + "\"";
        out += " @" + std::to_string(n.pos) + "\n";
    }
    return out;
}

class Index_Range_Parse : public test_support::Scratch_Context {
  protected:
    std::string nodes_of(std::string_view src) {
        const mustache::Parse_Result result = mustache::parse(src, "t", &scratch_, &scratch_);
        // gtest evaluates the streamed message only when the check fails, so err is not
        // dereferenced after a successful parse.
        EXPECT_FALSE(result.err) << result.err->msg;
        return dump(result.tmpl.nodes);
    }
};

// The count covers all descendants, not just direct children. In "{{#a}}{{#b}}y{{/b}}z{{/a}}"
// section "a" is node 0 with range (1, 3), which takes in "b", its text "y" and the text "z";
// start + count = 4 is the array's length, so "a" has no next sibling.
TEST_F(Index_Range_Parse, ContainersRecordTheirSubtreeAsARange) {
    struct Case {
        std::string_view src;
        std::string expected;
    } cases[] = {
        // The next sibling of "a" is at 1 + 1 + 2 = 3.
        {"{{#a}}x{{$b}}{{/b}}{{/a}}{{>p}}",
         lines({"Section \"a\" (1, 2) raw=\"x{{$b}}{{/b}}\" @0", "Text \"x\" (-1, 0) @6",
                "Block \"b\" (3, 0) @7", "Partial \"p\" (-1, 0) @25"})},
        {"{{#a}}{{#b}}y{{/b}}z{{/a}}", lines({"Section \"a\" (1, 3) raw=\"{{#b}}y{{/b}}z\" @0",
                                              "Section \"b\" (2, 1) raw=\"y\" @6",
                                              "Text \"y\" (-1, 0) @12", "Text \"z\" (-1, 0) @19"})},
        // An empty container at the end starts its range at the array's length.
        {"{{#s}}{{/s}}", lines({"Section \"s\" (1, 0) @0"})},
        {"x{{<p}}{{/p}}", lines({"Text \"x\" (-1, 0) @0", "Parent \"p\" (2, 0) @1"})},
        {"a{{^i}}{{&v}}{{/i}}{{<p}}{{$x}}{{{u}}}{{/x}}{{/p}}",
         lines({"Text \"a\" (-1, 0) @0", "Inverted \"i\" (2, 1) @1", "Unescaped \"v\" (-1, 0) @7",
                "Parent \"p\" (4, 2) @19", "Block \"x\" (5, 1) @25",
                "Unescaped \"u\" (-1, 0) @31"})},
        {"{{<p}}\n  {{$b}}\n  {{/b}}\n{{/p}}{{v}}",
         lines({"Parent \"p\" (1, 4) @0", "Text \"\" (-1, 0) @6",
                "Block \"b\" indent=\"  \" (3, 1) @9", "Text \"\" (-1, 0) @15",
                "Text \"\" (-1, 0) @24", "Variable \"v\" (-1, 0) @31"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.src);
        EXPECT_EQ(nodes_of(c.src), c.expected);
    }
}

// An unclosed section is reported at its opening tag, even after an inner section has closed
// properly, while a mismatched close is reported at the closing tag: offset 6 in "{{#a}}{{/b}}". A
// lone "{" is ordinary text, so "a{b{{x}}" gives the text "a{b" and a variable at offset 3.
TEST_F(Index_Range_Parse, TagSearchAndErrorsAreThoseOfTheMainParser) {
    struct Case {
        std::string_view src;
        std::string expected; ///< the node dump, or "error <msg> @<pos>"
    } cases[] = {
        {"a{b{{x}}", lines({"Text \"a{b\" (-1, 0) @0", "Variable \"x\" (-1, 0) @3"})},
        {"x{", lines({"Text \"x{\" (-1, 0) @0"})},
        {"{{{x}}}", lines({"Unescaped \"x\" (-1, 0) @0"})},
        {"ab{{", "error unclosed tag '{{' @2"},
        {"{{{x}}", "error unclosed triple mustache '{{{' @0"},
        {"{{#a}}", "error unclosed section '{{#a}}' @0"},
        {"{{#a}}{{#b}}{{/b}}", "error unclosed section '{{#a}}' @0"},
        {"{{#a}}{{/b}}", "error expected {{/a}}, got {{/b}} @6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.src);
        const mustache::Parse_Result result = mustache::parse(c.src, "t", &scratch_, &scratch_);
        if (!result.err) {
            EXPECT_EQ(dump(result.tmpl.nodes), c.expected);
            continue;
        }
        EXPECT_EQ("error " + std::string(result.err->msg) + " @" + std::to_string(result.err->pos),
                  c.expected);
        EXPECT_EQ(result.err->kind, mustache::Error_Kind::Syntax);
        // A failed parse must hand back no nodes at all, not the ones read before the error.
        EXPECT_EQ(result.tmpl.nodes.data, nullptr);
        EXPECT_EQ(result.tmpl.nodes.length, 0);
    }
}

// Only a block's direct texts lose its prefix. With the section nested in "b", the lines "a" and
// "d" lose two spaces while "c" keeps its four, and so does the section's raw body. Positions stay
// source offsets: "d" is still at 30 although the text before it became shorter. In the last case
// "y" loses all six spaces, yet block "i" keeps as its indent the two spaces in front of its own
// tag.
TEST_F(Index_Range_Parse, BlockBodiesLoseTheirCommonIndentationThroughRanges) {
    struct Case {
        std::string_view src;
        std::string expected;
    } cases[] = {
        {"{{$b}}\n  a\n    b\n{{/b}}",
         lines({"Block \"b\" indent=\"  \" (1, 1) @0", "Text \"a\n  b\n\" (-1, 0) @6"})},
        // Equal counts: the first line gives the prefix.
        {"{{$b}}\n a\n\tb{{/b}}",
         lines({"Block \"b\" indent=\" \" (1, 1) @0", "Text \"a\n\tb\" (-1, 0) @6"})},
        // A blank line does not count for the minimum but loses the prefix.
        {"{{$b}}\n  a\n   \n  b{{/b}}",
         lines({"Block \"b\" indent=\"  \" (1, 1) @0", "Text \"a\n \nb\" (-1, 0) @6"})},
        // Tabs and spaces: only lines that begin with the least line's bytes lose them.
        {"{{$b}}\n\t  a\n\t b\n \t c\n{{/b}}",
         lines({"Block \"b\" indent=\"\t \" (1, 1) @0", "Text \" a\nb\n \t c\n\" (-1, 0) @6"})},
        {"{{$x}}{{/x}}", lines({"Block \"x\" (1, 0) @0"})},
        // The direct texts either side of a nested section, found by stepping over it.
        {"{{$b}}\n  a\n{{#s}}\n    c\n{{/s}}\n  d\n{{/b}}",
         lines({"Block \"b\" indent=\"  \" (1, 4) @0", "Text \"a\n\" (-1, 0) @6",
                "Section \"s\" (3, 1) raw=\"\n    c\n\" @11", "Text \"    c\n\" (-1, 0) @17",
                "Text \"d\n\" (-1, 0) @30"})},
        // Blocks under sections and parents, inner blocks before outer ones.
        {"{{<p}}{{#s}}{{$o}}\n    x\n  {{$i}}\n      y\n  {{/i}}\n{{/o}}{{/s}}{{/p}}",
         lines({"Parent \"p\" (1, 6) @0",
                "Section \"s\" (2, 5) raw=\"{{$o}}\n    x\n  {{$i}}\n  "
                "    y\n  {{/i}}\n{{/o}}\" @6",
                "Block \"o\" indent=\"    \" (3, 4) @12", "Text \"x\n\" (-1, 0) @18",
                "Block \"i\" indent=\"  \" (5, 1) @27", "Text \"y\n\" (-1, 0) @33",
                "Text \"\" (-1, 0) @50"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.src);
        EXPECT_EQ(nodes_of(c.src), c.expected);
    }
}

struct Range_Item {
    std::string_view name;
};

} // namespace

// Expanded at global scope, which is why the unnamed namespace is closed before it and reopened
// after it. It is what lets {{name}} find the field of a list item.
MUSTACHE_RECORD(Range_Item, name)

namespace {

// The returned text is itself a template that is parsed and rendered against the current data, so
// it may name "items". The view refers to a string literal and stays valid after the return.
std::string_view items_section() {
    return "{{#items}}<{{name}}>{{/items}}";
}
// Ignores the section's body. As "yes" is true, the first section gives "[", the inverted one
// gives nothing and the last text gives "]", so the result is "[]".
std::string_view yes_section(std::string_view) {
    return "{{#yes}}[{{/yes}}{{^yes}}no{{/yes}}]";
}

class Index_Range_Render : public test_support::Render_Fixture {
  protected:
    Index_Range_Render() {
        // The never-rendered section moves the later nodes on: it is node 0, its variables are
        // nodes 1 to 4, the text "<" is node 5 and block "body" is node 6. The override tests
        // depend on these indices, so changing this text can leave them passing without proving
        // anything. The empty "tail" block is the last node and starts its range at the array's
        // length.
        add_partial("base", "{{#never}}{{a}}{{b}}{{c}}{{d}}{{/never}}<{{$body}}default{{/body}}>"
                            "{{$tail}}{{/tail}}");
        add_partial("frame", "({{$inner}}frame{{/inner}})");
        add_partial("middle", "{{<base}}{{$body}}middle{{$inner}}{{/inner}}{{/body}}{{/base}}");
        add_partial("empty_end", "e{{#never}}{{/never}}");
    }

    std::string render(std::string_view src) { return render_ok(src, value_of(data)); }

    // These four members must stay above "data": members are initialised in declaration order, and
    // the initialiser of "data" reads them.
    const std::vector<Range_Item> items{{"a"}, {"b"}};
    const bool yes = true;
    const mustache::Interp_Lambda_String lambda = items_section;
    const mustache::Section_Lambda_String section_lambda = yes_section;
    const Map data{{"items", value_of(items)},
                   {"yes", value_of(yes)},
                   {"lambda", value_of(lambda)},
                   {"section_lambda", value_of(section_lambda)}};
};

// An empty range that starts exactly at the array's length is valid and must not be taken for a
// defect. In "x{{#yes}}{{/yes}}" the section is node 1 of 2 and has the range (2, 0).
TEST_F(Index_Range_Render, EmptyContainersAtTheEndRenderTheirEmptyBody) {
    struct Case {
        std::string_view src, expected;
    } cases[] = {
        {"x{{#yes}}{{/yes}}", "x"},
        {"x{{^never}}{{/never}}", "x"},
        {"x{{$b}}{{/b}}", "x"},
        {"x{{<base}}{{/base}}", "x<default>"},
        {"{{#items}}{{/items}}", ""},
        {"{{>empty_end}}", "e"},
        {"{{<base}}{{$tail}}{{/tail}}{{/base}}", "<default>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.src);
        EXPECT_EQ(render(c.src), c.expected);
    }
}

// In the first case the override's body is nodes 2 to 5 of the page: the section, "[", the name
// and "]". The same indices in "base" hold b, c, d and the text "<", so a cut from the wrong array
// changes the output. "<middleab>" needs three arrays in one render: "base" gives the brackets,
// "middle" the body and the page the inner block.
TEST_F(Index_Range_Render, OverridesAreCutFromTheirOwnTemplatesArray) {
    // At the indices of each override body, "base" holds its never-rendered
    // variables and its own blocks, which would show up if the range were cut
    // from the array being rendered.
    struct Case {
        std::string_view src, expected;
    } cases[] = {
        {"{{<base}}{{$body}}{{#items}}[{{name}}]{{/items}}{{/body}}{{/base}}", "<[a][b]>"},
        {"{{<base}}{{$body}}{{^never}}{{$x}}X{{/x}}{{/never}}{{/body}}{{/base}}", "<X>"},
        {"{{<base}}{{$body}}{{<frame}}{{$inner}}{{#yes}}in{{/yes}}{{/inner}}{{/frame}}{{/body}}"
         "{{/base}}",
         "<(in)>"},
        {"{{<base}}{{$tail}}{{#items}}{{name}}{{/items}}{{/tail}}{{/base}}", "<default>ab"},
        // Through an intermediate parent: the outer override comes from this page's array.
        {"{{<middle}}{{$body}}{{#yes}}outer{{/yes}}{{/body}}{{/middle}}", "<outer>"},
        {"{{<middle}}{{$inner}}{{#items}}{{name}}{{/items}}{{/inner}}{{/middle}}", "<middleab>"},
        {"  {{<base}}\n  {{$body}}\n  {{#items}}\n  {{name}}\n  {{/items}}\n  {{/body}}\n  "
         "{{/base}}\n",
         "  <  a\n  b\n>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.src);
        EXPECT_EQ(render(c.src), c.expected);
    }
}

// The lambda's text parses to four nodes, with its section at (1, 3). The page "{{&lambda}}" has a
// single node, so applying that range to the page's array would fall outside it.
TEST_F(Index_Range_Render, LambdaOutputRendersItsSectionsFromItsOwnNodes) {
    struct Case {
        std::string_view src, expected;
    } cases[] = {
        {"{{&lambda}}", "<a><b>"},
        {"{{#yes}}{{#items}}{{&lambda}}{{/items}}{{/yes}}", "<a><b><a><b>"},
        {"{{#section_lambda}}ignored{{/section_lambda}}", "[]"},
        {"{{<base}}{{$body}}{{&lambda}}{{/body}}{{/base}}", "<<a><b>>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.src);
        EXPECT_EQ(render(c.src), c.expected);
    }
}

// A range outside its array is a defect of the engine: the program stops with
// a message, whatever reads the range. De-indentation reads only non-empty ranges.
TEST(Index_Range_Defect, ARangeOutsideTheArrayStopsTheProgram) {
    // The threadsafe style runs the test binary again for each death check instead of only
    // forking, so the setup before the check is repeated in the child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* name;
        Node_Kind kind;
        std::int64_t start, count;
        // Matched as a regular expression, hence the escaped plus signs.
        const char* message;
        // True when the count is not zero, negative counts included; an empty range is passed over
        // whatever its start is.
        bool deindent_reads;
    } cases[] = {
        {"section past the end", Node_Kind::Section, 1, 2,
         "node range 1\\+2 outside a node array of 2", true},
        {"block past the end", Node_Kind::Block, 1, 2, "node range 1\\+2 outside a node array of 2",
         true},
        {"unwritten range", Node_Kind::Inverted, -1, 0,
         "node range -1\\+0 outside a node array of 2", false},
        {"start past the end", Node_Kind::Block, 3, 0, "node range 3\\+0 outside a node array of 2",
         false},
        {"negative count", Node_Kind::Parent, 1, -1, "node range 1\\+-1 outside a node array of 2",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::pmr::monotonic_buffer_resource scratch;
        const mustache::Context_Guard guard({std::pmr::new_delete_resource(), &scratch, {}});
        // Node 0 is the container under test and node 1 the only node it could hold, so (1, 1)
        // would be the largest valid range and (1, 2) ends one past the array.
        Node nodes[2];
        nodes[0].kind = c.kind;
        // The one key serves every kind: it is looked up in the data by the sections and among the
        // partials by the parent.
        nodes[0].key = "p";
        nodes[0].children_start = c.start;
        nodes[0].children_count = c.count;
        nodes[1].text = "  t";
        const mustache::Template tmpl{{nodes, 2, 2, nullptr}, "src", "hand-built"};
        // An inverted section enters its body only for a false value; the other kinds get true,
        // which a section needs. Otherwise the range would not be read and nothing would stop.
        const bool truthy = c.kind != Node_Kind::Inverted;
        const Map data{{"p", value_of(truthy)}};
        mustache::Partials partials(&scratch);
        partials.emplace("p", tmpl);
        const std::string message = std::string("internal error: ") + c.message;
        EXPECT_DEATH(mustache::render(tmpl, value_of(data), partials, &scratch), message);
        if (c.deindent_reads) {
            EXPECT_DEATH(mustache::deindent_blocks(nodes, 0, 2, &scratch), message);
        } else {
            // Runs in this process, so it has to return normally. The text keeping its two spaces
            // shows that it was not taken for part of the block's body.
            mustache::deindent_blocks(nodes, 0, 2, &scratch);
            EXPECT_EQ(nodes[1].text, "  t");
        }
    }
}

} // namespace
