// Runs the program built over a templates directory that each case fills.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <map>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "test_support.hpp"

namespace {

using bench_test::file_exists;
using bench_test::Program_Run;
using bench_test::read_file;
using bench_test::run_program;
using bench_test::Temp_Dir;
using bench_test::write_file;

const std::string PROGRAM = TMPLCLOCK_TESTDIR_PATH;
const std::string TEMPLATES = std::string(TESTDIR_BENCH_DIR) + "/templates";

// Stands for a template file that is not there, or that is a directory.
const std::string MISSING = "\x01missing";
// fill() compares these markers by value, so no case may use either text as real template content.
const std::string DIRECTORY = "\x01directory";

// A small valid set: the page fills the base's block.
const std::map<std::string, std::string> VALID = {
    {"base.html", "[{{$content}}{{/content}}]"},
    {"page.html",
     "{{<base}}{{$content}}{{title}}: {{#posts}}{{>post}}{{/posts}}{{/content}}{{/base}}"},
    {"partials/post.html", "{{#tags}}{{>comment}}{{/tags}}"},
    {"partials/comment.html", "."},
};

// The templates directory is shared by every test of this fixture, so each
// test holds a lock on it while it fills and uses it.
class Template_Loading_Test : public testing::Test {
  protected:
    // The result of mkdir is ignored because the directory may remain from an earlier test. The
    // lock file lies beside that directory, not inside it, so fill() never removes it. flock waits
    // until any other holder, including another test process, lets go.
    void SetUp() override {
        ::mkdir(TESTDIR_BENCH_DIR, 0755);
        lock_ = ::open((std::string(TESTDIR_BENCH_DIR) + ".lock").c_str(), O_RDWR | O_CREAT, 0644);
        ASSERT_GE(lock_, 0);
        ASSERT_EQ(::flock(lock_, LOCK_EX), 0);
    }
    void TearDown() override {
        // Closing the descriptor releases the lock. TearDown also runs when SetUp failed, so lock_
        // may still be -1.
        if (lock_ >= 0) ::close(lock_);
    }

    // Lays out the four files: VALID, with `changes` replacing entries.
    void fill(const std::map<std::string, std::string>& changes) {
        // Works on a copy so that VALID stays intact for the next call. The old tree is then
        // deleted with children before their parents, as a directory must be empty to be removed;
        // on a first run there is nothing to delete, and that result is ignored.
        std::map<std::string, std::string> files = VALID;
        for (const auto& [name, text] : changes)
            files[name] = text;
        ::nftw(
            TEMPLATES.c_str(),
            [](const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); },
            16, FTW_DEPTH | FTW_PHYS);
        // This fails if the old tree is still there, so it also confirms that the deletion worked.
        // Both directories must exist before the files are written.
        ASSERT_EQ(::mkdir(TEMPLATES.c_str(), 0755), 0);
        ASSERT_EQ(::mkdir((TEMPLATES + "/partials").c_str(), 0755), 0);
        for (const auto& [name, text] : files) {
            const std::string path = TEMPLATES + "/" + name;
            // A MISSING entry matches neither branch and leaves no file. The assertions need
            // fill() to return void, since they leave the function with a plain return.
            if (text == DIRECTORY)
                ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
            else if (text != MISSING)
                write_file(path, text);
        }
    }

    int lock_ = -1;
};

TEST_F(Template_Loading_Test, LoadsTheFourTemplatesAndRendersThePage) {
    fill({});
    Temp_Dir cwd;
    const Program_Run run = run_program(PROGRAM, {"--dump", "out.html"}, cwd.path());
    // Each of the 500 posts has three tags, and each tag renders the comment partial, a single
    // dot. That makes 15 bytes of opening text, 1500 dots and the closing bracket, 1516 bytes in
    // all.
    std::string expected = "[Post Archive: ";
    for (int i = 0; i < 500 * 3; ++i)
        expected += '.';
    expected += ']';
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "wrote " + std::to_string(expected.size()) + " bytes to out.html\n");
    EXPECT_EQ(read_file(cwd / "out.html"), expected);
}

TEST_F(Template_Loading_Test, TheFirstTemplateThatFailsEndsTheRun) {
    struct Case {
        std::map<std::string, std::string> changes;
        std::string err;
    };
    // The rows with two changes pin the loading order: page.html is reported ahead of
    // comment.html, and base.html ahead of page.html. Only the first failure appears, even though
    // the second template is broken too.
    const Case cases[] = {
        {{{"base.html", MISSING}}, "failed to read " + TEMPLATES + "/base.html : Not_Exist\n"},
        {{{"page.html", MISSING}}, "failed to read " + TEMPLATES + "/page.html : Not_Exist\n"},
        {{{"partials/post.html", MISSING}},
         "failed to read " + TEMPLATES + "/partials/post.html : Not_Exist\n"},
        {{{"partials/comment.html", MISSING}},
         "failed to read " + TEMPLATES + "/partials/comment.html : Not_Exist\n"},
        {{{"page.html", MISSING}, {"partials/comment.html", MISSING}},
         "failed to read " + TEMPLATES + "/page.html : Not_Exist\n"},
        {{{"base.html", DIRECTORY}}, "failed to read " + TEMPLATES + "/base.html : EISDIR\n"},
        {{{"page.html", "<p>abc{{"}},
         "parse error in " + TEMPLATES + "/page.html : unclosed tag '{{'\n"},
        {{{"partials/post.html", "{{#a}}x"}},
         "parse error in " + TEMPLATES + "/partials/post.html : unclosed section '{{#a}}'\n"},
        {{{"partials/comment.html", "{{#a}}{{/b}}"}},
         "parse error in " + TEMPLATES + "/partials/comment.html : expected {{/a}}, got {{/b}}\n"},
        // The message holds the tag's line feed and ESC; the line stays one line.
        {{{"page.html", "{{#a}}{{/b\nc \x1b[2J}}"}},
         "parse error in " + TEMPLATES +
             "/page.html : expected {{/a}}, got {{/b\\x0ac \\x1b[2J}}\n"},
        {{{"base.html", "{{/x}}"}, {"page.html", "{{{y}}"}},
         "parse error in " + TEMPLATES + "/base.html : unexpected {{/x}}\n"},
        {{{"page.html", "{{title | }}"}},
         "parse error in " + TEMPLATES +
             "/page.html : pipe parse error in '{{title |}}': "
             "Error_Body{msg = \"empty filter\", pos = 0, kind = \"Syntax\"}\n"},
    };
    Temp_Dir cwd;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        fill(c.changes);
        // Loading must fail alike in timing and dump mode: status 1, nothing on standard output
        // and exactly one error line.
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"1"}, std::vector<std::string>{"--dump", "out.html"}}) {
            const Program_Run run = run_program(PROGRAM, args, cwd.path());
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err, c.err);
        }
        // The failed dump run must not leave even an empty output file behind.
        EXPECT_FALSE(file_exists(cwd / "out.html"));
    }
}

TEST_F(Template_Loading_Test, ARenderErrorIsFatalOnlyInDumpMode) {
    // The unknown pipe op gets through parsing and fails only when the page is rendered, so this
    // template loads without an error.
    fill({{"page.html", "<p>{{now | bogus}}</p>"}});
    Temp_Dir cwd;
    const Program_Run dump = run_program(PROGRAM, {"--dump", "out.html"}, cwd.path());
    EXPECT_EQ(dump.status, 1);
    EXPECT_EQ(dump.out, "");
    EXPECT_EQ(dump.err, "render error: unknown pipe op 'bogus'\n");
    EXPECT_FALSE(file_exists(cwd / "out.html"));

    // Timing mode with the same templates still reports its two iterations, exits with 0 and stays
    // silent about the render error.
    const Program_Run timed = run_program(PROGRAM, {"2"}, cwd.path());
    EXPECT_EQ(timed.status, 0);
    EXPECT_TRUE(timed.out.starts_with("iterations=2  total=")) << timed.out;
    EXPECT_EQ(timed.err, "");
}

// Address space is capped by ulimit, except under AddressSanitizer, whose shadow
// memory needs more than any cap: there large requests are made to fail
// instead, and the sanitizer notes each refusal on standard error.
#if defined(__SANITIZE_ADDRESS__)
#define TEMPLATE_LOADING_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The feature test sits in a nested #if because a compiler without __has_feature could not parse
// the call, even behind a defined() check in the same condition.
#define TEMPLATE_LOADING_TEST_ASAN 1
#endif
#endif
#ifdef TEMPLATE_LOADING_TEST_ASAN
// Expanded by the shell as an assignment in front of exec. Options already set are kept and joined
// with a colon: detect_leaks=0 would become
// detect_leaks=0:allocator_may_return_null=1:max_allocation_size_mb=64. If none are set, the colon
// is left out too. A refused request then returns null to the program instead of aborting it.
const std::string MEMORY_CAP = "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}"
                               "allocator_may_return_null=1:max_allocation_size_mb=64";
// Drops just the lines that carry the sanitizer's note, so any other unexpected output still
// breaks the comparison.
std::string without_refusal_notes(const std::string& err) {
    std::istringstream lines(err);
    std::string kept;
    for (std::string line; std::getline(lines, line);)
        if (line.find("AddressSanitizer failed to allocate") == std::string::npos)
            kept += line + '\n';
    return kept;
}
#else
// The limit is in KiB, so this is 100 MiB, well below the 250 MB page. It carries over through
// exec, and && keeps the program from running uncapped if the limit cannot be set.
const std::string MEMORY_CAP = "ulimit -v 102400 &&";
std::string without_refusal_notes(const std::string& err) {
    return err;
}
#endif

TEST_F(Template_Loading_Test, RunningOutOfMemoryIsOneFatalLine) {
    // Small templates, but the page would be 250 MB: 500 × 500 copies of 1000 bytes.
    fill({{"page.html", "{{<base}}{{$content}}{{#posts}}{{#posts}}" + std::string(1000, 'x') +
                            "{{/posts}}{{/posts}}{{/content}}{{/base}}"}});
    Temp_Dir cwd;
    // Unlike a render error, running out of memory ends the run in timing mode as well, so both
    // modes expect the same result.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"1"}, std::vector<std::string>{"--dump", "out.html"}}) {
        SCOPED_TRACE(args.front());
        // The cap is set inside the shell, so it binds only this subprocess and not the test
        // itself.
        std::vector<std::string> shell{"-c", MEMORY_CAP + " exec \"$0\" \"$@\"", PROGRAM};
        shell.insert(shell.end(), args.begin(), args.end());
        const Program_Run run = run_program("/bin/sh", shell, cwd.path());
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(without_refusal_notes(run.err), "failed to allocate memory : Out_Of_Memory\n");
        EXPECT_FALSE(file_exists(cwd / "out.html"));
    }
}

TEST_F(Template_Loading_Test, EmptyTemplatesLoadAndRenderNothing) {
    // Empty files are valid templates, not read failures, so the run succeeds with a page of zero
    // bytes.
    fill({{"base.html", ""},
          {"page.html", ""},
          {"partials/post.html", ""},
          {"partials/comment.html", ""}});
    Temp_Dir cwd;
    const Program_Run run = run_program(PROGRAM, {"--dump", "out.html"}, cwd.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "wrote 0 bytes to out.html\n");
    EXPECT_EQ(run.err, "");
    // read_file also expects the file to open, so this checks that an empty page still creates
    // out.html.
    EXPECT_EQ(read_file(cwd / "out.html"), "");
}

} // namespace
