/*
 * Renders short templates against data built in each test and compares the output, the error or
 * the logged warnings. Most tests are tables of cases: partials are added first, a map of values
 * serves as the root of the lookups, and each source then goes through the fixture's render
 * helpers. The partials and the log belong to the fixture and are shared by the cases of one test,
 * so a test that counts warnings per case has to clear the log itself. Two tests go below that
 * level, calling render_nodes and write_indented directly to see the context stack and the raw
 * indentation.
 */
#include <gtest/gtest.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "mustache/mustache.hpp"
#include "mustache/renderer.hpp"
#include "mustache/write_indented.hpp"
#include "support/render_fixture.hpp"

namespace {

using mustache::Value;
using mustache::value_of;
using Map = std::unordered_map<std::string_view, Value>;
using List = std::vector<Value>;

struct Item {
    std::string_view name;
    std::int64_t count;
};

// Has one string of each owning type, so that both are covered as record fields.
struct Person {
    std::string name;
    std::pmr::string nick;
};

class Render : public test_support::Render_Fixture {};

} // namespace

// Lists the fields that templates can look up by name: inside a section over Items, {{name}} and
// {{count}} resolve to the members of the current element.
MUSTACHE_RECORD(Item, name, count)
MUSTACHE_RECORD(Person, name, nick)

TEST_F(Render, TagsAndEscaping) {
    // Holds both kinds of quote because they differ: the double quote is escaped to &quot; while
    // the single quote is written as it is.
    const std::string_view name = "A&B <\"x\"> 'y'";
    const std::int64_t n = 42;
    const bool yes = true;
    const Map data{{"name", value_of(name)}, {"n", value_of(n)}, {"yes", value_of(yes)}};
    struct Case {
        std::string_view src, expected;
    } cases[] = {
        {"", ""},
        {"plain text", "plain text"},
        {"{{name}}", "A&amp;B &lt;&quot;x&quot;&gt; 'y'"},
        {"{{&name}}", "A&B <\"x\"> 'y'"},
        {"{{{name}}}", "A&B <\"x\"> 'y'"},
        {"[{{n}}|{{yes}}]", "[42|true]"},
        {"a{{! comment }}b", "ab"},
        {"{{#yes}}shown{{/yes}}{{^yes}}hidden{{/yes}}", "shown"},
        {"{{#missing}}x{{/missing}}{{^missing}}y{{/missing}}", "y"},
        {"{{#n}}{{.}}{{/n}}", "42"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.src);
        EXPECT_EQ(render_ok(c.src, value_of(data)), c.expected);
    }
}

TEST_F(Render, SectionsPushEachElement) {
    // The count of "b" is 0, which is false as a section value, so {{#count}} skips that element
    // and the second case gives "ac".
    const std::vector<Item> items{{"a", 1}, {"b", 0}, {"c", 3}};
    const std::vector<Item> none;
    const std::string_view word = "word";
    const std::string_view s1 = "x", s2 = "y";
    const List values{value_of(s1), value_of(s2)};
    const Map inner{{"k", value_of(word)}};
    // Maps whose keys are not strings are never looked into: "1" falls through to the root.
    const std::unordered_map<int, std::int64_t> ints{{1, 9}}, no_ints;
    const std::string_view root_one = "root";
    // "word" exists only at the root, so {{word}} inside the items section is found by falling
    // back from the element, once for each of the three. The map with int keys still counts as
    // true when it has entries and as false when it has none.
    const Map data{{"items", value_of(items)},     {"none", value_of(none)},
                   {"values", value_of(values)},   {"inner", value_of(inner)},
                   {"word", value_of(word)},       {"ints", value_of(ints)},
                   {"no_ints", value_of(no_ints)}, {"1", value_of(root_one)}};
    struct Case {
        std::string_view src, expected;
    } cases[] = {
        {"{{#items}}{{name}}={{count}};{{/items}}", "a=1;b=0;c=3;"},
        {"{{#items}}{{#count}}{{name}}{{/count}}{{/items}}", "ac"},
        {"{{#none}}x{{/none}}{{^none}}empty{{/none}}", "empty"},
        {"{{#values}}<{{.}}>{{/values}}", "<x><y>"},
        {"{{#inner}}{{k}}{{/inner}}", "word"},
        {"{{#word}}{{.}}!{{/word}}", "word!"},
        {"{{#items}}{{word}}{{/items}}", "wordwordword"},
        {"{{#ints}}[{{1}}]{{/ints}}{{^ints}}none{{/ints}}", "[root]"},
        {"{{#no_ints}}[{{1}}]{{/no_ints}}{{^no_ints}}none{{/no_ints}}", "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.src);
        EXPECT_EQ(render_ok(c.src, value_of(data)), c.expected);
    }
    // A name found further down the stack is not an unknown key, so the fallbacks above must log
    // nothing.
    EXPECT_TRUE(log.empty());
}

// An owned string points at its own buffer even when empty; empty, it is false
// wherever it is found.
TEST_F(Render, EmptyOwnedStringsAreFalse) {
    const std::string empty, ann = "Ann";
    const std::pmr::string empty_pmr, bo = "Bo";
    // Each person has one empty and one filled string, crossed over, so both the std and the pmr
    // field are seen in both states.
    const Person nameless{"", "Cy"}, named{"Di", ""};
    const std::unordered_map<std::string, std::string> names{{"empty", ""}, {"full", "Ed"}};
    const std::pmr::unordered_map<std::pmr::string, std::pmr::string> pmr_names{{"empty", ""},
                                                                                {"full", "Flo"}};
    const Map data{{"empty", value_of(empty)},         {"ann", value_of(ann)},
                   {"empty_pmr", value_of(empty_pmr)}, {"bo", value_of(bo)},
                   {"nameless", value_of(nameless)},   {"named", value_of(named)},
                   {"names", value_of(names)},         {"pmr_names", value_of(pmr_names)}};
    struct Case {
        std::string key, expected;
    } cases[] = {
        {"empty", "anonymous"},
        {"ann", "[Ann]"},
        {"empty_pmr", "anonymous"},
        {"bo", "[Bo]"},
        {"nameless.name", "anonymous"},
        {"nameless.nick", "[Cy]"},
        {"named.name", "[Di]"},
        {"named.nick", "anonymous"},
        {"names.empty", "anonymous"},
        {"names.full", "[Ed]"},
        {"pmr_names.empty", "anonymous"},
        {"pmr_names.full", "[Flo]"},
    };
    for (const Case& c : cases) {
        // Puts the key in a section and in its inverse, so exactly one half should show. For "ann"
        // the source is "{{#ann}}[{{ann}}]{{/ann}}{{^ann}}anonymous{{/ann}}"; a string that is
        // wrongly true when empty would give "[]".
        const std::string src = "{{#" + c.key + "}}[{{" + c.key + "}}]{{/" + c.key + "}}{{^" +
                                c.key + "}}anonymous{{/" + c.key + "}}";
        SCOPED_TRACE(src);
        EXPECT_EQ(render_ok(src, value_of(data)), c.expected);
    }
}

TEST_F(Render, PartialsAndIndentation) {
    add_partial("lines", "x\ny\n");
    add_partial("empty", "");
    // Indents add up through nested partials: included with two spaces, "a" and "b" get two, while
    // the lines of the inner partial get two more and end up with four.
    add_partial("nested", "a\n  {{>lines}}\nb\n");
    add_partial("post", "[post {{title}}]");
    // The name is a digit because {{>*number}} takes the partial's name from the data, where the
    // integer 7 becomes the text "7".
    add_partial("7", "[seven]");
    const std::string_view title = "T", post = "post";
    const std::int64_t seven = 7;
    const Map data{
        {"title", value_of(title)}, {"which", value_of(post)}, {"number", value_of(seven)}};
    // Indentation applies only to a tag alone on its line. Inside "<...>" the partial's text goes
    // in as it is, and a standalone tag with an empty partial leaves nothing behind, not even its
    // newline.
    struct Case {
        std::string_view src, expected;
    } cases[] = {
        {"  {{>lines}}\n", "  x\n  y\n"},
        {"<{{>lines}}>", "<x\ny\n>"},
        {"  {{>empty}}\n", ""},
        {"  {{>nested}}\n", "  a\n    x\n    y\n  b\n"},
        {"{{>*which}}", "[post T]"},
        {"{{>*number}}", "[seven]"},
        {"{{#title}}{{>post}}{{/title}}", "[post T]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.src);
        EXPECT_EQ(render_ok(c.src, value_of(data)), c.expected);
    }
    EXPECT_TRUE(log.empty());
}

TEST_F(Render, ParentsAndBlockOverrides) {
    add_partial("base", "<{{$title}}default{{/title}}|{{$body}}body{{/body}}>");
    // Overrides only the title, so "body" keeps the default from the base through both levels of
    // parents.
    add_partial("middle", "{{<base}}{{$title}}middle{{/title}}{{/base}}");
    add_partial("with_partial", "{{$title}}own{{/title}}");
    add_partial("layout", "[{{$slot}}slot{{/slot}}]");
    // Stays empty: the cases contain blocks, parents and partials but no variables, so all the
    // output comes from template text.
    const Map data;
    struct Case {
        std::string_view src, expected;
    } cases[] = {
        {"{{<base}}{{/base}}", "<default|body>"},
        {"{{<base}}{{$title}}T{{/title}}{{/base}}", "<T|body>"},
        // An override from further out wins over the inner parent's own.
        {"{{<middle}}{{$title}}outer{{/title}}{{/middle}}", "<outer|body>"},
        {"{{<middle}}{{/middle}}", "<middle|body>"},
        // Of two direct blocks with one name, the first is used.
        {"{{<base}}{{$title}}1{{/title}}{{$title}}2{{/title}}{{/base}}", "<1|body>"},
        // Partials never see the overrides in force.
        {"{{<layout}}{{$slot}}{{>with_partial}}{{/slot}}{{$title}}no{{/title}}{{/layout}}",
         "[own]"},
        {"{{$title}}top{{/title}}", "top"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.src);
        EXPECT_EQ(render_ok(c.src, value_of(data)), c.expected);
    }
}

TEST_F(Render, IndentedBlocks) {
    const std::string_view x = "X";
    const Map data{{"x", value_of(x)}};
    // A block body is re-indented where it is rendered. In the second case its four spaces give
    // way to the two before the opening tag; in the first the empty line at the start of the body
    // is indented too, which puts four spaces right after the "x".
    struct Case {
        std::string_view src, expected;
    } cases[] = {
        {"x{{$b}}\n    a\n{{/b}}", "x    \n    a\n"},
        {"  {{$b}}\n    a\n  {{/b}}\n", "  a\n"},
        {"{{$b}}  a{{x}} b\n{{/b}}", "  aXb\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.src);
        EXPECT_EQ(render_ok(c.src, value_of(data)), c.expected);
    }
}

namespace {
// The returned text is itself a template: {{name}} in it is resolved against the data of the page
// that calls the lambda.
std::string_view bold_name() {
    return "<b>{{name}}</b>";
}
// Returns a section without its end, which cannot be parsed. The tag is then expected to produce
// nothing while the text around it still appears.
std::string_view unclosed() {
    return "{{#a}}";
}
std::int64_t forty_two() {
    return 42;
}
// Receives the source of the section body before rendering. For "<{{name}}>" it returns that same
// text, which is then rendered to "<Al>".
std::string_view echo_body(std::string_view body) {
    return body;
}
std::string_view open_section(std::string_view) {
    return "{{#a}}";
}
std::string_view unknown_inside() {
    return "x {{nope}}";
}
// The result is printed and does not decide whether the body is shown: "abcd" has 4 bytes and
// gives "true", "ab" gives "false".
bool is_long(std::string_view body) {
    return body.size() > 3;
}
} // namespace

TEST_F(Render, Lambdas) {
    const std::string_view al = "Al", amp = "A&B";
    const mustache::Interp_Lambda_String bold = bold_name, broken = unclosed;
    const mustache::Interp_Lambda_Int number = forty_two;
    const mustache::Section_Lambda_String echo = echo_body;
    const mustache::Section_Lambda_Bool longer = is_long;
    const mustache::Section_Lambda_String open = open_section;
    const Map data{{"name", value_of(al)},       {"bold", value_of(bold)},
                   {"broken", value_of(broken)}, {"number", value_of(number)},
                   {"echo", value_of(echo)},     {"longer", value_of(longer)},
                   {"open", value_of(open)}};
    // Shows escaping at two levels. The name "A&B" becomes "A&amp;B" while the lambda's output is
    // rendered, and {{bold}} then escapes that whole result, giving "A&amp;amp;B".
    const Map ampersand{{"name", value_of(amp)}, {"bold", value_of(bold)}};
    struct Case {
        std::string_view src;
        // Refers to a map instead of holding one, so both maps must be declared before the table.
        const Map& data;
        std::string_view expected;
    } cases[] = {
        {"{{bold}}", data, "&lt;b&gt;Al&lt;/b&gt;"},
        {"{{&bold}}", data, "<b>Al</b>"},
        {"{{bold}}", ampersand, "&lt;b&gt;A&amp;amp;B&lt;/b&gt;"},
        {"[{{broken}}]", data, "[]"},
        {"{{number}}", data, "42"},
        {"{{#echo}}<{{name}}>{{/echo}}", data, "<Al>"},
        {"{{#longer}}abcd{{/longer}}|{{#longer}}ab{{/longer}}", data, "true|false"},
        {"[{{#open}}x{{/open}}]", data, "[]"},
        // An interpolation lambda in a section is a truthy value, not called.
        {"{{#broken}}x{{/broken}}", data, "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.src);
        EXPECT_EQ(render_ok(c.src, value_of(c.data)), c.expected);
    }
}

TEST_F(Render, FirstErrorEndsTheRender) {
    const std::string_view date = "2025-07-21T12:00:00Z";
    const std::vector<Item> items{{"a", 1}, {"b", 2}};
    const Map data{{"date", value_of(date)}, {"items", value_of(items)}};
    struct Case {
        std::string_view src, message;
        // Byte offset of the failing tag in the source: "before " is 7 bytes long and "{{#items}}"
        // is 10.
        std::int64_t pos;
    } cases[] = {
        {"before {{missing | format}} after", "format may only be used on dates", 7},
        {"{{#items}}{{name | upper}}{{/items}}", "unknown pipe op 'upper'", 10},
        {"{{^date | group_by year}}{{/date}}", "group_by expects a list", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.src);
        auto [out, err] = render(c.src, value_of(data));
        ASSERT_TRUE(err);
        EXPECT_EQ(err->msg, c.message);
        EXPECT_EQ(err->pos, c.pos);
        EXPECT_EQ(err->kind, mustache::Error_Kind::Data);
        // Text written before the fault is dropped as well; the first case had already passed
        // "before ".
        EXPECT_EQ(out, "");
    }
    // The same op works on a real date, so the failures above come from the values and not from
    // the op.
    EXPECT_EQ(render_ok("{{date | format}}", value_of(data)), "21 Jul 2025");
}

TEST_F(Render, FailingSectionLeavesTheStackAsItWas) {
    const std::vector<Item> items{{"a", 1}};
    const Map data{{"items", value_of(items)}};
    // The fault sits two sections deep: by the time {{name | bad}} fails, the item and its count
    // have both been pushed.
    const mustache::Template tmpl = parse("{{#items}}{{#count}}{{name | bad}}{{/count}}{{/items}}");
    // Built by hand because a full render would hide the stack. It starts with just the root, as
    // the lookups need.
    mustache::Context_Stack stack(&scratch_);
    stack.push_back(value_of(data));
    mustache::String_Builder sb(&scratch_);
    const mustache::Overrides none;
    const mustache::Error err =
        mustache::render_nodes(tmpl, all_nodes(tmpl), stack, partials, sb, none);
    ASSERT_TRUE(err);
    // Both pushed values must be gone on the error path too, leaving the root alone.
    EXPECT_EQ(stack.size(), 1u);
}

TEST_F(Render, SelfIncludingTemplatesFailCleanly) {
    add_partial("self", "x{{>self}}");
    add_partial("loop", "{{<loop}}{{/loop}}");
    const Map data;
    // Covers the three ways a template can include itself: inline, standalone with an indent, and
    // as its own parent. Each must end at the depth bound with empty output, although every level
    // of "self" writes an "x" first.
    for (std::string_view src : {"{{>self}}", "  {{>self}}\n", "{{<loop}}{{/loop}}"}) {
        SCOPED_TRACE(src);
        auto [out, err] = render(src, value_of(data));
        ASSERT_TRUE(err);
        EXPECT_EQ(err->msg,
                  "render nesting deeper than 512 levels (does a partial include itself?)");
        EXPECT_EQ(out, "");
    }
}

TEST_F(Render, DeepNestingWithinTheLimitsRenders) {
    std::string src;
    // 200 levels stay under both the parser's limit of 256 nested sections and the renderer's
    // limit of 512 levels.
    for (int i = 0; i < 200; ++i)
        src += "{{#a}}";
    src += "x";
    for (int i = 0; i < 200; ++i)
        src += "{{/a}}";
    const bool yes = true;
    const Map data{{"a", value_of(yes)}};
    EXPECT_EQ(render_ok(src, value_of(data)), "x");
}

TEST_F(Render, Warnings) {
    add_partial("base", "{{$title}}t{{/title}}");
    const std::vector<Item> items{{"a", 1}};
    const std::string_view empty;
    // "empty" is a known key with an empty value, so it prints nothing and logs nothing, unlike a
    // key that is missing.
    const Map data{{"items", value_of(items)}, {"empty", value_of(empty)}};
    struct Case {
        std::string_view src, expected_output;
        // One fault gives one warning. A missing name in {{>*missing}} is reported as the partial
        // '' and not also as an unknown key, and when a parent is not found its overrides are not
        // reported as unmatched.
        std::vector<std::string_view> first_lines; // of each warning, in order
    } cases[] = {
        {"{{missing}}", "", {"unknown key 'missing'"}},
        {"{{^missing}}x{{/missing}}", "x", {"unknown key 'missing'"}},
        {"{{#items}}{{nme}}{{/items}}", "", {"unknown key 'nme'"}},
        {"{{empty}}{{.}}{{.x}}", "", {}},
        {"{{>nope}}", "", {"partial 'nope' not found"}},
        {"{{>*missing}}", "", {"partial '' not found"}},
        {"{{<nope}}{{$x}}{{/x}}{{/nope}}", "", {"partial 'nope' not found"}},
        {"{{<base}}{{$titel}}x{{/titel}}{{/base}}",
         "t",
         {"block override 'titel' has no match in parent template 'base'"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.src);
        // The log gathers warnings across renders, so without this the count below would include
        // those of earlier cases.
        log.clear();
        EXPECT_EQ(render_ok(c.src, value_of(data)), c.expected_output);
        // Must stop the test on a mismatch, since the loop below indexes the log by the expected
        // count.
        ASSERT_EQ(log.size(), c.first_lines.size());
        for (std::size_t i = 0; i < c.first_lines.size(); ++i)
            EXPECT_EQ(log[i].text.substr(0, log[i].text.find('\n')), c.first_lines[i]);
    }
}

TEST_F(Render, UnmatchedOverrideDiagnostic) {
    add_partial("base", "{{$title}}t{{/title}}");
    const Map data;
    render_ok("{{<base}}\n{{$titel}}x{{/titel}}\n{{/base}}", value_of(data));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].text, "block override 'titel' has no match in parent template 'base'\n"
                            " --> page:2:1\n"
                            "  |\n"
                            "1 | {{<base}}\n"
                            "2 | {{$titel}}x{{/titel}}\n"
                            "  | ^^^^^^^^^^ did you mean 'title'?\n"
                            "3 | {{/base}}\n"
                            "  |\n");
    // Ties the warning to the function that logs it, so renaming that function breaks this test.
    EXPECT_NE(log[0].function.find("warn_unmatched_block_overrides"), std::string::npos);
}

TEST_F(Render, WarningsInsideLambdaOutputCiteTheLambda) {
    const mustache::Interp_Lambda_String lambda = unknown_inside;
    const Map data{{"lam", value_of(lambda)}};
    EXPECT_EQ(render_ok("{{lam}}", value_of(data)), "x ");
    ASSERT_EQ(log.size(), 1u);
    // The position counts within the lambda's output, not the page: "x " takes two columns, so the
    // tag starts at column 3, and the eight carets cover "{{nope}}".
    EXPECT_EQ(log[0].text, "unknown key 'nope'\n"
                            " --> <lambda output from 'lam'>:1:3\n"
                            "  |\n"
                            "1 | x {{nope}}\n"
                            "  |   ^^^^^^^^\n"
                            "  |\n");
}

TEST(Write_Indented, IndentsEveryLineButAfterAFinalNewline) {
    // A visible indent shows where it lands. Blank lines get it too, so "a\n\nb" becomes
    // "Ia\nI\nIb", but nothing follows a final newline and empty text stays empty.
    struct Case {
        std::string_view indent, text, expected;
    } cases[] = {
        {"", "a\nb", "a\nb"},
        {"  ", "", ""},
        {"I", "a", "Ia"},
        {"I", "a\n", "Ia\n"},
        {"I", "a\n\nb", "Ia\nI\nIb"},
        {"I", "\nx", "I\nIx"},
        {"I", "\n", "I\n"},
    };
    std::pmr::monotonic_buffer_resource arena;
    for (const Case& c : cases) {
        // A new builder for each case keeps earlier output out of the view; the arena they share
        // outlives them all.
        mustache::String_Builder sb(&arena);
        mustache::write_indented(sb, c.indent, c.text);
        EXPECT_EQ(sb.view(), c.expected) << c.text;
    }
}
