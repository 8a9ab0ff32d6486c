#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "mustache/tokenizer.hpp"
#include "support/parse_dump.hpp"
#include "support/counting_resource.hpp"
#include "support/hostile_pieces.hpp"
#include "support/render_fixture.hpp"

namespace {

using test_support::dump;
using test_support::lines;

class Standalone_Test : public test_support::Scratch_Context {
  protected:
    std::string trimmed(std::string_view src) {
        mustache::Tokenize_Result result = mustache::tokenize(src, &scratch_);
        EXPECT_FALSE(result.err);
        mustache::trim_standalone_whitespace(result.tokens);
        return dump(result.tokens);
    }
};

TEST_F(Standalone_Test, CutsTagLinesAndRecordsIndents) {
    struct Case {
        std::string_view src;
        std::string expected;
    };
    const Case cases[] = {
        {"Hello\n  {{#a}}\n  x\n  {{/a}}\nBye",
         lines({"Text \"Hello\n\" @0", "Section \"a\" @8", "Text \"  x\n\" @14", "Close \"a\" @21",
                "Text \"Bye\" @27"})},
        {"  {{>p}}\n", lines({"Text \"\" @0", "Partial \"p\" indent=\"  \" @2", "Text \"\" @8"})},
        {"\t{{<base}}\n",
         lines({"Text \"\" @0", "Parent \"base\" indent=\"\t\" @1", "Text \"\" @10"})},
        {"\u00a0{{$b}}{{/b}}\u3000\n", lines({"Text \"\" @0", "Block \"b\" indent=\"\u00a0\" @2",
                                              "Close \"b\" @8", "Text \"\u3000\n\" @14"})},
        // A carriage return before the line feed goes with the line break.
        {"\r\n  {{>p}}\r\n",
         lines({"Text \"\r\n\" @0", "Partial \"p\" indent=\"  \" @4", "Text \"\" @10"})},
        {"a\r\n  {{#s}}\r\nb", lines({"Text \"a\r\n\" @0", "Section \"s\" @5", "Text \"b\" @11"})},
        {"\r{{#a}}\r\n", lines({"Text \"\" @0", "Section \"a\" @1", "Text \"\" @7"})},
        // Several standalone-capable tags share a line; the first claims the left text.
        {"x\n  {{#a}}{{/a}}  \ny",
         lines({"Text \"x\n\" @0", "Section \"a\" @4", "Close \"a\" @10", "Text \"y\" @16"})},
        {"  {{#a}}{{>p}}\n",
         lines({"Text \"\" @0", "Section \"a\" @2", "Partial \"p\" @8", "Text \"\" @14"})},
        {"  {{! note }}  \r\n", lines({"Text \"\" @0", "Comment \" note \" @2", "Text \"\" @13"})},
        {"{{/a}}  ", lines({"Close \"a\" @0", "Text \"\" @6"})},
        {"{{#a}}{{/a}}", lines({"Section \"a\" @0", "Close \"a\" @6"})},
        {"a\n{{>p}}", lines({"Text \"a\n\" @0", "Partial \"p\" @2"})},
        // A text between two standalone lines is cut once from each side.
        {"{{#a}}\n\n  {{>p}}\n", lines({"Section \"a\" @0", "Text \"\n\" @6",
                                        "Partial \"p\" indent=\"  \" @10", "Text \"\" @16"})},
        {"{{#a}}\n  {{>p}}\n", lines({"Section \"a\" @0", "Text \"\" @6",
                                      "Partial \"p\" indent=\"  \" @9", "Text \"\" @15"})},
        {"{{#a}}\n{{/a}}\n",
         lines({"Section \"a\" @0", "Text \"\" @6", "Close \"a\" @7", "Text \"\" @13"})},
        // Blocks keep the line break after a close tag on their own line.
        {"{{$x}}{{/x}}\n", lines({"Block \"x\" @0", "Close \"x\" @6", "Text \"\n\" @12"})},
        {"a\n  {{$x}}{{/x}}\nb", lines({"Text \"a\n\" @0", "Block \"x\" indent=\"  \" @4",
                                        "Close \"x\" @10", "Text \"\nb\" @16"})},
        {"{{#a}}{{$b}}{{/b}}\n",
         lines({"Section \"a\" @0", "Block \"b\" @6", "Close \"b\" @12", "Text \"\" @18"})},
        {"{{$x}}\n{{/x}}\n",
         lines({"Block \"x\" @0", "Text \"\" @6", "Close \"x\" @7", "Text \"\" @13"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "src: " << c.src);
        EXPECT_EQ(trimmed(c.src), c.expected);
    }
}

TEST_F(Standalone_Test, LinesWithOtherContentStayWhole) {
    const std::string_view cases[] = {
        "  {{#a}}  {{/a}}\n", // blanks between tags
        "\n  {{#a}}{{b}}\n",  // a variable on the line
        "{{#a}}{{&b}}\n",     // an unescaped variable on the line
        "a{{! c }}\n",        // text before the tag
        "x{{#a}}\n",
        "{{#a}}x\n", // text after the tag
        "x {{#a}}\n",
        "\n{{#a}} {{b}}", // blank right text that is not the last token
        "{{b}} {{#a}}\n", // blank left text that is not the first token
        "{{>p}}\u200b\n", // zero-width space is not white space
        "\xff{{>p}}\n",   // nor is an invalid byte
    };
    for (std::string_view src : cases) {
        SCOPED_TRACE(testing::Message() << "src: " << src);
        mustache::Tokenize_Result untouched = mustache::tokenize(src, &scratch_);
        EXPECT_EQ(trimmed(src), dump(untouched.tokens));
    }
}

TEST_F(Standalone_Test, LongRunsOfTagsOnOneLineAreTrimmed) {
    const std::size_t count = 200000;
    const std::string src = "  " + test_support::repeat("{{!c}}", count) + "  \nend";
    mustache::Tokenize_Result result = mustache::tokenize(src, &scratch_);
    mustache::trim_standalone_whitespace(result.tokens);
    ASSERT_EQ(result.tokens.size(), count + 2u);
    EXPECT_EQ(result.tokens.front().content, "");
    EXPECT_EQ(result.tokens.back().content, "end");
}

TEST(Standalone_Memory, BookkeepingIsReturnedToTheScratchAllocator) {
    test_support::Counting_Resource scratch;
    const mustache::Context_Guard guard({std::pmr::new_delete_resource(), &scratch, {}});
    std::pmr::monotonic_buffer_resource tokens_memory;
    mustache::Tokenize_Result result =
        mustache::tokenize("a\n  {{#s}}\n  {{>p}}\n{{/s}}\n", &tokens_memory);
    mustache::trim_standalone_whitespace(result.tokens);
    EXPECT_GT(scratch.allocations, 0);
    EXPECT_EQ(scratch.live_bytes(), 0u);
}

} // namespace
