/*
 * Walks the arguments once from left to right, taking the path after a dump flag and trying the
 * others as integers. Text that does not parse comes back as an empty optional and is skipped, so
 * a bad argument leaves the settings as they were and does not stop the run.
 */
#include "bench/command_line.hpp"

namespace bench {

namespace {

// 0-9 for the decimal digits, 10-35 for the letters of either case, else none.
int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    // Above every supported base, so the digit check in parse_integer rejects the character.
    return 99;
}

int prefix_base(char c) {
    switch (c) {
    case 'b':
        return 2;
    case 'o':
        return 8;
    case 'd':
        return 10;
    case 'z':
        return 12;
    case 'x':
        return 16;
    default:
        return 0;
    }
}

} // namespace

std::optional<std::int64_t> parse_integer(std::string_view text) {
    if (text.empty()) return std::nullopt;
    bool negative = false;
    if (text.size() >= 2 && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    // A prefix needs something after it: "0x1f" gives 31, but "0x" stays decimal and fails at the
    // x.
    if (text.size() >= 3 && text[0] == '0' && prefix_base(text[1]) != 0) {
        base = prefix_base(text[1]);
        text.remove_prefix(2);
    }
    // Unsigned arithmetic gives the two's-complement wrap without overflow.
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c == '_') continue;
        const int digit = digit_value(c);
        if (digit >= base) return std::nullopt;
        value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    }
    if (negative) value = 0 - value;
    return static_cast<std::int64_t>(value);
}

Run_Settings parse_command_line(std::span<const char* const> args) {
    Run_Settings settings;
    std::size_t i = 1;
    while (i < args.size()) {
        const std::string_view arg = args[i];
        // As the last argument, the flag has no path to take; it falls through to parse_integer,
        // which rejects it.
        if (arg == "--dump" && i + 1 < args.size()) {
            settings.dump_path = args[i + 1];
            i += 2;
            continue;
        }
        const std::optional<std::int64_t> count = parse_integer(arg);
        if (count && *count >= 1) settings.iterations = *count;
        i += 1;
    }
    return settings;
}

} // namespace bench
