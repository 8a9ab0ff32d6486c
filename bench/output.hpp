// The driver's output lines: built in a fixed buffer, written whole with
// write(2) before the printing call returns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace bench {

inline constexpr std::int64_t NANOSECONDS_PER_SECOND = 1'000'000'000;

/// One line in a 1024-byte buffer. Text that does not fit is cut, keeping
/// room for the final newline; nothing is added after a cut.
class Line {
  public:
    static constexpr std::size_t CAPACITY = 1024;

    /// How the bytes put into the line are written.
    enum class Controls {
        Kept,    ///< every byte as it is
        Escaped, ///< each byte below 0x20 and 0x7f as "\xNN", so the line stays one line
    };

    explicit Line(Controls controls = Controls::Kept) : controls_(controls) {}

    void put(std::string_view text);
    void put(std::int64_t number);
    /// Fixed-point with `decimals` digits after the point, as printf's "%.Nf".
    void put_fixed(double number, int decimals);

    std::string_view view() const { return {buffer_, length_}; }
    /// Ends the line with a newline and writes all of it to `fd`. Returns 0,
    /// or the error number of the write that failed.
    [[nodiscard]] int write_to(int fd);

  private:
    void put_escaped(std::string_view text);

    char buffer_[CAPACITY];
    std::size_t length_ = 0;
    bool cut_ = false;
    Controls controls_;
};

/// Puts the pieces into `line`, joined by single spaces.
template <class... Pieces> void put_pieces(Line& line, const Pieces&... pieces) {
    bool first = true;
    const auto add = [&](const auto& piece) {
        if (!first) line.put(std::string_view(" "));
        line.put(piece);
        first = false;
    };
    (add(pieces), ...);
}

/// Writes the pieces joined by single spaces, then a newline, to `fd`.
/// Returns 0, or the error number of the write that failed.
template <class... Pieces> [[nodiscard]] int print_line(int fd, const Pieces&... pieces) {
    Line line;
    put_pieces(line, pieces...);
    return line.write_to(fd);
}

/// Fills `line` with the timing line for `iterations` renders that took
/// `elapsed_ns` nanoseconds: "iterations=%d  total=%.3fs  per_render=%.3fms".
void format_timing_line(Line& line, std::int64_t iterations, std::int64_t elapsed_ns);

/// Ends the process with status 1 without any shutdown (exit_group).
[[noreturn]] void exit_now_failed();

/// Prints the pieces as one line on standard error, control bytes escaped,
/// and ends the process with status 1 at once, releasing nothing.
template <class... Pieces> [[noreturn]] void fail(const Pieces&... pieces) {
    Line line(Line::Controls::Escaped);
    put_pieces(line, pieces...);
    // A line that standard error does not take has nowhere else to go.
    (void)line.write_to(2);
    exit_now_failed();
}

} // namespace bench
