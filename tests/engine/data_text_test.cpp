// Truthiness, text forms, float texts, escaping and interpolation lambdas.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory_resource>
#include <span>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "mustache/data.hpp"

namespace {

using mustache::any_to_string;
using mustache::format_f64;
using mustache::is_truthy;
using mustache::String_Builder;
using mustache::type_of;
using mustache::Value;
using mustache::value_of;

// Two views and nothing else, so a value-initialised object is zero in every byte on the usual
// layouts. Truthiness of a record is judged from those bytes.
struct Two_Texts {
    std::string_view a;
    std::string_view b;
};

// The same 64-bit integer underneath as the default integer type, but a type of its own:
// truthiness looks at the zero or non-zero value, while the text form is empty because named types
// do not print.
enum class Code : std::int64_t { None, Some };
enum Colour { Red, Green };

// Wraps a non-empty string in the printing test, to show that the wrapped string does not lend its
// text to the named type.
struct Label {
    std::string_view text;
};

// Holds an owning string, whose empty state may still contain a pointer to its own buffer. A named
// type over it therefore has to be judged by length, as the bare string is.
struct Owned_Label {
    std::string text;
};

// Hides a callable signature behind a named type, which call_interp_lambda must turn down even
// though the procedure inside would be accepted on its own.
struct Callback {
    mustache::Interp_Lambda_Int procedure;
};

} // namespace

// The registrations stand at global scope, between two parts of the unnamed namespace, whose types
// are still reachable here by plain name. They come ahead of the tests that hand these types to
// value_of.
MUSTACHE_RECORD(Two_Texts, a, b)
MUSTACHE_NAMED(Code, std::int64_t)
MUSTACHE_NAMED(Label, std::string_view)
MUSTACHE_NAMED(Owned_Label, std::string)
MUSTACHE_NAMED(Callback, mustache::Interp_Lambda_Int)

namespace {

// Number texts go to the context's scratch arena; everything else must not allocate.
class Data_Text : public ::testing::Test {
  protected:
    // Member order matters: scratch takes the address of buffer, and guard takes the address of
    // scratch. Destruction runs the other way, so guard goes first, while the arena its context
    // points to still exists.
    alignas(16) char buffer[4096];
    // With no upstream to fall back on, using up the 4096 bytes throws std::bad_alloc. A monotonic
    // resource does not reuse what is given back, so all scratch use within one test adds up;
    // googletest builds a new fixture for the next test.
    std::pmr::monotonic_buffer_resource scratch{buffer, sizeof buffer,
                                                std::pmr::null_memory_resource()};
    // The null resource throws on any request, so an allocation through it fails the running test.
    mustache::Context_Guard guard{
        mustache::Context{std::pmr::null_memory_resource(), &scratch, {}}};

    // Both ends are checked, so a text that starts inside but runs past the buffer is refused. The
    // end may equal the end of the buffer, since it is one past the last character.
    bool in_scratch(std::string_view text) const {
        return text.data() >= buffer && text.data() + text.size() <= buffer + sizeof buffer;
    }
};

// Subjects are named locals declared ahead of the table, so they outlive the Values made from
// them. Types that own or view a counted sequence go by length; the others go by their bytes, and
// std::string_view belongs to the second group.
TEST_F(Data_Text, TruthinessIsAllZeroBytesThenLength) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::int64_t zero = 0, seven = 7;
    const bool no = false, yes = true;
    // The two zeros compare equal, so a check written as x != 0 would call both false. Looking at
    // bytes tells them apart: negative zero has the top bit set and counts as true.
    const double positive_zero = 0.0, negative_zero = -0.0;
    // The first two views both have length 0. They differ in the pointer: null for the default
    // view, the address of the literal for the other, and that alone makes the second one true.
    const std::string_view no_storage, empty_with_storage(""), word("w");
    const char* null_c_string = nullptr;
    const char* empty_c_string = "";
    // The second record has two empty texts, yet its first view points at a literal, so not all of
    // its bytes are zero.
    const Two_Texts blank_record{}, record_with_storage{"", {}};
    // Fixed arrays go by content and not by length: three zeros are false. The 1 sits in the
    // middle so that looking at the first element alone would give the wrong answer.
    const int zeros[3] = {0, 0, 0}, middle_one[3] = {0, 1, 0};
    const std::array<std::int64_t, 2> zero_array{}, one_array{0, 1};
    std::vector<int> empty_vector;
    std::vector<int> reserved_vector;
    // Gives the empty vector a non-null storage pointer, so a check of the object's bytes would
    // call it true; its length of 0 must decide.
    reserved_vector.reserve(4);
    const std::vector<int> zero_element{0};
    // The first span has a real address and length 0, which is false, unlike a string view in the
    // same state. The second has length 1 and is true although its one element is 0.
    const std::span<const int> empty_span(middle_one, 0), span_of_zero(zeros, 1);
    // An empty unordered_map is not all zero bytes, since its maximum load factor starts at 1.0,
    // so the number of entries has to decide. The erased map has held an entry and must count as
    // empty again.
    std::unordered_map<std::string_view, Value> empty_map, map_after_erase{{"k", Value{}}};
    map_after_erase.erase("k");
    const std::unordered_map<std::string_view, Value> one_entry{{"k", Value{}}};
    const std::unordered_map<int, int> no_int_keys, one_int_key{{0, 0}};
    // A union is judged by the member it holds. The one holding 0 has a non-zero index and is
    // still false, the same as the default one, which holds std::monostate.
    const std::variant<std::monostate, std::int64_t> nil_union, union_zero = std::int64_t{0},
                                                                union_seven = seven;
    // A Value stored inside a Value is judged by its own two words. The half-set one has a data
    // pointer and a null second word, and the one non-zero word is enough to make it true.
    const Value stored_nil{}, stored_half{&seven, nullptr}, stored_value = value_of(seven);
    const int* null_pointer = nullptr;
    const int* pointer = &middle_one[1];
    const mustache::Interp_Lambda_Int null_procedure = nullptr;
    const Code code_zero = Code::None, code_some = Code::Some;
    const Colour red = Red, green = Green;
    const std::string empty_string, one_letter("w");
    // Both strings have length 0 with spare capacity: one reserved 64 bytes without using them,
    // the other was filled with 40 characters and cleared. Neither the capacity nor old content
    // may count.
    std::string reserved_string, cleared_string(40, 'x');
    reserved_string.reserve(64);
    cleared_string.clear();
    const std::pmr::string empty_pmr_string(&scratch), pmr_letter("w", &scratch);
    const Owned_Label named_empty_string{}, named_letter{"w"};
    const std::variant<std::monostate, std::string> union_empty_string = std::string(),
                                                    union_letter = std::string("w");

    // The name appears only in the failure trace, so it should tell one row from the next.
    struct Case {
        const char* name;
        Value v;
        bool truthy;
    } cases[] = {
        {"nil", Value{}, false},
        {"false", value_of(no), false},
        {"true", value_of(yes), true},
        {"0", value_of(zero), false},
        {"7", value_of(seven), true},
        {"0.0", value_of(positive_zero), false},
        {"-0.0 has its sign bit set", value_of(negative_zero), true},
        {"NaN", value_of(nan), true},
        {"empty string without storage", value_of(no_storage), false},
        {"empty string with storage", value_of(empty_with_storage), true},
        {"non-empty string", value_of(word), true},
        {"empty std::string, though it points at its own buffer", value_of(empty_string), false},
        {"non-empty std::string", value_of(one_letter), true},
        {"empty std::string with reserved storage", value_of(reserved_string), false},
        {"std::string emptied after use", value_of(cleared_string), false},
        {"empty pmr string", value_of(empty_pmr_string), false},
        {"non-empty pmr string", value_of(pmr_letter), true},
        {"named empty std::string", value_of(named_empty_string), false},
        {"named non-empty std::string", value_of(named_letter), true},
        {"union holding an empty std::string", value_of(union_empty_string), false},
        {"union holding a non-empty std::string", value_of(union_letter), true},
        {"null C string", value_of(null_c_string), false},
        {"empty C string", value_of(empty_c_string), true},
        {"all-zero record", value_of(blank_record), false},
        {"record with one non-zero byte", value_of(record_with_storage), true},
        {"fixed array of zeros", value_of(zeros), false},
        {"fixed array [0, 1, 0]", value_of(middle_one), true},
        {"std::array of zeros", value_of(zero_array), false},
        {"std::array [0, 1]", value_of(one_array), true},
        {"empty vector", value_of(empty_vector), false},
        {"empty vector with storage", value_of(reserved_vector), false},
        {"vector holding 0", value_of(zero_element), true},
        {"empty span with an address", value_of(empty_span), false},
        {"span over a zero", value_of(span_of_zero), true},
        {"empty map", value_of(empty_map), false},
        {"map emptied after use", value_of(map_after_erase), false},
        {"map with an entry", value_of(one_entry), true},
        {"empty map with int keys", value_of(no_int_keys), false},
        {"map with an int key", value_of(one_int_key), true},
        {"union in its nil state", value_of(nil_union), false},
        {"union holding 0", value_of(union_zero), false},
        {"union holding 7", value_of(union_seven), true},
        {"stored nil value", value_of(stored_nil), false},
        {"stored value with one word set", value_of(stored_half), true},
        {"stored value", value_of(stored_value), true},
        {"null pointer", value_of(null_pointer), false},
        {"pointer", value_of(pointer), true},
        {"null procedure", value_of(null_procedure), false},
        {"named zero", value_of(code_zero), false},
        {"named non-zero", value_of(code_some), true},
        {"enumeration zero", value_of(red), false},
        {"enumeration non-zero", value_of(green), true},
    };
    // EXPECT lets the loop go on after a mismatch, so one run reports all wrong rows.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(is_truthy(c.v), c.truthy);
    }
}

// A type without a text form gives the empty string, the same as nil. The subjects of those rows
// are mostly non-zero or non-empty, so printing them by mistake would show up.
TEST_F(Data_Text, OnlyStringsBoolsAndTheThreeNumberTypesPrint) {
    // Two UTF-8 bytes and a tag in one text: the expected result is identical, so any_to_string
    // neither alters bytes nor escapes markup.
    const std::string_view text = "caf\xc3\xa9 <b>";
    const std::string std_string = "owned";
    const std::pmr::string pmr_string("pmr text", &scratch);
    const char* c_string = "c string";
    const Label label{"labelled"};
    const bool yes = true, no = false;
    // The lowest value has no positive counterpart in 64 bits, so a conversion that negates first
    // and prints the digits afterwards would overflow.
    const std::int64_t negative = -42, lowest = std::numeric_limits<std::int64_t>::min();
    // On platforms where std::int64_t is long, this is a distinct type of the same width, and it
    // has to print as well.
    const long long sized = 7;
    const double real = 2.5;
    const std::int8_t i8 = 1;
    const std::int16_t i16 = 2;
    const std::int32_t i32 = 3;
    const std::uint64_t u64 = 4;
    const float f32 = 1.5f;
    const Code code = Code::Some;
    // any_to_string looks through a union to the member held: the text and -42 come out as if
    // passed directly, and the nil state gives an empty text.
    const std::variant<std::monostate, std::string_view, std::int64_t> nil_union,
        union_text = text, union_number = negative;
    // Unlike a union, a Value held in a Value is not looked through, so this non-empty text prints
    // as nothing.
    const Value stored = value_of(text);
    const Two_Texts record{"a", "b"};
    const std::vector<std::string_view> list{"a"};
    // Pointers are not followed, even to a type that prints.
    const std::string_view* pointer = &text;
    // Printing must not run a lambda: if it did, the row would show the word it returns.
    const mustache::Interp_Lambda_String lambda = [] { return std::string_view("called"); };
    struct Case {
        const char* name;
        Value v;
        std::string_view expected;
    } cases[] = {
        {"nil", Value{}, ""},
        {"string", value_of(text), "caf\xc3\xa9 <b>"},
        {"std::string", value_of(std_string), "owned"},
        {"pmr string", value_of(pmr_string), "pmr text"},
        {"C string", value_of(c_string), ""},
        {"named string", value_of(label), ""},
        {"true", value_of(yes), "true"},
        {"false", value_of(no), "false"},
        {"default integer", value_of(negative), "-42"},
        {"lowest default integer", value_of(lowest), "-9223372036854775808"},
        {"sized 64-bit integer", value_of(sized), "7"},
        {"double", value_of(real), "2.5"},
        {"8-bit integer", value_of(i8), ""},
        {"16-bit integer", value_of(i16), ""},
        {"32-bit integer", value_of(i32), ""},
        {"unsigned integer", value_of(u64), ""},
        {"32-bit float", value_of(f32), ""},
        {"named integer", value_of(code), ""},
        {"union with no member", value_of(nil_union), ""},
        {"union holding a string", value_of(union_text), "caf\xc3\xa9 <b>"},
        {"union holding an integer", value_of(union_number), "-42"},
        {"stored value", value_of(stored), ""},
        {"record", value_of(record), ""},
        {"list", value_of(list), ""},
        {"pointer", value_of(pointer), ""},
        {"lambda", value_of(lambda), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(any_to_string(c.v), c.expected);
    }
}

TEST_F(Data_Text, StringsAreBorrowedAndNumbersLiveInTheScratchArena) {
    const std::string_view text = "borrowed";
    // On const char pointers EXPECT_EQ compares addresses, not characters, so this proves that no
    // copy was made. The result is valid only as long as the caller's text.
    EXPECT_EQ(any_to_string(value_of(text)).data(), text.data());
    const std::int64_t number = 12345;
    const std::string_view number_text = any_to_string(value_of(number));
    EXPECT_EQ(number_text, "12345");
    EXPECT_TRUE(in_scratch(number_text));
    const double real = 0.25;
    EXPECT_TRUE(in_scratch(any_to_string(value_of(real))));
}

// The texts follow the %g layout at the smallest precision that reads back to the same double. For
// 100 one digit is enough, and exponent 2 is not below precision 1, giving 1e+02; 123 needs three
// digits and stays 123. Small values switch to an exponent below 0.0001. The literal
// 9007199254740993.0 lies between two doubles and rounds to the even one, so it ends in 2.
// Negative zero keeps its sign, but NaN has none.
TEST_F(Data_Text, FloatsUseTheShortestPrecisionThatReadsBack) {
    struct Case {
        double x;
        std::string_view expected;
    } cases[] = {
        {100, "1e+02"},
        {10, "1e+01"},
        {1, "1"},
        {123, "123"},
        {120, "1.2e+02"},
        {1500, "1.5e+03"},
        {0.1, "0.1"},
        {0.0001, "0.0001"},
        {0.00001, "1e-05"},
        {-2.5, "-2.5"},
        {1.0 / 3, "0.3333333333333333"},
        {0, "0"},
        {-0.0, "-0"},
        {0.1 + 0.2, "0.30000000000000004"},
        {123456789, "123456789"},
        {1e21, "1e+21"},
        {1e100, "1e+100"},
        {9007199254740993.0, "9007199254740992"},
        {5e-324, "5e-324"},
        {2.2250738585072014e-308, "2.2250738585072014e-308"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {std::numeric_limits<double>::infinity(), "Inf"},
        {-std::numeric_limits<double>::infinity(), "-Inf"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {-std::numeric_limits<double>::quiet_NaN(), "NaN"},
    };
    for (const Case& c : cases) {
        // These rows have no name, so the expected text identifies them in a failure.
        SCOPED_TRACE(c.expected);
        const std::string_view text = format_f64(c.x);
        EXPECT_EQ(text, c.expected);
        // Holds for Inf and NaN too, so returning a string literal for them would fail here.
        EXPECT_TRUE(in_scratch(text));
    }
}

// Ampersand, both angle brackets and the double quote are replaced; the apostrophe, UTF-8
// sequences and the invalid byte 0xFF pass through. The row with a NUL gives explicit lengths, 3 +
// 1 + 1 = 5 and 3 + 1 + 4 = 8, because a view built from the bare literal would stop at the NUL.
TEST_F(Data_Text, EscapingReplacesExactlyFourBytes) {
    struct Case {
        std::string_view text, escaped;
    } cases[] = {
        {"", ""},
        {"plain text", "plain text"},
        {"a&b<c>d\"e'f", "a&amp;b&lt;c&gt;d&quot;e'f"},
        {"&", "&amp;"},
        {"<<>>", "&lt;&lt;&gt;&gt;"},
        {"\"quoted\"", "&quot;quoted&quot;"},
        {"caf\xc3\xa9 \xe2\x80\x94 <\xff>", "caf\xc3\xa9 \xe2\x80\x94 &lt;\xff&gt;"},
        {std::string_view("nul\0<", 5), std::string_view("nul\0&lt;", 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        String_Builder sb(&scratch);
        // Something already in the builder shows that write_escaped appends; the substr below
        // drops this one byte again.
        sb.append("[");
        mustache::write_escaped(sb, c.text);
        EXPECT_EQ(sb.view().substr(1), c.escaped);
    }
}

// The escape scan reads eight bytes per step: every position in texts of 0 to
// 20 bytes, for each escaped byte and for bytes one bit away from them.
TEST_F(Data_Text, EscapingFindsSpecialBytesAtEveryOffset) {
    // A plain byte-by-byte version to compare with. It shares no code with write_escaped, so a
    // mistake in the eight-byte scan cannot appear on both sides.
    const auto reference = [](std::string_view text) {
        std::string out;
        for (const char c : text) {
            switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
            }
        }
        return out;
    };
    // After the four escaped bytes come near misses: 0x23 is the double quote 0x22 with the lowest
    // bit flipped, 0x62 the same with bit 0x40 and 0xA2 with bit 0x80. A scan that masks off or
    // carries over a bit would take them for the real ones. NUL has to pass unchanged too.
    const char probes[] = {'&',    '<',    '>',    '"',    '\x23', '\x27', '\x3D', '\x3F',
                           '\x62', '\x7E', '\xA2', '\xA6', '\xBC', '\xBE', '\x00'};
    // Twenty bytes make two full steps of eight and a rest of four, so the probe also lands on
    // both sides of each step boundary and in the tail.
    for (std::size_t length = 0; length <= 20; ++length) {
        for (std::size_t at = 0; at < length; ++at) {
            for (const char probe : probes) {
                std::string text(length, 'x');
                text[at] = probe;
                // With length 8 and a probe at 2, this puts another at 5, so a scan that handles
                // one hit per word would lose it. After a near-miss probe it is the one byte to
                // escape, and it must still be found.
                if (at + 3 < length) text[at + 3] = '<'; // a second one in the same word
                // The cast through unsigned char prints 0xA2 as 162 where plain char is signed and
                // would give a negative number.
                SCOPED_TRACE(testing::Message()
                             << "length " << length << ", byte "
                             << int(static_cast<unsigned char>(probe)) << " at " << at);
                // A new arena for each text, with the default resource behind it. The loops build
                // 210 * 15 = 3150 texts, too many for the fixture's 4096 bytes, which are not
                // reused.
                std::pmr::monotonic_buffer_resource memory;
                String_Builder sb(&memory);
                mustache::write_escaped(sb, text);
                EXPECT_EQ(sb.view(), reference(text));
            }
        }
    }
}

// write_value adds the text form to the builder, escaped or raw as the flag says. A value without
// a text form adds nothing in either mode, so the prefix must be all that is left.
TEST_F(Data_Text, WriteValueEscapesOnRequest) {
    const std::string_view markup = "<a href=\"x\">Tom & 'Jerry'</a>";
    const std::int64_t number = -3;
    const std::string_view empty = "";
    const std::int32_t unprinted = 5;
    struct Case {
        const char* name;
        Value v;
        bool escape;
        std::string_view expected;
    } cases[] = {
        {"escaped markup", value_of(markup), true,
         "&lt;a href=&quot;x&quot;&gt;Tom &amp; 'Jerry'&lt;/a&gt;"},
        {"raw markup", value_of(markup), false, "<a href=\"x\">Tom & 'Jerry'</a>"},
        {"number", value_of(number), true, "-3"},
        {"empty text, escaped", value_of(empty), true, ""},
        {"empty text, raw", value_of(empty), false, ""},
        {"no text form", value_of(unprinted), true, ""},
        {"nil", Value{}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        String_Builder sb(&scratch);
        sb.append("before|");
        mustache::write_value(sb, c.v, c.escape);
        EXPECT_EQ(sb.view(), std::string("before|") + std::string(c.expected));
    }
}

// At namespace scope so that the section lambdas can count their calls without a capture.
int section_calls = 0;

// A result of ok says that the signature was accepted, not that there is text: a null procedure of
// the right type gives ok with an empty text, while a refused value gives an empty text without
// ok.
TEST_F(Data_Text, OnlyTheThreeInterpolationSignaturesAreCalled) {
    const mustache::Interp_Lambda_Int int_lambda = [] { return std::int64_t{-7}; };
    // Static, so the lambda can name it without capturing it and the view it returns stays valid
    // after the call. The tag inside must come back unrendered.
    static constexpr std::string_view returned = "{{name}}";
    const mustache::Interp_Lambda_String string_lambda = [] { return returned; };
    const mustache::Interp_Lambda_Bool bool_lambda = [] { return false; };
    // Takes the section body as an argument, so it is not an interpolation lambda. The counter
    // would reveal a call made in spite of the refusal.
    const mustache::Section_Lambda_String section_lambda = [](std::string_view body) {
        ++section_calls;
        return body;
    };
    const mustache::Section_Lambda_Int section_int = [](std::string_view) {
        ++section_calls;
        return std::int64_t{1};
    };
    const mustache::Interp_Lambda_Int null_lambda = nullptr;
    const Callback named{int_lambda};
    // any_to_string looks into a union, but call_interp_lambda does not: the accepted lambda
    // inside is refused.
    const std::variant<mustache::Interp_Lambda_Int> wrapped = int_lambda;
    // Where std::int64_t is long, this result type differs although its width is the same. Values
    // of type long long do print, but a procedure returning one is not accepted.
    long long (*const other_result)() = nullptr;
    const std::string_view text = "text";
    struct Case {
        const char* name;
        Value v;
        std::string_view text;
        bool ok;
    } cases[] = {
        {"integer result", value_of(int_lambda), "-7", true},
        {"string result", value_of(string_lambda), "{{name}}", true},
        {"bool result", value_of(bool_lambda), "false", true},
        {"empty procedure is not called", value_of(null_lambda), "", true},
        {"section lambda", value_of(section_lambda), "", false},
        {"section lambda returning an integer", value_of(section_int), "", false},
        {"named procedure type", value_of(named), "", false},
        {"union holding a lambda", value_of(wrapped), "", false},
        {"other signature", value_of(other_result), "", false},
        {"string", value_of(text), "", false},
        {"nil", Value{}, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const mustache::Lambda_Text got = mustache::call_interp_lambda(c.v);
        EXPECT_EQ(got.text, c.text);
        EXPECT_EQ(got.ok, c.ok);
    }
    // Checked after the whole table, so it covers both section rows at once.
    EXPECT_EQ(section_calls, 0);
    // The string a lambda returns is used as it is, not copied.
    EXPECT_EQ(mustache::call_interp_lambda(value_of(string_lambda)).text.data(), returned.data());
    // An integer result has to be turned into text first, and that text lives in the scratch arena
    // like other number texts.
    EXPECT_TRUE(in_scratch(mustache::call_interp_lambda(value_of(int_lambda)).text));
}

} // namespace
