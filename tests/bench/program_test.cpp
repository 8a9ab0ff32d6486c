/*
 * Runs the built benchmark program as a subprocess and checks its exit status, standard output and
 * standard error as a user would see them. Without a usable dump path the program prints a timing
 * line; with one it writes the page to that path and reports the byte count. Temporary working
 * directories keep relative dump paths apart from the source tree, and the dumped page is compared
 * with the golden file.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "test_support.hpp"

namespace {

using bench_test::file_exists;
using bench_test::Program_Run;
using bench_test::read_file;
using bench_test::run_program;
using bench_test::Temp_Dir;
using bench_test::write_file;

// run_program changes directory before it calls execv, so a relative path here would be looked up
// from the test's working directory.
const std::string TMPLCLOCK = TMPLCLOCK_PATH;

std::string golden_page() {
    return read_file(std::string(GOLDEN_DIR) + "/page.html");
}

TEST(Tmplclock, TimesTheRequestedNumberOfRenders) {
    struct Case {
        std::vector<std::string> args;
        std::string iterations;
    };
    // The last valid count wins and other arguments are skipped: after "2", none of "0", "-5",
    // "1e3", "0X10", "" or "x" replaces it, while "0x3" is read as 3. A --dump with no path, or
    // with an empty one, leaves the program in timing mode.
    const Case cases[] = {
        {{}, "250"},
        {{"2", "0", "-5", "1e3", "0X10", "", "x"}, "2"},
        {{"5", "0x3"}, "3"},
        {{"1", "--dump"}, "1"},
        {{"--dump", "", "4"}, "4"},
    };
    Temp_Dir cwd;
    for (const Case& c : cases) {
        testing::Message trace;
        for (const std::string& arg : c.args)
            trace << '[' << arg << ']';
        SCOPED_TRACE(trace);
        const Program_Run run = run_program(TMPLCLOCK, c.args, cwd.path());
        EXPECT_EQ(run.status, 0);
        // regex_match must cover the whole output, so an extra line or a missing newline fails the
        // test. The times vary from run to run, so only their format is checked.
        EXPECT_TRUE(std::regex_match(
            run.out, std::regex("iterations=" + c.iterations +
                                "  total=[0-9]+\\.[0-9]{3}s  per_render=[0-9]+\\.[0-9]{3}ms\n")))
            << run.out;
        EXPECT_EQ(run.err, "");
    }
}

TEST(Tmplclock, DumpsThePageToTheLastDumpPath) {
    struct Case {
        std::vector<std::string> args;
        std::string path; ///< relative to the working directory
    };
    // The word after --dump is taken as the path whatever it looks like: "5" is not a count there,
    // and a second "--dump" becomes a file name.
    const Case cases[] = {
        {{"--dump", "out.html"}, "out.html"},
        {{"--dump", "a.html", "--dump", "b.html"}, "b.html"},
        {{"--dump", "5"}, "5"},
        {{"--dump", "out.html", "7"}, "out.html"},
        {{"3", "--dump", "--dump"}, "--dump"},
        // The report on standard output keeps the path's bytes as they are.
        {{"--dump", "a\nb\x1b.html"}, "a\nb\x1b.html"},
    };
    const std::string page = golden_page();
    for (const Case& c : cases) {
        testing::Message trace;
        for (const std::string& arg : c.args)
            trace << '[' << arg << ']';
        SCOPED_TRACE(trace);
        // Several cases write out.html, so each gets its own directory; a file left by an earlier
        // case could otherwise pass for this one's.
        Temp_Dir cwd;
        const Program_Run run = run_program(TMPLCLOCK, c.args, cwd.path());
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, "wrote " + std::to_string(page.size()) + " bytes to " + c.path + "\n");
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(read_file(cwd / c.path), page);
        if (c.path == "b.html") {
            EXPECT_FALSE(file_exists(cwd / "a.html"));
        }
    }
}

TEST(Tmplclock, DumpTruncatesAnExistingFileAndKeepsItsMode) {
    Temp_Dir cwd;
    const std::string path = cwd / "out.html";
    // The file starts with 1,048,576 filler bytes, so a missed truncation would leave filler after
    // any shorter page.
    write_file(path, std::string(1 << 20, 'x'));
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);

    const Program_Run run = run_program(TMPLCLOCK, {"--dump", path}, cwd.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(read_file(path), golden_page());
    struct stat status;
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST(Tmplclock, FailsWhenTheDumpFileCannotBeWritten) {
    Temp_Dir cwd;
    struct Case {
        std::string path;
        std::string err;
    };
    // On standard error the path's control bytes are escaped, so a line feed shows as \x0a and the
    // message stays on one line. The success report on standard output keeps them raw.
    const Case cases[] = {
        {"missing/out.html", "failed to write missing/out.html : Not_Exist\n"},
        {cwd.path(), "failed to write " + cwd.path() + " : EISDIR\n"},
        {"/dev/full", "failed to write /dev/full : ENOSPC\n"},
        {"missing/a\nb\x1b[2J", "failed to write missing/a\\x0ab\\x1b[2J : Not_Exist\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const Program_Run run = run_program(TMPLCLOCK, {"--dump", c.path}, cwd.path());
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
    }
}

TEST(Tmplclock, FailsWhenStandardOutputCannotBeWritten) {
    struct Case {
        std::vector<std::string> args;
        bool dumps; ///< whether out.html is written before the report
    };
    const Case cases[] = {
        {{"3"}, false},
        {{"--dump", "out.html"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        Temp_Dir cwd;
        // The shell takes the first word after the script as $0 and the rest as $@, so arguments
        // need no quoting. exec replaces the shell with the program, whose exit status is then the
        // one collected.
        std::vector<std::string> shell{"-c", "exec \"$0\" \"$@\" > /dev/full", TMPLCLOCK};
        shell.insert(shell.end(), c.args.begin(), c.args.end());
        const Program_Run run = run_program("/bin/sh", shell, cwd.path());
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "failed to write standard output : ENOSPC\n");
        // The dump is written before the report, so the page is complete on disk even though the
        // run ends with status 1.
        if (c.dumps) {
            EXPECT_EQ(read_file(cwd / "out.html"), golden_page());
        } else {
            EXPECT_FALSE(file_exists(cwd / "out.html"));
        }
    }
}

} // namespace
