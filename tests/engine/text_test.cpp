// Text facilities: white-space trimming, line-feed counting and indented writing.
#include <gtest/gtest.h>

#include <memory_resource>
#include <string>

#include "mustache/text.hpp"
#include "mustache/write_indented.hpp"
#include "support/counting_resource.hpp"
#include "support/hostile_pieces.hpp"

namespace {

TEST(Text, TrimRemovesUnicodeWhiteSpaceAtBothEndsOnly) {
    const struct {
        std::string_view in;
        std::string_view out;
    } cases[] = {
        {"", ""},
        {"a", "a"},
        {"name", "name"},
        {"~x!", "~x!"},
        {" a b ", "a b"},
        {"\t\r\n\v\fa\n", "a"},
        {"\xC2\xA0" "a\xE3\x80\x80", "a"},   // U+00A0 and U+3000
        {"\xE2\x80\x8B" "a", "\xE2\x80\x8B" "a"}, // U+200B is no white space
        {"\xFF" "a\xC2", "\xFF" "a\xC2"},     // invalid UTF-8 stays
        {"\x7F" "a", "\x7F" "a"},
        {" \xC2\xA0 ", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.in));
        EXPECT_EQ(mustache::trim(c.in), c.out);
        EXPECT_EQ(mustache::is_blank(c.in), c.out.empty());
    }
}

// Counted in chunks: line feeds at every position around the chunk ends.
TEST(Text, CountsEveryLineFeed) {
    for (const std::size_t length : {0u, 1u, 254u, 255u, 256u, 510u, 511u, 1000u}) {
        std::string text(length, 'x');
        std::size_t expected = 0;
        for (std::size_t i = 0; i < length; i += 1 + i % 7) {
            text[i] = '\n';
            ++expected;
        }
        EXPECT_EQ(mustache::count_line_feeds(text), expected) << length;
        EXPECT_EQ(mustache::count_line_feeds(std::string(length, '\n')), length);
    }
}

// A long text is written with the indent before every line that has text,
// whatever the buffer held before it.
TEST(Text, WriteIndentedLongTexts) {
    for (const bool final_line_feed : {false, true}) {
        std::string text;
        for (int line = 0; text.size() < 5000; ++line)
            text += line % 3 == 0 ? "\n" : "line " + std::to_string(line) + "\n";
        if (!final_line_feed) text += "end";
        std::string expected = "head";
        bool at_line_start = true;
        for (const char c : text) {
            if (at_line_start) expected += "  ";
            expected += c;
            at_line_start = c == '\n';
        }
        std::pmr::monotonic_buffer_resource memory;
        mustache::String_Builder sb(&memory);
        sb.append("head");
        mustache::write_indented(sb, "  ", text);
        EXPECT_EQ(sb.view(), expected);
    }
}

// A long text takes the room of its indented lines in one block: 4096 bytes
// in 2048 lines, with or without a final line feed, fill 8192 bytes exactly.
TEST(Text, WriteIndentedLongTextTakesOneBlockOfItsSize) {
    for (const std::string_view last_line : {"a\n", "ab"}) {
        const std::string text = test_support::repeat("a\n", 2047) + std::string(last_line);
        test_support::Counting_Resource memory;
        mustache::String_Builder sb(&memory);
        mustache::write_indented(sb, "  ", text);
        EXPECT_EQ(sb.size(), 8192u) << last_line;
        ASSERT_EQ(memory.history.size(), 1u) << last_line;
        EXPECT_EQ(memory.history[0].bytes, 8192u) << last_line;
    }
}

} // namespace
