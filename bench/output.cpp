/*
 * Gathers one line in a fixed buffer and sends it to a descriptor with a newline added. The puts
 * share one limit that holds back a byte for that newline, so long text is cut and cannot overrun
 * the buffer. Writing empties the line, which can then be filled again.
 */
#include "bench/output.hpp"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <unistd.h>

namespace bench {

void Line::put(std::string_view text) {
    if (cut_) return;
    if (controls_ == Controls::Escaped) {
        put_escaped(text);
        return;
    }
    const std::size_t room = CAPACITY - 1 - length_;
    const std::size_t n = text.size() < room ? text.size() : room;
    if (n > 0) std::memcpy(buffer_ + length_, text.data(), n);
    length_ += n;
}

void Line::put_escaped(std::string_view text) {
    constexpr std::string_view HEX_DIGITS = "0123456789abcdef";
    constexpr std::size_t ESCAPE_SIZE = 4; // \xNN
    for (const char c : text) {
        // A signed char would make UTF-8 bytes negative, and they would then pass for control
        // characters.
        const auto byte = static_cast<unsigned char>(c);
        const bool control = byte < 0x20 || byte == 0x7f;
        // An escape is written whole or not at all, and nothing follows a cut.
        if (CAPACITY - 1 - length_ < (control ? ESCAPE_SIZE : 1)) {
            cut_ = true;
            return;
        }
        if (!control) {
            buffer_[length_++] = c;
            continue;
        }
        buffer_[length_++] = '\\';
        buffer_[length_++] = 'x';
        // The high four bits come first: byte 0x1b is written as \x1b.
        buffer_[length_++] = HEX_DIGITS[byte >> 4];
        buffer_[length_++] = HEX_DIGITS[byte & 0xf];
    }
}

void Line::put(std::int64_t number) {
    // The longest 64-bit value has 20 characters with its sign, so the conversion cannot run out
    // of room.
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, number);
    put(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
}

void Line::put_fixed(double number, int decimals) {
    // The largest double has 309 digits before the point. If the decimals do not fit as well,
    // nothing is added to the line.
    char digits[400];
    const auto result =
        std::to_chars(digits, digits + sizeof digits, number, std::chars_format::fixed, decimals);
    if (result.ec != std::errc{}) return;
    put(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
}

int Line::write_to(int fd) {
    // Uses the byte that the puts hold back, and bypasses escaping.
    buffer_[length_++] = '\n';
    const std::size_t size = length_;
    length_ = 0;
    cut_ = false;
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, buffer_ + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        // A write that takes nothing would be retried forever: count it as an I/O error.
        if (n == 0) return EIO;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

void format_timing_line(Line& line, std::int64_t iterations, std::int64_t elapsed_ns) {
    // 2,500,000,000 ns becomes 2 + 0.5 = 2.5 s, and 250 iterations then give 10.000 ms each. The
    // count must not be 0; the command line keeps it at 1 or more.
    const double total = static_cast<double>(elapsed_ns / NANOSECONDS_PER_SECOND) +
                         static_cast<double>(elapsed_ns % NANOSECONDS_PER_SECOND) /
                             static_cast<double>(NANOSECONDS_PER_SECOND);
    const double per_render = total * 1000.0 / static_cast<double>(iterations);
    line.put(std::string_view("iterations="));
    line.put(iterations);
    line.put(std::string_view("  total="));
    line.put_fixed(total, 3);
    line.put(std::string_view("s  per_render="));
    line.put_fixed(per_render, 3);
    line.put(std::string_view("ms"));
}

void exit_now_failed() {
    ::_exit(1);
}

} // namespace bench
