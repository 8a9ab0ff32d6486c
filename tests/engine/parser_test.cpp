/*
 * Tests the parser from template text to node array, and who owns the memory it uses. Parser_Test
 * compares one-line dumps of the nodes, or the message and position of the error, for tables of
 * templates, then feeds in random and very large input. The Parse_Memory tests give different
 * counting resources to the allocator, the token storage and the context, so that each block can
 * be traced to the place it came from. A template borrows its source and name, which therefore
 * have to outlive it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "mustache/node.hpp"
#include "support/parse_dump.hpp"
#include "support/counting_resource.hpp"
#include "support/hostile_pieces.hpp"
#include "support/render_fixture.hpp"

namespace {

using mustache::parse;
using test_support::dump;
using test_support::lines;
using test_support::Counting_Resource;
using test_support::repeat;

// Node and token memory both come from the scratch arena, so these helpers never delete a
// template.
class Parser_Test : public test_support::Scratch_Context {
  protected:
    // The node dump of a template that must parse.
    std::string nodes_of(std::string_view src) {
        const mustache::Parse_Result result = parse(src, "t", &scratch_, &scratch_);
        // The message is only evaluated when the check fails, which is when there is an error to
        // dereference.
        EXPECT_FALSE(result.err) << result.err->msg;
        return dump(result.tmpl.nodes);
    }
    // The error of a template that must fail; its template must be empty.
    mustache::Error_Body error_of(std::string_view src) {
        // A failed parse must not leak a half-built tree: nodes, source and name are all checked
        // to be empty.
        const mustache::Parse_Result result = parse(src, "t", &scratch_, &scratch_);
        EXPECT_EQ(result.tmpl.nodes.data, nullptr);
        EXPECT_EQ(result.tmpl.nodes.length, 0);
        EXPECT_EQ(result.tmpl.source, "");
        EXPECT_EQ(result.tmpl.name, "");
        // Reports the surprise and returns an empty error, so the caller's comparisons fail as
        // well instead of reading a missing value.
        if (!result.err) {
            ADD_FAILURE() << "parsed without error";
            return {};
        }
        EXPECT_EQ(result.err->kind, mustache::Error_Kind::Syntax);
        return *result.err;
    }
};

// Nodes lie in pre-order and the number in brackets counts all descendants, not only children: in
// the nested case the section a has [3] for section b, its text x and the text y. Close tags and
// comments leave no node, but they still take up positions in the source.
TEST_F(Parser_Test, BuildsThePreOrderNodeTree) {
    struct Case {
        std::string_view src;
        std::string expected;
    };
    // In the dumps a raw body shows up for sections only, not for inverted sections, parents or
    // blocks. A nameless section with content has one that stops where the last token starts:
    // "x{{#a}}y" ends before the final close tag, and for "{{#}}abc" it is empty, so none is
    // printed.
    const Case cases[] = {
        {"", ""},
        {"{{! only }}{{! comments }}", ""},
        {"a{{#s}}b{{>p}}{{/s}}c", lines({"Text \"a\" @0", "Section \"s\" [2] raw=\"b{{>p}}\" @1",
                                         "Text \"b\" @7", "Partial \"p\" @8", "Text \"c\" @20"})},
        {"{{#a}}{{/a}}", lines({"Section \"a\" [0] @0"})},
        {"{{#a}}{{#b}}x{{/b}}y{{/a}}z",
         lines({"Section \"a\" [3] raw=\"{{#b}}x{{/b}}y\" @0", "Section \"b\" [1] raw=\"x\" @6",
                "Text \"x\" @12", "Text \"y\" @19", "Text \"z\" @26"})},
        {"{{#a}}{{b}}{{/a}}", lines({"Section \"a\" [1] raw=\"{{b}}\" @0", "Variable \"b\" @6"})},
        // The raw body starts where the token after the open tag started, before trimming.
        {"{{#a}}\n  x\n{{/a}}",
         lines({"Section \"a\" [1] raw=\"\n  x\n\" @0", "Text \"  x\n\" @6"})},
        {"{{^a}}x{{/a}}", lines({"Inverted \"a\" [1] @0", "Text \"x\" @6"})},
        {"{{#items | group_by year}}{{.}}{{/items}}",
         lines({"Section \"items\" |group_by year [1] raw=\"{{.}}\" @0", "Variable \".\" @26"})},
        {"{{a | f x y | g}}{{&b|h}}{{{ c }}}",
         lines({"Variable \"a\" |f x y |g @0", "Unescaped \"b\" |h @17", "Unescaped \"c\" @25"})},
        {"{{<base}}{{$title}}T{{/title}}{{/base}}",
         lines({"Parent \"base\" [2] @0", "Block \"title\" [1] @9", "Text \"T\" @19"})},
        {"{{>*name}}{{>p}}", lines({"Partial \"name\" dynamic @0", "Partial \"p\" @10"})},
        // Emptied texts still make nodes.
        {"  {{>p}}\n", lines({"Text \"\" @0", "Partial \"p\" indent=\"  \" @2", "Text \"\" @8"})},
        // A nameless container takes everything after it and is closed by the end.
        {"{{#}}x{{#a}}y{{/a}}", lines({"Section \"\" [3] raw=\"x{{#a}}y\" @0", "Text \"x\" @5",
                                       "Section \"a\" [1] raw=\"y\" @6", "Text \"y\" @12"})},
        {"{{#}}abc", lines({"Section \"\" [1] @0", "Text \"abc\" @5"})},
        {"x{{#}}", lines({"Text \"x\" @0", "Section \"\" [0] @1"})},
        {"{{$}}{{<}}", lines({"Block \"\" [1] @0", "Parent \"\" [0] @5"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "src: " << c.src);
        EXPECT_EQ(nodes_of(c.src), c.expected);
    }
}

// Positions are byte offsets of the tag at fault. A wrong close tag is reported at the close tag,
// as in "{{#a}}x{{/b}}" at 7, but an unclosed section at its opening tag, and the innermost named
// one wins.
TEST_F(Parser_Test, ReportsSyntaxErrorsWithTheirPositions) {
    struct Case {
        std::string_view src;
        std::string_view msg;
        std::int64_t pos;
    };
    // An unclosed container is named with the # sigil whatever opened it, so "{{^a}}x" also
    // reports '{{#a}}'. Nameless levels do not count as unclosed, which is why "{{#a}}{{#}}"
    // blames a. Block keys are not split at a pipe, so "a|b" stays one key. The last case shows
    // that the whole source is tokenized before parsing: the unclosed tag at 6 is reported, not
    // the stray close tag at 0.
    const Case cases[] = {
        {"{{/a}}", "unexpected {{/a}}", 0},
        {"{{#a}}x{{/b}}", "expected {{/a}}, got {{/b}}", 7},
        {"{{#a}}x{{/A}}", "expected {{/a}}, got {{/A}}", 7},
        {"{{#a}}x", "unclosed section '{{#a}}'", 0},
        {"{{^a}}x", "unclosed section '{{#a}}'", 0},
        {"{{<a}}x", "unclosed section '{{#a}}'", 0},
        {"{{$a}}x", "unclosed section '{{#a}}'", 0},
        {"{{#a}}{{#b}}", "unclosed section '{{#b}}'", 6},
        {"{{#items | group_by year}}", "unclosed section '{{#items}}'", 0},
        {"{{#items | group_by year}}{{/items | group_by year}}",
         "pipe expression not allowed in close tag '{{/items | group_by year}}' — use the bare key",
         26},
        {"{{/a | b}}", "pipe expression not allowed in close tag '{{/a | b}}' — use the bare key",
         0},
        {"{{#a}}{{/b|c}}", "pipe expression not allowed in close tag '{{/b|c}}' — use the bare key",
         6},
        {"{{$a|b}}x", "unclosed section '{{#a|b}}'", 0},
        {"{{$a|b}}{{/a|b}}",
         "pipe expression not allowed in close tag '{{/a|b}}' — use the bare key", 8},
        // Inside a nameless level every close tag is unexpected.
        {"{{#}}{{/}}", "unexpected {{/}}", 5},
        {"{{#a}}{{#}}{{/a}}", "unexpected {{/a}}", 11},
        {"{{#a}}{{#}}", "unclosed section '{{#a}}'", 0},
        // Pipe errors name the tag with its sigil; triple braces show the & form.
        {"{{a | }}",
         R"(pipe parse error in '{{a |}}': Error_Body{msg = "empty filter", pos = 0, kind = "Syntax"})",
         0},
        {"{{{a | }}}",
         R"(pipe parse error in '{{&a |}}': Error_Body{msg = "empty filter", pos = 0, kind = "Syntax"})",
         0},
        {"{{&a | }}",
         R"(pipe parse error in '{{&a |}}': Error_Body{msg = "empty filter", pos = 0, kind = "Syntax"})",
         0},
        {"{{#a | }}{{/a}}",
         R"(pipe parse error in '{{#a |}}': Error_Body{msg = "empty filter", pos = 0, kind = "Syntax"})",
         0},
        {"{{^a | }}",
         R"(pipe parse error in '{{^a |}}': Error_Body{msg = "empty filter", pos = 0, kind = "Syntax"})",
         0},
        {"x{{#s}}{{b | c d e f}}",
         R"(pipe parse error in '{{b | c d e f}}': Error_Body{msg = "filter 'c' has 3 args, max is 2", pos = 7, kind = "Syntax"})",
         7},
        {"{{ | x}}",
         R"(pipe parse error in '{{| x}}': Error_Body{msg = "pipe expression missing key", pos = 0, kind = "Syntax"})",
         0},
        // Tokenizer errors come through unchanged.
        {"{{#a}}{{{b}}", "unclosed triple mustache '{{{'", 6},
        {"{{/a}}{{", "unclosed tag '{{'", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "src: " << c.src);
        const mustache::Error_Body err = error_of(c.src);
        EXPECT_EQ(err.msg, c.msg);
        EXPECT_EQ(err.pos, c.pos);
    }
}

// The limit is inclusive: 256 open levels parse and the tag that would open level 257 is the error
// position.
TEST_F(Parser_Test, NestingIsBoundedAtTwoHundredFiftySixLevels) {
    const std::string deepest = repeat("{{#a}}", 256) + repeat("{{/a}}", 256);
    const mustache::Parse_Result ok = parse(deepest, "t", &scratch_, &scratch_);
    ASSERT_FALSE(ok.err);
    // The outermost section holds the other 255 as descendants.
    EXPECT_EQ(mustache::subtree_size(ok.tmpl.nodes.data[0]), 255);

    // Four kinds of container repeated 64 times make exactly 256 levels, which shows that they
    // share one limit.
    const std::string mixed = repeat("{{#a}}{{^b}}{{<c}}{{$d}}", 64);
    struct Case {
        std::string src;
        std::int64_t pos;
    };
    // An opening tag here is 6 bytes, so the tag for level 257 starts at 256 * 6 = 1536, or at
    // 1537 behind the leading x. Two of the sources are never closed, yet the depth error comes
    // first, so parsing stops at the limit and does not go on to the end.
    const Case cases[] = {
        {repeat("{{#a}}", 257) + repeat("{{/a}}", 257), 256 * 6},
        {repeat("{{#a}}", 100000), 256 * 6},
        {"x" + mixed + "{{#e}}", 1 + static_cast<std::int64_t>(mixed.size())},
        {repeat("{{$b}}", 300), 256 * 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "length " << c.src.size());
        const mustache::Error_Body err = error_of(c.src);
        EXPECT_EQ(err.msg, "sections nested deeper than 256 levels");
        EXPECT_EQ(err.pos, c.pos);
    }
}

// A block loses the whitespace prefix of its least indented line, so that its body can be written
// indented in the template. The dump shows both the rewritten texts and the prefix kept in the
// node as its indent.
TEST_F(Parser_Test, BlockBodiesLoseTheirCommonIndentation) {
    struct Case {
        std::string_view src;
        std::string expected;
    };
    // Width is counted in characters, so a tab counts as one, and a line is cut only if it starts
    // with the very prefix: with a tab as prefix, " y" keeps its space. The kept indent need not
    // be what was cut. A standalone tag with its own indentation keeps that: in "  {{$b}}\n    a\n
    // {{/b}}\n" the node has two spaces while the text lost four.
    const Case cases[] = {
        // The prefix comes from the least indented line; the first one wins a tie.
        {"{{$b}}\n    a\n  b\n{{/b}}",
         lines({"Block \"b\" indent=\"  \" [1] @0", "Text \"  a\nb\n\" @6"})},
        {"{{$b}}\n\tx\n y\n{{/b}}",
         lines({"Block \"b\" indent=\"\t\" [1] @0", "Text \"x\n y\n\" @6"})},
        {"{{$b}}\n  a\n\tb\n   c\n{{/b}}",
         lines({"Block \"b\" indent=\"\t\" [1] @0", "Text \"  a\nb\n   c\n\" @6"})},
        // Blank lines are not measured, and keep what they have when shorter.
        {"{{$b}}\n    a\n \n\n    b\n{{/b}}",
         lines({"Block \"b\" indent=\"    \" [1] @0", "Text \"a\n \n\nb\n\" @6"})},
        {"{{$b}}\n    a\n\u3000\n{{/b}}",
         lines({"Block \"b\" indent=\"    \" [1] @0", "Text \"a\n\u3000\n\" @6"})},
        // Nothing to strip.
        {"{{$b}}\n  \n\n{{/b}}", lines({"Block \"b\" [1] @0", "Text \"  \n\n\" @6"})},
        {"{{$b}}\nx\n  y\n{{/b}}", lines({"Block \"b\" [1] @0", "Text \"x\n  y\n\" @6"})},
        {"{{$b}}{{/b}}", lines({"Block \"b\" [0] @0"})},
        // A block tag inside a line, and a standalone one with its own indent.
        {"x{{$b}}\n    a\n{{/b}}",
         lines({"Text \"x\" @0", "Block \"b\" indent=\"    \" [1] @1", "Text \"\na\n\" @7"})},
        {"  {{$b}}\n    a\n  {{/b}}\n", lines({"Text \"\" @0", "Block \"b\" indent=\"  \" [1] @2",
                                               "Text \"a\n\" @8", "Text \"\" @23"})},
        // Each text starts a line, also after an inline tag.
        {"x{{$b}}  a{{x}} b\n{{/b}}",
         lines({"Text \"x\" @0", "Block \"b\" indent=\" \" [3] @1", "Text \" a\" @7",
                "Variable \"x\" @10", "Text \"b\n\" @15"})},
        // Text inside a nested section is neither measured nor rewritten.
        {"{{$b}}\n  a\n{{#s}}\nc\n    d\n{{/s}}\n{{/b}}",
         lines({"Block \"b\" indent=\"  \" [4] @0", "Text \"a\n\" @6",
                "Section \"s\" [1] raw=\"\nc\n    d\n\" @11", "Text \"c\n    d\n\" @17",
                "Text \"\" @32"})},
        // Inner blocks first, with the same prefix rules; outer texts only its own.
        {"{{$o}}\n    x\n  {{$i}}\n      y\n  {{/i}}\n{{/o}}",
         lines({"Block \"o\" indent=\"    \" [4] @0", "Text \"x\n\" @6",
                "Block \"i\" indent=\"  \" [1] @15", "Text \"y\n\" @21", "Text \"\" @38"})},
        // Blocks are found under sections and parents.
        {"{{<p}}\n{{$b}}\n  z\n{{/b}}\n{{/p}}",
         lines({"Parent \"p\" [4] @0", "Text \"\" @6", "Block \"b\" indent=\"  \" [1] @7",
                "Text \"z\n\" @13", "Text \"\" @24"})},
        {"{{#s}}{{$b}}\n  z\n{{/b}}{{/s}}",
         lines({"Section \"s\" [2] raw=\"{{$b}}\n  z\n{{/b}}\" @0",
                "Block \"b\" indent=\"  \" [1] @6", "Text \"z\n\" @12"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "src: " << c.src);
        EXPECT_EQ(nodes_of(c.src), c.expected);
    }
}

// Compares addresses, not contents: an equal copy would fail. The key b is the fourth byte of
// "a{{b}}", hence the offset 3.
TEST_F(Parser_Test, TemplateBorrowsSourceAndName) {
    const std::string src = "a{{b}}";
    const std::string name = "page.html";
    const mustache::Parse_Result result = parse(src, name, &scratch_, &scratch_);
    ASSERT_FALSE(result.err);
    EXPECT_EQ(result.tmpl.source.data(), src.data());
    EXPECT_EQ(result.tmpl.name.data(), name.data());
    EXPECT_EQ(result.tmpl.nodes.data[1].key.data(), src.data() + 3);
}

// Random sequences of awkward pieces must end in a consistent tree or in an error that points
// inside the source.
TEST_F(Parser_Test, AnyBytesGiveATemplateOrAnError) {
    const auto& pieces = test_support::HOSTILE_PIECES;
    // The fixed seed makes a failing round come back on the next run.
    std::mt19937 random(12345);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
    // A length of 0 gives an empty source. It has to parse, because no error position could lie
    // inside it.
    std::uniform_int_distribution<int> length(0, 24);
    for (int round = 0; round < 20000; ++round) {
        // Drops the memory of the round before, so 20000 rounds do not pile up in the arena.
        // Nothing from an earlier round is used after this.
        scratch_.release();
        std::string src;
        for (int n = length(random); n > 0; --n)
            src += pieces[pick(random)];
        const mustache::Parse_Result result = parse(src, "t", &scratch_, &scratch_);
        if (result.err) {
            // Streaming the source into the checks matters here, since a random template cannot be
            // found from the test table.
            ASSERT_EQ(result.tmpl.nodes.data, nullptr) << src;
            ASSERT_GE(result.err->pos, 0) << src;
            ASSERT_LT(result.err->pos, static_cast<std::int64_t>(src.size())) << src;
            continue;
        }
        // The array is sized before parsing, so a length above the capacity would mean that nodes
        // were written past its end.
        ASSERT_LE(result.tmpl.nodes.length, result.tmpl.nodes.capacity) << src;
        dump(result.tmpl.nodes); // checks every subtree run
        // The checks inside dump do not stop the test. This turns a failure there into a fatal one
        // that shows the template, instead of going on with the remaining rounds.
        if (::testing::Test::HasFailure()) FAIL() << src;
    }
}

// Inputs of about a megabyte guard against deep recursion and against running time that grows with
// the square of the length; such a parser would crash or stall here.
TEST_F(Parser_Test, HostileTemplatesFailCleanly) {
    const std::size_t mb = 1 << 20;
    struct Case {
        std::string src;
        std::string_view msg_start;
    };
    // Only the start of a message is compared, because a pipe error quotes the tag and so can be
    // as long as the source. Runs of closing braces are plain text, so that case gets as far as
    // the stray close tag.
    const Case cases[] = {
        {repeat("{{", mb / 2), "unclosed triple mustache '{{{'"},
        {repeat("{{a}}", mb / 5) + "{{", "unclosed tag '{{'"},
        {repeat("}}", mb / 2) + "{{/x}}", "unexpected {{/x}}"},
        {"{{a" + repeat("|", mb) + "}}", "pipe parse error in '{{a|||"},
        {"{{a |" + repeat(" b", mb / 2) + "}}", "pipe parse error in '{{a | b b"},
        {repeat("{{#a}}\n", mb / 7), "sections nested deeper than 256 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.msg_start);
        const mustache::Error_Body err = error_of(c.src);
        // Cut to 80 bytes so that a failure does not print a megabyte.
        EXPECT_TRUE(err.msg.starts_with(c.msg_start)) << err.msg.substr(0, 80);
    }
    // Single braces open no tag, even as the last byte. The source has 1048576 + 1048576 + 1 =
    // 2097153 bytes and must become one text node, not one per brace.
    const std::string lone_braces = std::string(mb, 'x') + repeat("{x", mb / 2) + "{";
    const mustache::Parse_Result text = parse(lone_braces, "t", &scratch_, &scratch_);
    EXPECT_FALSE(text.err);
    ASSERT_EQ(text.tmpl.nodes.length, 1);
    EXPECT_EQ(text.tmpl.nodes.data[0].text.size(), lone_braces.size());
}

// A node comes from one token at most, so the token count is a capacity that never needs to grow.
// The comment and the close tag give no node, which leaves 7 of 9 places in use.
TEST(Parse_Memory, NodeArrayComesOnceFromTheAllocatorAtTokenCount) {
    Counting_Resource heap;
    Counting_Resource scratch;
    Counting_Resource tokens_memory;
    // The context gets resources of its own, apart from the two passed to parse, so an allocation
    // that went to the wrong place would show up in their counts.
    const mustache::Context_Guard guard({&heap, &scratch, {}});
    Counting_Resource allocator;
    // Nine tokens (so the token array grows once), seven nodes.
    const std::string_view src = "a{{#s}}{{! c }}b{{x|f y}}{{/s}}\n  {{>p}}\n";
    const mustache::Parse_Result result = parse(src, "t", &allocator, &tokens_memory);
    ASSERT_FALSE(result.err);
    const mustache::Node_Array& nodes = result.tmpl.nodes;
    EXPECT_EQ(nodes.capacity, 9);
    EXPECT_EQ(nodes.length, 7);
    EXPECT_EQ(nodes.allocator, &allocator);
    // One live block of exactly nine nodes shows that the texts and keys were borrowed from the
    // source, not copied.
    ASSERT_EQ(allocator.live.size(), 1u);
    EXPECT_EQ(allocator.live[0].data, nodes.data);
    EXPECT_EQ(allocator.live[0].bytes, 9 * sizeof(mustache::Node));

    // The final token storage stays where the caller put it; the bookkeeping and
    // word lists are gone.
    EXPECT_EQ(tokens_memory.live_bytes(),
              16 * sizeof(mustache::Token) + sizeof(mustache::Token_Array));
    EXPECT_EQ(scratch.live_bytes(), 0u);
    EXPECT_EQ(heap.live_bytes(), 0u);

    // The node array remembers its allocator, so no resource has to be passed here.
    mustache::delete_template(result.tmpl);
    EXPECT_EQ(allocator.live_bytes(), 0u);
}

// Removing indentation changes the text, so it can no longer be a view of the source and needs a
// block of its own. The block keeps the size of the old text: 10 bytes are allocated although "
// a\nb\n" uses only 6.
TEST(Parse_Memory, RewrittenBlockTextsAreCopiesOfTheOldLength) {
    Counting_Resource allocator;
    std::pmr::monotonic_buffer_resource scratch;
    const mustache::Context_Guard guard({std::pmr::new_delete_resource(), &scratch, {}});
    const std::string_view src = "{{$b}}\n    a\n  b\n{{/b}}";
    const mustache::Parse_Result result = parse(src, "t", &allocator, &scratch);
    ASSERT_FALSE(result.err);
    ASSERT_EQ(allocator.live.size(), 2u);
    const mustache::Node& text = result.tmpl.nodes.data[1];
    EXPECT_EQ(text.text, "  a\nb\n");
    EXPECT_EQ(allocator.live[1].data, text.text.data());
    EXPECT_EQ(allocator.live[1].bytes, std::string_view("    a\n  b\n").size());
    // The indent is still a view of the source. It points at offset 13, where the least indented
    // line "  b" begins.
    EXPECT_EQ(result.tmpl.nodes.data[0].indent.data(), src.data() + 13);

    mustache::delete_template(result.tmpl);
    EXPECT_EQ(allocator.live.size(), 1u); // the text stays for the owner's reset
}

// Covers three ways to fail after the node array exists: a wrong close tag, a bad pipe and a
// missing close tag. The nodes are given back, but the message has to stay readable, so it lives
// in the context's scratch memory.
TEST(Parse_Memory, FailuresReleaseTheNodesAndKeepTheMessageInScratch) {
    Counting_Resource allocator;
    Counting_Resource scratch;
    std::pmr::monotonic_buffer_resource tokens_memory;
    const mustache::Context_Guard guard({std::pmr::new_delete_resource(), &scratch, {}});
    const std::string_view sources[] = {"x{{#a}}y{{/b}}", "{{#a}}{{b|}}{{/a}}", "{{#a}}"};
    for (std::string_view src : sources) {
        SCOPED_TRACE(src);
        const mustache::Parse_Result result = parse(src, "t", &allocator, &tokens_memory);
        ASSERT_TRUE(result.err);
        // Exactly one allocation proves that the failure came after the nodes were allocated;
        // without it the zero live bytes below would say nothing.
        EXPECT_EQ(allocator.allocations, 1);
        EXPECT_EQ(allocator.live_bytes(), 0u);
        EXPECT_TRUE(scratch.owns(result.err->msg.data()));
        // The allocator is shared by the three sources, so its count starts again for the next
        // one.
        allocator.allocations = 0;
    }
}

// Without tokens there is nothing to reserve, so data stays null. This is still a valid template
// that keeps its name, and deleting it must not hand the null pointer to the allocator.
TEST(Parse_Memory, EmptyTextAllocatesNoNodes) {
    Counting_Resource allocator;
    std::pmr::monotonic_buffer_resource scratch;
    const mustache::Context_Guard guard({std::pmr::new_delete_resource(), &scratch, {}});
    const mustache::Parse_Result result = parse("", "name", &allocator, &scratch);
    EXPECT_FALSE(result.err);
    EXPECT_EQ(result.tmpl.nodes.data, nullptr);
    EXPECT_EQ(result.tmpl.nodes.capacity, 0);
    EXPECT_EQ(result.tmpl.name, "name");
    EXPECT_EQ(allocator.allocations, 0);
    mustache::delete_template(result.tmpl);
    EXPECT_EQ(allocator.deallocations, 0);
}

// Templates and table use separate resources, which shows that each part goes back to the one it
// came from.
TEST(Parse_Memory, DeletePartialsReleasesTemplatesAndTable) {
    Counting_Resource templates_memory;
    Counting_Resource table_memory;
    std::pmr::monotonic_buffer_resource scratch;
    const mustache::Context_Guard guard({std::pmr::new_delete_resource(), &scratch, {}});
    mustache::Partials partials(&table_memory);
    partials["post"] = parse("<p>{{title}}</p>", "post", &templates_memory, &scratch).tmpl;
    partials["comment"] = parse("{{#a}}{{b}}{{/a}}", "comment", &templates_memory, &scratch).tmpl;
    partials["empty"] = parse("", "empty", &templates_memory, &scratch).tmpl;
    // Two blocks for three templates, because the empty one has no node array. It still has to
    // pass through the deletion below.
    ASSERT_EQ(templates_memory.live.size(), 2u);
    // Makes sure that the table did allocate, so that the zero after deletion means a release.
    ASSERT_GT(table_memory.live_bytes(), 0u);

    mustache::delete_partials(partials);
    EXPECT_EQ(templates_memory.live_bytes(), 0u);
    EXPECT_EQ(table_memory.live_bytes(), 0u);
    // The table object itself remains and is left empty, so it holds no entries that point at
    // freed nodes.
    EXPECT_TRUE(partials.empty());
}

} // namespace
