/*
 * Tests the benchmark's argument parsing at two levels: parse_integer on single texts, then
 * parse_command_line on whole argument lists, which yields a dump path and an iteration count. The
 * tables fix which spellings count as integers, how overflow wraps, and which argument wins when
 * several compete. An unusable count is ignored without an error, so the setting falls back to an
 * earlier valid count or to 250.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "bench/command_line.hpp"

namespace {

using bench::parse_command_line;
using bench::parse_integer;

TEST(Parse_Integer, ReadsWholeArgumentsOnly) {
    struct Case {
        std::string_view text;
        std::optional<std::int64_t> expected;
    };
    // Underscores are skipped wherever they stand after the sign, and a text of underscores alone
    // reads as 0. A prefix sets the base and must be lower case: "0z10" is 12 in base twelve,
    // where the digit b is 11. A prefix needs at least one more character, even if only an
    // underscore, so "0x_" is 0 but "0x" fails.
    const Case cases[] = {
        {"5", 5},
        {"+7", 7},
        {"-5", -5},
        {"0", 0},
        {"007", 7},
        {"1_000", 1000},
        {"_1__0_", 10},
        {"_", 0},
        {"+_", 0},
        {"0x1F", 31},
        {"0x1f", 31},
        {"0b101", 5},
        {"0o17", 15},
        {"0z10", 12},
        {"0zb", 11},
        {"0d12", 12},
        {"-0x10", -16},
        {"0x_", 0},
        {"0x", std::nullopt},  // too short for a prefix: "x" is no decimal digit
        {"0b2", std::nullopt}, // 2 is not a binary digit
        {"0X10", std::nullopt},
        {"1e3", std::nullopt},
        {"1.5", std::nullopt},
        {"12abc", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"--5", std::nullopt},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"\xc2\xb2", std::nullopt}, // superscript two
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_integer(c.text), c.expected);
    }
}

// The value is kept modulo 2^64 and read as signed, so overflow is not a failure. 2^63 becomes the
// minimum, and negating that gives the minimum again; 2^64 + 1 becomes 1.
TEST(Parse_Integer, WrapsInSixtyFourBits) {
    EXPECT_EQ(parse_integer("9223372036854775807"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(parse_integer("9223372036854775808"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(parse_integer("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(parse_integer("18446744073709551617"), 1);
    EXPECT_EQ(parse_integer("0xffffffffffffffff"), -1);
    EXPECT_EQ(parse_integer("-0xffffffffffffffff"), 1);
}

TEST(Parse_Command_Line, TakesTheLastDumpPathAndTheLastValidCount) {
    struct Case {
        std::vector<const char*> args; // after the program name
        std::string_view dump_path;
        std::int64_t iterations;
    };
    // Only counts above zero are taken, so {"7", "0", "-1"} keeps 7. --dump takes the next
    // argument whatever it looks like: in {"--dump", "5"} the 5 is a path and the count stays 250.
    // With three --dump in a row, the second is the path of the first, and the third has nothing
    // after it and leaves that path alone.
    const Case cases[] = {
        {{}, "", 250},
        {{"10", "20"}, "", 20},
        {{"10", "x"}, "", 10},
        {{"0x10"}, "", 16},
        {{"1_000"}, "", 1000},
        {{"0"}, "", 250},
        {{"-5"}, "", 250},
        {{"1e3"}, "", 250},
        {{"0X10"}, "", 250},
        {{""}, "", 250},
        {{"7", "0", "-1"}, "", 7},
        {{"--dump", "out.html"}, "out.html", 250},
        {{"--dump"}, "", 250},
        {{"3", "--dump"}, "", 3},
        {{"--dump", "5"}, "5", 250},
        {{"--dump", "a", "--dump", "b"}, "b", 250},
        {{"--dump", "--dump"}, "--dump", 250},
        {{"--dump", "--dump", "--dump"}, "--dump", 250},
        {{"--dump", ""}, "", 250},
        {{"--dump", "a", "--dump", ""}, "", 250},
        {{"--dump", "out.html", "7"}, "out.html", 7},
        {{"9", "--dump", "out.html"}, "out.html", 9},
        {{"--DUMP", "x"}, "", 250},
        {{"--dump=x"}, "", 250},
    };
    for (const Case& c : cases) {
        // The program name comes first, as in main's argv, and must not be read as a count or an
        // option.
        std::vector<const char*> argv{"tmplclock"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        testing::Message trace;
        for (const char* arg : c.args)
            trace << '[' << arg << ']';
        SCOPED_TRACE(trace);
        const bench::Run_Settings settings = parse_command_line(argv);
        EXPECT_EQ(settings.dump_path, c.dump_path);
        EXPECT_EQ(settings.iterations, c.iterations);
    }
}

TEST(Parse_Command_Line, DumpPathIsTheArgumentItself) {
    const char* path = "out dir/page.html";
    const std::vector<const char*> argv{"tmplclock", "--dump", path};
    const bench::Run_Settings settings = parse_command_line(argv);
    // The path is used for open(2) as is, so it must keep the argument's NUL.
    EXPECT_EQ(settings.dump_path.data(), path);
}

} // namespace
