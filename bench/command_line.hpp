// The benchmark's command line: a dump path and the number of timed renders.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace bench {

/// Timed renders when the command line sets no count.
inline constexpr std::int64_t DEFAULT_ITERATIONS = 250;

struct Run_Settings {
    /// Dump mode exactly when not empty; a view of an argument, so its byte
    /// after the end is the argument's terminating NUL.
    std::string_view dump_path;
    /// Always at least 1.
    std::int64_t iterations = DEFAULT_ITERATIONS;
};

/// Reads `text` whole as an integer: an optional sign ("+" or "-", only when
/// more follows), an optional lower-case base prefix (0b 0o 0d 0z 0x, only
/// when a digit position follows), then digits with "_" allowed anywhere.
/// The value wraps in 64-bit two's complement. Empty when it does not read.
std::optional<std::int64_t> parse_integer(std::string_view text);

/// Walks `args` (entry 0 is the program name): "--dump" followed by any
/// argument sets the dump path; any other argument that reads as an integer
/// of at least 1 sets the count. The last of each wins; the rest is ignored.
Run_Settings parse_command_line(std::span<const char* const> args);

} // namespace bench
