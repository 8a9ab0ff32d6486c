/*
 * Checks the text lines that the benchmark prints: joined pieces, cutting at the buffer's
 * capacity, hex escapes for control bytes, and the timing report. Lines that go to a descriptor
 * are sent into a pipe and read back once writing is over, while the timing line is compared in
 * memory. Failed writes are provoked with /dev/full and with a closed descriptor.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "bench/output.hpp"

namespace {

// Everything written to a pipe's write end, read back after it is closed.
class Pipe_Capture {
  public:
    Pipe_Capture() { EXPECT_EQ(::pipe(fds_), 0); }
    // The write end is closed here only if take() has not done so already; take() marks that with
    // -1.
    ~Pipe_Capture() {
        if (fds_[1] >= 0) ::close(fds_[1]);
        ::close(fds_[0]);
    }
    int fd() const { return fds_[1]; }
    // Call this once, after all writing: the write end must be closed first, because read()
    // reports end of file only when no writer is left. Nothing drains the pipe before this call,
    // so the captured text has to fit in its buffer.
    std::string take() {
        ::close(fds_[1]);
        fds_[1] = -1;
        std::string text;
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(fds_[0], buffer, sizeof buffer)) > 0)
            text.append(buffer, static_cast<std::size_t>(n));
        return text;
    }

  private:
    int fds_[2] = {-1, -1};
};

TEST(Print_Line, JoinsPiecesWithSingleSpacesAndEndsWithANewline) {
    Pipe_Capture capture;
    EXPECT_EQ(bench::print_line(capture.fd(), "failed to read", "/srv/bench/templates/base.html",
                                ":", "Not_Exist"),
              0);
    EXPECT_EQ(bench::print_line(capture.fd(), "wrote", std::int64_t{1234}, "bytes to", "out.html"),
              0);
    // An empty piece still gets its separating space, hence the blank before the newline in the
    // expected text.
    EXPECT_EQ(bench::print_line(capture.fd(), "render error:", ""), 0);
    EXPECT_EQ(capture.take(), "failed to read /srv/bench/templates/base.html : Not_Exist\n"
                              "wrote 1234 bytes to out.html\n"
                              "render error: \n");
}

TEST(Print_Line, CutsALongLineToTheBufferAndKeepsTheNewline) {
    Pipe_Capture capture;
    const std::string path(2000, 'p');
    EXPECT_EQ(bench::print_line(capture.fd(), "failed to write", path, ":", "EISDIR"), 0);
    const std::string line = capture.take();
    // The line fills the buffer exactly: 15 bytes of "failed to write", one space, CAPACITY - 17
    // bytes of the path and the newline. The pieces after the path are lost.
    ASSERT_EQ(line.size(), bench::Line::CAPACITY);
    EXPECT_EQ(line.substr(0, 16), "failed to write ");
    EXPECT_EQ(line.substr(16, bench::Line::CAPACITY - 17),
              std::string(bench::Line::CAPACITY - 17, 'p'));
    EXPECT_EQ(line.back(), '\n');
}

TEST(Print_Line, ReturnsTheErrorNumberOfAFailedWrite) {
    const int full = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    EXPECT_EQ(bench::print_line(full, "wrote", std::int64_t{3}, "bytes to", "x"), ENOSPC);
    ::close(full);

    // Opening a pipe and closing both ends yields a descriptor number that is known to be unused,
    // as nothing is opened in between.
    int closed[2];
    ASSERT_EQ(::pipe(closed), 0);
    ::close(closed[0]);
    ::close(closed[1]);
    EXPECT_EQ(bench::print_line(closed[1], "x"), EBADF);
}

std::string repeated(std::string_view text, std::size_t times) {
    std::string all;
    for (std::size_t i = 0; i < times; ++i)
        all += text;
    return all;
}

TEST(Escaped_Line, WritesControlBytesAsHexEscapesAndStaysOneLine) {
    constexpr std::size_t ROOM = bench::Line::CAPACITY - 1; // the newline takes the last byte
    struct Case {
        std::vector<std::string> pieces; ///< put one after another
        std::string line;                ///< without the final newline
    };
    // The piece with a NUL byte is built with an explicit length, since a plain literal would end
    // at the NUL. In the row with ROOM - 3 letters, three bytes are left but an escape needs four;
    // " : " would still fit, yet it must not follow a dropped escape. In the last row ROOM / 4
    // rounds down, so only whole escapes count.
    const Case cases[] = {
        {{"failed to read /srv/bench/templates/base.html : Not_Exist"},
         "failed to read /srv/bench/templates/base.html : Not_Exist"},
        {{"got {{/b\nc}}"}, "got {{/b\\x0ac}}"},
        {{"\t\r\n"}, "\\x09\\x0d\\x0a"},
        {{"\x1b[2J"}, "\\x1b[2J"},
        {{"a\x7f"}, "a\\x7f"},
        {{std::string("a\0b", 3)}, "a\\x00b"},
        {{"\x01\x1f !~"}, "\\x01\\x1f !~"},
        // UTF-8 and other bytes from 0x80 up are not control bytes here.
        {{"caf\xc3\xa9 \x80\x9b\xff"}, "caf\xc3\xa9 \x80\x9b\xff"},
        {{std::string(2000, 'p')}, std::string(ROOM, 'p')},
        // An escape that just fits, and one that does not: it is dropped whole
        // and nothing after it is added.
        {{std::string(ROOM - 4, 'p'), "\n"}, std::string(ROOM - 4, 'p') + "\\x0a"},
        {{std::string(ROOM - 3, 'p'), "\n", " : ", "Not_Exist"}, std::string(ROOM - 3, 'p')},
        {{std::string(300, '\n')}, repeated("\\x0a", ROOM / 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.substr(0, 40));
        bench::Line line(bench::Line::Controls::Escaped);
        // put() adds no separator between pieces, unlike print_line, so the expected lines are
        // plain concatenations.
        for (const std::string& piece : c.pieces)
            line.put(piece);
        Pipe_Capture capture;
        EXPECT_EQ(line.write_to(capture.fd()), 0);
        EXPECT_EQ(capture.take(), c.line + "\n");
    }
}

TEST(Format_Timing_Line, PrintsTotalSecondsAndMillisecondsPerRender) {
    struct Case {
        std::int64_t iterations;
        std::int64_t elapsed_ns;
        std::string_view line;
    };
    // Both figures are rounded to three decimals, not cut. In the first row 1.23456789 s becomes
    // 1.235s, and 1,234,567,890 / 250 = 4,938,271 ns becomes 4.938ms. In the second, 0.0016 s
    // rounds up to 0.002s.
    const Case cases[] = {
        {250, 1'234'567'890, "iterations=250  total=1.235s  per_render=4.938ms"},
        {1, 1'600'000, "iterations=1  total=0.002s  per_render=1.600ms"},
        {1, 7'000'000'000, "iterations=1  total=7.000s  per_render=7000.000ms"},
        {3, 0, "iterations=3  total=0.000s  per_render=0.000ms"},
        {1000, 123'456'789'012, "iterations=1000  total=123.457s  per_render=123.457ms"},
        // A clock that stepped back: the remainder keeps the sign.
        {2, -1'500'000'000, "iterations=2  total=-1.500s  per_render=-750.000ms"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        bench::Line line;
        bench::format_timing_line(line, c.iterations, c.elapsed_ns);
        // view() is compared without a trailing newline, whereas the text captured from write_to()
        // ends with one.
        EXPECT_EQ(line.view(), c.line);
    }
}

} // namespace
