/*
 * Pins the exact text that format_error_record gives for an Error_Body, which the parser tests
 * expect to find embedded in their pipe error messages. Both tests walk a table of cases and
 * compare whole strings, so a change in spacing, field order or escaping fails them.
 */
#include <gtest/gtest.h>

#include <memory_resource>
#include <string_view>

#include "mustache/errors.hpp"
#include "mustache/mustache.hpp"

namespace {

using mustache::Error_Body;
using mustache::Error_Kind;
using namespace std::string_view_literals;

// A kind without a name is written as a bare number: 7 gives kind = 7, with no quotes around it.
// The 13-digit position would not survive a 32-bit integer.
TEST(Error_Record, QuotesTheMessageAndNamesTheKind) {
    struct Case {
        Error_Body body;
        std::string_view expected;
    };
    const Case cases[] = {
        {{"empty filter", 0, Error_Kind::Syntax},
         R"(Error_Body{msg = "empty filter", pos = 0, kind = "Syntax"})"},
        {{"", -1, Error_Kind::Data}, R"(Error_Body{msg = "", pos = -1, kind = "Data"})"},
        {{"x", 1234567890123, Error_Kind::Syntax},
         R"(Error_Body{msg = "x", pos = 1234567890123, kind = "Syntax"})"},
        {{"x", 0, static_cast<Error_Kind>(7)}, R"(Error_Body{msg = "x", pos = 0, kind = 7})"},
    };
    std::pmr::monotonic_buffer_resource memory;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(mustache::format_error_record(&memory, c.body), c.expected);
    }
}

TEST(Error_Record, EscapesWhatIsNotPrintable) {
    struct Case {
        std::string_view msg;
        std::string_view quoted;
    };
    // The sv suffix keeps the length of a literal with a NUL inside; built from a plain pointer,
    // the view of "a\0b" would end after the a.
    const Case cases[] = {
        {R"(say "hi" \ now)", R"("say \"hi\" \\ now")"},
        {"\a\b\t\n\v\f\r\x1b", R"("\a\b\t\n\v\f\r\e")"},
        {"\x01\x1f"sv, R"("\x01\x1f")"},
        {"a\0b"sv, R"("a\x00b")"},
        {" ~\x7f", R"(" ~\u007f")"},
        {"\u0080\u00a0\u00a1\u00ac\u00ad\u00ae\u00e9\u00ff\u0100",
         R"("\u0080\u00a0¡¬\u00ad®éÿ\u0100")"},
        {"use the bare key — now", R"("use the bare key \u2014 now")"},
        {"\uffff\ufffd\U00010000\U0001F600\U0010FFFF",
         R"("\uffff\ufffd\U00010000\U0001f600\U0010ffff")"},
        // Bytes that are not valid UTF-8, one escape each.
        {"\xff\xfe", R"("\xff\xfe")"},
        {"a\xe2\x80", R"("a\xe2\x80")"},
        {"\xc0\xaf", R"("\xc0\xaf")"},
        {"\xed\xa0\x80", R"("\xed\xa0\x80")"},
    };
    std::pmr::monotonic_buffer_resource memory;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quoted);
        // Position and kind stay fixed, so a mismatch can only come from the quoted message.
        const std::string expected =
            "Error_Body{msg = " + std::string(c.quoted) + ", pos = 3, kind = \"Syntax\"}";
        EXPECT_EQ(mustache::format_error_record(&memory, {c.msg, 3, Error_Kind::Syntax}), expected);
    }
}

} // namespace
