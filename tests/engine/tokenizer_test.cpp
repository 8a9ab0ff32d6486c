/*
 * Runs tokenize over small templates and compares a text dump of the tokens, or the error, with
 * the expected one. In a dump each token shows its kind, its content and, after the @, the byte
 * offset where it starts. Failing sources must report the offset of the braces that were never
 * closed. The last two tests cover where tokens are stored and how megabyte-long sources end.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "mustache/tokenizer.hpp"
#include "support/parse_dump.hpp"
#include "support/counting_resource.hpp"
#include "support/hostile_pieces.hpp"
#include "support/render_fixture.hpp"

namespace {

using mustache::tokenize;
using test_support::dump;
using test_support::lines;
using namespace std::string_view_literals;
using namespace std::string_literals;

// Adds nothing to its base, which supplies the scratch_ memory the tests hand to tokenize.
class Tokenizer_Test : public test_support::Scratch_Context {};

TEST_F(Tokenizer_Test, SplitsTextAndTags) {
    struct Case {
        std::string_view src;
        std::string expected;
    };
    // A tag ends at the first closing braces and nothing nests. In "{{{{a}}}}" the first three
    // braces open a triple, its content is "{a", the braces at 5 to 7 close it and the one at 8 is
    // left as text. Names are trimmed, but a comment keeps its blanks. The last case needs the sv
    // and s suffixes, since a plain literal would be read just up to its first null byte.
    const Case cases[] = {
        {"", ""},
        {"x{{a}}y", lines({"Text \"x\" @0", "Variable \"a\" @1", "Text \"y\" @6"})},
        {"{{a}}{{b}}", lines({"Variable \"a\" @0", "Variable \"b\" @5"})},
        {"{{#s}}{{^i}}{{/c}}{{<p}}{{$b}}{{&u}}{{{t}}}{{!n}}{{>q}}",
         lines({"Section \"s\" @0", "Inverted \"i\" @6", "Close \"c\" @12", "Parent \"p\" @18",
                "Block \"b\" @24", "Unescaped \"u\" @30", "Unescaped \"t\" @36",
                "Comment \"n\" @43", "Partial \"q\" @49"})},
        // Closing delimiters and lone braces.
        {"{{a}}}", lines({"Variable \"a\" @0", "Text \"}\" @5"})},
        {"abc{", lines({"Text \"abc{\" @0"})},
        {"a { b", lines({"Text \"a { b\" @0"})},
        {"a{b{{c}}", lines({"Text \"a{b\" @0", "Variable \"c\" @3"})},
        {"{ {{c}}", lines({"Text \"{ \" @0", "Variable \"c\" @2"})},
        {"{{{{a}}}}", lines({"Unescaped \"{a\" @0", "Text \"}\" @8"})},
        {"{{! a }} b }}", lines({"Comment \" a \" @0", "Text \" b }}\" @8"})},
        {"{{!{{!x}}}}", lines({"Comment \"{{!x\" @0", "Text \"}}\" @9"})},
        {"{{a\n{{b}c}}", lines({"Variable \"a\n{{b}c\" @0"})},
        // The sigil must follow the braces at once; there is no delimiter change.
        {"{{ #a }}", lines({"Variable \"#a\" @0"})},
        {"{{=<% %>=}}", lines({"Variable \"=<% %>=\" @0"})},
        {"{{}}", lines({"Variable \"\" @0"})},
        {"{{!}}", lines({"Comment \"\" @0"})},
        // Partials: the dynamic marker and its trimming.
        {"{{>* name }}", lines({"Partial \"name\" dynamic @0"})},
        {"{{> *name}}", lines({"Partial \"name\" dynamic @0"})},
        {"{{>*}}", lines({"Partial \"\" dynamic @0"})},
        {"{{>}}", lines({"Partial \"\" @0"})},
        {"{{>a*}}", lines({"Partial \"a*\" @0"})},
        // Unicode White_Space is trimmed; invalid UTF-8 and zero-width space are not.
        {"{{# \u00a0a\u3000\t}}", lines({"Section \"a\" @0"})},
        {"{{\xff }}", lines({"Variable \"\xff\" @0"})},
        {"{{\u200ba}}", lines({"Variable \"\u200ba\" @0"})},
        {"{{! \n }}", lines({"Comment \" \n \" @0"})},
        {"a\0{{b}}\0"sv, "Text \"a\0\" @0\nVariable \"b\" @2\nText \"\0\" @7\n"s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "src: " << c.src);
        const mustache::Tokenize_Result result = tokenize(c.src, &scratch_);
        EXPECT_FALSE(result.err);
        EXPECT_EQ(dump(result.tokens), c.expected);
    }
}

TEST_F(Tokenizer_Test, UnclosedTagsFailAtTheirOpeningBraces) {
    struct Case {
        std::string_view src;
        std::string_view msg;
        std::int64_t pos;
    };
    // Three opening braces ask for three closing ones, so in "{{{a}}{{b}}" neither pair closes the
    // triple and the error points at 0. Closing braces without an opening are plain text, which
    // puts the error for "}}{{" at 2.
    const Case cases[] = {
        {"{{{a}}", "unclosed triple mustache '{{{'", 0},
        {"x{{{", "unclosed triple mustache '{{{'", 1},
        {"abc{{", "unclosed tag '{{'", 3},
        {"{{", "unclosed tag '{{'", 0},
        {"{{a}", "unclosed tag '{{'", 0},
        {"{{a}}{{b", "unclosed tag '{{'", 5},
        {"{{!comment", "unclosed tag '{{'", 0},
        {"{{#a}", "unclosed tag '{{'", 0},
        {"}}{{", "unclosed tag '{{'", 2},
        {"{{{a}}{{b}}", "unclosed triple mustache '{{{'", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "src: " << c.src);
        const mustache::Tokenize_Result result = tokenize(c.src, &scratch_);
        // Must stop the test here, because the next lines dereference the error.
        ASSERT_TRUE(result.err);
        EXPECT_EQ(result.err->msg, c.msg);
        EXPECT_EQ(result.err->pos, c.pos);
        EXPECT_EQ(result.err->kind, mustache::Error_Kind::Syntax);
    }
}

// Three tokens take one allocation with room for eight, so short templates don't regrow the list.
TEST_F(Tokenizer_Test, TokensLiveInTheGivenAllocatorWithRoomForEight) {
    test_support::Counting_Resource tokens_memory;
    const mustache::Tokenize_Result few = tokenize("a{{b}}c", &tokens_memory);
    EXPECT_EQ(few.tokens.capacity(), 8u);
    EXPECT_EQ(few.tokens.get_allocator().resource(), &tokens_memory);
    EXPECT_EQ(tokens_memory.allocations, 1);

    std::string many;
    // Nine tags are one more than the first block holds, so the list has to grow, to 16.
    for (int i = 0; i < 9; ++i)
        many += "{{x}}";
    EXPECT_EQ(tokenize(many, &scratch_).tokens.capacity(), 16u);
}

TEST_F(Tokenizer_Test, HostileInputsEndInTokensOrAnError) {
    const std::size_t mb = 1 << 20;
    // Four bytes per tag make 262144 empty tags in one megabyte.
    const std::string repeated_tags = test_support::repeat("{{}}", mb / 4);

    const mustache::Tokenize_Result braces = tokenize(std::string(mb, '{'), &scratch_);
    ASSERT_TRUE(braces.err);
    EXPECT_EQ(braces.err->msg, "unclosed triple mustache '{{{'");

    // A letter after the braces changes nothing: the error still names the first brace, not a
    // later one.
    const mustache::Tokenize_Result pairs = tokenize(std::string(mb, '{').append("a"), &scratch_);
    ASSERT_TRUE(pairs.err);
    EXPECT_EQ(pairs.err->pos, 0);

    // A single brace at the very end opens no tag, so it must join the text before it in one token
    // of a megabyte plus one byte.
    const std::string lone = std::string(mb, 'x') + "{";
    const mustache::Tokenize_Result text = tokenize(lone, &scratch_);
    EXPECT_FALSE(text.err);
    ASSERT_EQ(text.tokens.size(), 1u);
    EXPECT_EQ(text.tokens[0].content.size(), lone.size());

    const mustache::Tokenize_Result tags = tokenize(repeated_tags, &scratch_);
    EXPECT_FALSE(tags.err);
    EXPECT_EQ(tags.tokens.size(), mb / 4);
    // The last tag is four bytes long and ends with the source, so it starts at mb - 4.
    EXPECT_EQ(tags.tokens.back().pos, static_cast<std::int64_t>(mb - 4));
}

} // namespace
