/*
 * Exercises read_entire_file and write_entire_file against real files, a pipe, a directory and
 * /dev/full. Each test gets a fresh temporary directory and arena from the fixture, sets files up
 * with the plain stream helpers, and compares the error number and the text. Since the helpers do
 * not go through the functions under test, a fault in one direction cannot hide a fault in the
 * other.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "bench/arena.hpp"
#include "bench/file_io.hpp"
#include "test_support.hpp"

namespace {

using bench::read_entire_file;
using bench::write_entire_file;
using bench_test::read_file;
using bench_test::Temp_Dir;
using bench_test::write_file;

// The pattern repeats every 26 bytes, which does not divide 1024: index 1024 holds 'k' (1024 % 26
// = 10), not 'a'. A block that is lost, doubled or misplaced therefore changes the text.
std::string patterned(std::size_t size) {
    std::string text(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        text[i] = static_cast<char>('a' + i % 26);
    return text;
}

class File_Io_Test : public testing::Test {
  protected:
    Temp_Dir dir_;
    bench::Growing_Arena arena_;
};

TEST_F(File_Io_Test, ReadsRegularFilesWhole) {
    // The sizes sit just below, at and just above 1024, plus one far larger. The same file is
    // rewritten and the same arena reused on every pass.
    for (const std::size_t size : {1u, 1023u, 1024u, 1025u, 70000u}) {
        SCOPED_TRACE(size);
        const std::string text = patterned(size);
        write_file(dir_ / "t.html", text);
        const bench::File_Text file = read_entire_file((dir_ / "t.html").c_str(), &arena_);
        EXPECT_EQ(file.error, 0);
        EXPECT_EQ(file.text, text);
    }
}

TEST_F(File_Io_Test, ReadsAnEmptyFileAsNoText) {
    write_file(dir_ / "empty.html", "");
    const bench::File_Text file = read_entire_file((dir_ / "empty.html").c_str(), &arena_);
    EXPECT_EQ(file.error, 0);
    EXPECT_TRUE(file.text.empty());
}

TEST_F(File_Io_Test, ReadsFilesOfUnknownSizeInChunks) {
    // A pipe has no size, so its contents arrive through the chunked path.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const std::string text = patterned(5000);
    // Nothing reads while this write runs, so the text must fit in the pipe's buffer. The write
    // end has to be closed before the read, or end of file would never arrive.
    ASSERT_EQ(::write(fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(fds[1]);
    // Opening this path reaches the pipe through the descriptor, so fds[0] must stay open until
    // the read is done.
    const std::string path = "/proc/self/fd/" + std::to_string(fds[0]);
    const bench::File_Text file = read_entire_file(path.c_str(), &arena_);
    ::close(fds[0]);
    EXPECT_EQ(file.error, 0);
    EXPECT_EQ(file.text, text);
}

TEST_F(File_Io_Test, ReportsTheErrorOfAFailedRead) {
    struct Case {
        std::string path;
        int error;
    };
    write_file(dir_ / "file", "x");
    const Case cases[] = {
        {dir_ / "missing.html", ENOENT},
        {dir_.path(), EISDIR},
        {dir_ / "file/below", ENOTDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const bench::File_Text file = read_entire_file(c.path.c_str(), &arena_);
        EXPECT_EQ(file.error, c.error);
        EXPECT_TRUE(file.text.empty());
    }
}

TEST_F(File_Io_Test, WritesANewFileWithMode0644) {
    // The umask belongs to the whole process, so it is fixed for the write and then put back.
    // Under 077, for example, the file could not come out as 0644.
    const mode_t saved = ::umask(022);
    const std::string path = dir_ / "out.html";
    EXPECT_EQ(write_entire_file(path.c_str(), "<p>hi</p>"), 0);
    ::umask(saved);
    EXPECT_EQ(read_file(path), "<p>hi</p>");
    struct stat status;
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0644u);
}

TEST_F(File_Io_Test, TruncatesAnExistingFileAndKeepsItsMode) {
    const std::string path = dir_ / "out.html";
    // The old content is longer than the new, so a missing truncation would leave a tail after
    // "short". Mode 0600 differs from the 0644 of a new file, which shows that the mode was kept.
    write_file(path, patterned(5000));
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    EXPECT_EQ(write_entire_file(path.c_str(), "short"), 0);
    EXPECT_EQ(read_file(path), "short");
    struct stat status;
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(File_Io_Test, ReportsTheErrorOfAFailedWrite) {
    struct Case {
        std::string path;
        int error;
    };
    // The first two paths cannot be opened for writing. /dev/full can be opened but refuses the
    // data, so its row covers an error that comes after the open.
    const Case cases[] = {
        {dir_ / "missing/out.html", ENOENT},
        {dir_.path(), EISDIR},
        {"/dev/full", ENOSPC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(write_entire_file(c.path.c_str(), "text"), c.error);
    }
}

} // namespace
