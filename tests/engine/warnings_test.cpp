/*
 * Checks the text, level and order of the diagnostics that the mustache engine emits for unknown
 * keys, missing partials and unmatched block overrides. The fixture installs a context whose
 * logger appends each report to a log, and it points standard error at the null device so that the
 * expected texts are plain. Some tests hand a node or a message straight to the reporting
 * functions, while others parse and render whole templates and compare the log with the reports
 * they expect. The later tests install contexts of their own, with refusing or counting memory
 * resources or other loggers, or put a pseudo-terminal behind standard error.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <memory_resource>
#include <new>
#include <source_location>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "mustache/suggest.hpp"
#include "mustache/warnings.hpp"
#include "support/counting_resource.hpp"
#include "support/warning_log.hpp"

namespace wt {

struct Author {
    std::string_view name;
};
struct Post {
    std::string_view title;
    std::string_view body;
    Author author;
};
// `bods` is one letter away from `body` in Post, so a key such as `bodx` is equally near to both
// and only the order of the frames can settle the hint.
struct Page {
    std::string_view title;
    std::string_view bods;
    std::vector<Post> posts;
    std::unordered_map<std::string_view, mustache::Value> meta;
    mustache::Value nothing;
};

// Sixteen levels of records: a key can walk `next` sixteen times down to Level<0>.
template <int N> struct Level { Level<N - 1> next; };
// Ends the recursion. Its field is `leaf` and not `next`, so a path of `next` parts from Level<16>
// resolves for sixteen steps and no further.
template <> struct Level<0> { int leaf; };

} // namespace wt

// The field names listed here are the candidates for the "did you mean" hints, so adding or
// renaming a field can change the texts expected below. Each depth of Level is a type of its own
// and needs its own line.
MUSTACHE_RECORD(wt::Author, name)
MUSTACHE_RECORD(wt::Post, title, body, author)
MUSTACHE_RECORD(wt::Page, title, bods, posts, meta, nothing)
MUSTACHE_RECORD(wt::Level<0>, leaf)
MUSTACHE_RECORD(wt::Level<1>, next)
MUSTACHE_RECORD(wt::Level<2>, next)
MUSTACHE_RECORD(wt::Level<3>, next)
MUSTACHE_RECORD(wt::Level<4>, next)
MUSTACHE_RECORD(wt::Level<5>, next)
MUSTACHE_RECORD(wt::Level<6>, next)
MUSTACHE_RECORD(wt::Level<7>, next)
MUSTACHE_RECORD(wt::Level<8>, next)
MUSTACHE_RECORD(wt::Level<9>, next)
MUSTACHE_RECORD(wt::Level<10>, next)
MUSTACHE_RECORD(wt::Level<11>, next)
MUSTACHE_RECORD(wt::Level<12>, next)
MUSTACHE_RECORD(wt::Level<13>, next)
MUSTACHE_RECORD(wt::Level<14>, next)
MUSTACHE_RECORD(wt::Level<15>, next)
MUSTACHE_RECORD(wt::Level<16>, next)

namespace {

using mustache::Node;
using mustache::Template;
using mustache::Value;
using mustache::value_of;

// Points standard error at another descriptor for one scope.
class Stderr_Redirect {
  public:
    // The old standard error is duplicated before dup2 replaces it, because afterwards no
    // descriptor might refer to it any more. The given descriptor stays the caller's to close.
    explicit Stderr_Redirect(int fd) : saved_(dup(STDERR_FILENO)) { dup2(fd, STDERR_FILENO); }
    // Puts the saved descriptor back first and closes the duplicate second; the other order would
    // leave nothing to restore from.
    ~Stderr_Redirect() {
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    // A copy would hold the same saved descriptor, and the second destructor would restore from
    // and close a number that is already closed.
    Stderr_Redirect(const Stderr_Redirect&) = delete;
    Stderr_Redirect& operator=(const Stderr_Redirect&) = delete;

  private:
    int saved_;
};

// Members are built from top to bottom and depend on that order: the guard needs the scratch
// memory and the log, the redirect needs the open descriptor, and the stack needs the page.
// Destruction runs the other way, so the log outlives the guard whose logger writes to it.
class Warnings_Test : public testing::Test {
  protected:
    // Builds a variable tag by hand. Key and position are independent of any template text, so a
    // test can pair a long key with a short source; the position alone decides which tag the
    // report underlines.
    Node node(std::string_view key, std::int64_t pos) {
        Node n;
        n.kind = mustache::Node_Kind::Variable;
        n.key = key;
        n.pos = pos;
        return n;
    }

    std::pmr::monotonic_buffer_resource scratch_;
    test_support::Warning_Log reports_;
    // The options value 0x5 has no effect on the text. It is there to be found again in the
    // report, which shows that the logger's options are passed through.
    mustache::Context_Guard guard_{
        {std::pmr::new_delete_resource(), &scratch_, test_support::logger_into(reports_, 0, 0x5)}};
    // Colour stays off whatever the test runner's standard error is.
    int null_fd_ = open("/dev/null", O_WRONLY);
    // Declared after `null_fd_` because its constructor duplicates that descriptor.
    Stderr_Redirect quiet_{null_fd_};

    wt::Page page_{"Blog", "b", {{"T", "B", {"ann"}}}, {{"x", Value{}}}, {}};
    // Outermost frame first, innermost last: the page, then its first post. This is the stack a
    // render would have inside the `posts` section.
    std::vector<Value> stack_{value_of(page_), value_of(page_.posts[0])};

  public:
    // Runs before the members are destroyed, so the descriptor is closed while `quiet_` is still
    // in force. That does no harm, since dup2 gave standard error its own reference to the null
    // device and `quiet_` restores from `saved_`.
    ~Warnings_Test() override { close(null_fd_); }
};

// The misspelt tag starts at offset 41: 19 bytes for the first line, 5 for the second, 11 for the
// third, then 6 for the indent and `<li>`. Editing any earlier line moves it, and the offset
// passed in the test below must follow.
constexpr std::string_view PAGE = "<h1>{{title}}</h1>\n"
                                  "<ul>\n"
                                  "{{#posts}}\n"
                                  "  <li>{{titel}}</li>\n"
                                  "{{/posts}}\n"
                                  "</ul>\n";

// The page and the post both have a `title`, one transposition away from `titel`, so this checks
// the whole layout of a report and leaves the choice between frames to the next test.
TEST_F(Warnings_Test, UnknownKeyInsideASectionSuggestsTheItemField) {
    const Template tmpl{{}, PAGE, "page.html"};
    mustache::warn_unknown_key(tmpl, stack_, node("titel", 41));
    // A fatal check, because the lines after it index the log.
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(reports_[0].level, 20);
    EXPECT_EQ(reports_[0].options, 0x5u);
    EXPECT_NE(reports_[0].function.find("warn_unknown_key"), std::string::npos)
        << reports_[0].function;
    EXPECT_EQ(reports_[0].text, "unknown key 'titel'\n"
                                " --> page.html:4:7\n"
                                "  |\n"
                                "2 | <ul>\n"
                                "3 | {{#posts}}\n"
                                "4 |   <li>{{titel}}</li>\n"
                                "  |       ^^^^^^^^^ did you mean 'title'?\n"
                                "5 | {{/posts}}\n"
                                "6 | </ul>\n"
                                "  |\n");
}

// Each case puts one tag at offset 0, so the location is 1:1 throughout and the cases differ in
// the key, the underline and the hint.
TEST_F(Warnings_Test, UnknownKeysReportTheWholeKey) {
    struct Case {
        const char* what;
        std::string source; // the tag alone, at position 0
        std::string_view key;
        std::string expected;
    };
    // In the first case `bodx` is one substitution from both `body` in the post and `bods` in the
    // page, and the post wins as the inner frame. For `author.nme` only the failing part is
    // compared, against the fields of Author, so the hint is `name` and not `author.name`. A
    // string or a list has no fields to offer. With a filter the key shrinks to `titel`, yet the
    // underline still spans all 18 characters of the tag.
    const Case cases[] = {
        {"innermost frame's field wins a tie", "{{bodx}}", "bodx",
         "unknown key 'bodx'\n --> t.html:1:1\n  |\n1 | {{bodx}}\n"
         "  | ^^^^^^^^ did you mean 'body'?\n  |\n"},
        {"nested part measured against its record", "{{author.nme}}", "author.nme",
         "unknown key 'author.nme'\n --> t.html:1:1\n  |\n1 | {{author.nme}}\n"
         "  | ^^^^^^^^^^^^^^ did you mean 'name'?\n  |\n"},
        {"inside a string: no hint", "{{title.x}}", "title.x",
         "unknown key 'title.x'\n --> t.html:1:1\n  |\n1 | {{title.x}}\n"
         "  | ^^^^^^^^^^^\n  |\n"},
        {"inside a list: no hint", "{{posts.x}}", "posts.x",
         "unknown key 'posts.x'\n --> t.html:1:1\n  |\n1 | {{posts.x}}\n"
         "  | ^^^^^^^^^^^\n  |\n"},
        {"nothing close", "{{zzzzzz}}", "zzzzzz",
         "unknown key 'zzzzzz'\n --> t.html:1:1\n  |\n1 | {{zzzzzz}}\n"
         "  | ^^^^^^^^^^\n  |\n"},
        {"filters are not part of the key", "{{titel | format}}", "titel",
         "unknown key 'titel'\n --> t.html:1:1\n  |\n1 | {{titel | format}}\n"
         "  | ^^^^^^^^^^^^^^^^^^ did you mean 'title'?\n  |\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The log belongs to the fixture and would otherwise carry the reports of earlier cases
        // into the size check.
        reports_.clear();
        const Template tmpl{{}, c.source, "t.html"};
        mustache::warn_unknown_key(tmpl, stack_, node(c.key, 0));
        ASSERT_EQ(reports_.size(), 1u);
        EXPECT_EQ(reports_[0].text, c.expected);
    }
}

TEST_F(Warnings_Test, KeysThatNeedNoWarning) {
    // Keys that start with a dot are left alone, even when the rest is misspelt. `posts` exists
    // only in the outer frame and still counts as known. Below `meta` nothing is reported: the
    // keys of a map are data, so an absent one is no spelling mistake, and `x` is present but
    // holds an empty value.
    const char* keys[] = {".",     ".titel",      "..x",      "title",
                          "posts", "author.name", "meta.x.y", "meta.unknown"};
    const Template tmpl{{}, "{{x}}", "t.html"};
    for (const char* key : keys) {
        SCOPED_TRACE(key);
        mustache::warn_unknown_key(tmpl, stack_, node(key, 0));
        EXPECT_TRUE(reports_.empty());
    }
}

TEST_F(Warnings_Test, OnlySixteenPartsOfAKeyAreValidated) {
    const wt::Level<16> root{};
    const Value stack[] = {value_of(root)};
    // Thirteen parts on the first line and three on the second. From Level<16> they lead exactly
    // to Level<0>.
    const std::string sixteen = "next.next.next.next.next.next.next.next.next.next.next.next.next."
                                "next.next.next";
    const Template tmpl{{}, "{{x}}", ""};

    // Here `bogus` is the seventeenth part, past the limit, so it goes unreported although
    // Level<0> has no such field. The joined key is a temporary that lives until the end of this
    // statement, which covers the whole call.
    mustache::warn_unknown_key(tmpl, stack, node(sixteen + ".bogus", 0));
    EXPECT_TRUE(reports_.empty());

    // Cuts the last `next`, four characters, and puts `bogus` in its place as the sixteenth part,
    // the last one checked. The parts after it only show that the message quotes the whole key.
    const std::string broken = sixteen.substr(0, sixteen.size() - 4) + "bogus.x.y";
    mustache::warn_unknown_key(tmpl, stack, node(broken, 0));
    ASSERT_EQ(reports_.size(), 1u);
    // An empty template name is shown as `<input>`. The five carets measure the tag in the source,
    // `{{x}}`, and not the much longer key. `next` is too far from `bogus` to be suggested.
    EXPECT_EQ(reports_[0].text,
              "unknown key '" + broken + "'\n --> <input>:1:1\n  |\n1 | {{x}}\n  | ^^^^^\n  |\n");
}

// The same tag is reported three times: with an empty table, with a near name in the table, and
// with an empty partial name.
TEST_F(Warnings_Test, MissingPartialSuggestsATableName) {
    mustache::Partials partials(std::pmr::new_delete_resource());
    const Template tmpl{{}, "a\n{{>posts}}\n", ""};
    mustache::warn_missing_partial(tmpl, partials, node("posts", 2), "posts");
    // From here on `post` is one deletion away from `posts`. The first report was made before this
    // and must therefore have no hint.
    partials.emplace("post", Template{});
    mustache::warn_missing_partial(tmpl, partials, node("posts", 2), "posts");
    // The message quotes the name passed as the last argument and not the key of the node. An
    // empty name gets no hint, although the table now holds `post`.
    mustache::warn_missing_partial(tmpl, partials, node("*which", 2), "");

    ASSERT_EQ(reports_.size(), 3u);
    EXPECT_EQ(reports_[0].text, "partial 'posts' not found\n"
                                " --> <input>:2:1\n"
                                "  |\n"
                                "1 | a\n"
                                "2 | {{>posts}}\n"
                                "  | ^^^^^^^^^^\n"
                                "  |\n");
    EXPECT_EQ(reports_[1].text, "partial 'posts' not found\n"
                                " --> <input>:2:1\n"
                                "  |\n"
                                "1 | a\n"
                                "2 | {{>posts}}\n"
                                "  | ^^^^^^^^^^ did you mean 'post'?\n"
                                "  |\n");
    EXPECT_EQ(reports_[2].text, "partial '' not found\n"
                                " --> <input>:2:1\n"
                                "  |\n"
                                "1 | a\n"
                                "2 | {{>posts}}\n"
                                "  | ^^^^^^^^^^\n"
                                "  |\n");
    for (const test_support::Warning& report : reports_) {
        EXPECT_EQ(report.level, 20);
        EXPECT_NE(report.function.find("warn_missing_partial"), std::string::npos)
            << report.function;
    }
}

TEST_F(Warnings_Test, UnmatchedOverridesAreReportedInSourceOrder) {
    // The parent defines a, b and c (nested in b). The child's unmatched blocks
    // are x, y (inside the override of a), bb and x again.
    const auto parent = mustache::parse("{{$a}}A{{/a}}{{$b}}B{{$c}}C{{/c}}{{/b}}", "base.html",
                                        &scratch_, &scratch_);
    // The override of `a` contains the block `y`, so `Y` is rendered while `y` itself matches
    // nothing in the parent. `c` is matched although it is nested in `b` in the parent and stands
    // at the top level here.
    const auto child = mustache::parse("{{<base}}{{$x}}{{/x}}{{$a}}{{$y}}Y{{/y}}{{/a}}"
                                       "{{$c}}C2{{/c}}{{$bb}}{{/bb}}{{$x}}{{/x}}{{/base}}",
                                       "child.html", &scratch_, &scratch_);
    ASSERT_FALSE(parent.err);
    ASSERT_FALSE(child.err);
    mustache::Partials partials(&scratch_);
    partials.emplace("base", parent.tmpl);

    const auto [out, err] = mustache::render(child.tmpl, Value{}, partials, &scratch_);
    ASSERT_FALSE(err);
    // `Y` comes from the override of `a`, `B` from the default of `b`, and `C2` from the override
    // of the nested `c`. The unmatched blocks add nothing of their own.
    EXPECT_EQ(out, "YBC2");
    // Columns count from 1. `{{<base}}` takes 9 characters, which puts the first `x` at column 10;
    // its two tags and `{{$a}}` take 18 more, which puts `y` at column 28.
    const std::string_view expected[][2] = {
        {"block override 'x' has no match in parent template 'base.html'", "child.html:1:10"},
        {"block override 'y' has no match in parent template 'base.html'", "child.html:1:28"},
        {"block override 'bb' has no match in parent template 'base.html'", "child.html:1:61"},
        {"block override 'x' has no match in parent template 'base.html'", "child.html:1:75"},
    };
    // `x` and `y` are one substitution away from `a`, `b` and `c` alike, and the tie goes to `a`,
    // the first block of the parent. `bb` is one deletion from `b` but two edits from `a`.
    const std::string_view hints[] = {"'a'?", "'a'?", "'b'?", "'a'?"};
    ASSERT_EQ(reports_.size(), std::size(expected));
    for (std::size_t i = 0; i < reports_.size(); ++i) {
        SCOPED_TRACE(i);
        // Only the message, the location and the hint are compared, since the template is a single
        // long line and the layout is covered by other tests.
        const std::string& text = reports_[i].text;
        EXPECT_EQ(text.substr(0, text.find('\n')), expected[i][0]);
        EXPECT_NE(text.find(" --> " + std::string(expected[i][1]) + "\n"), std::string::npos)
            << text;
        EXPECT_NE(text.find("did you mean " + std::string(hints[i])), std::string::npos) << text;
    }
}

TEST_F(Warnings_Test, InterleavedWarningsOfOneRenderShowTheirOwnLines) {
    // The page warns before the posts, inside their loop and after it; the
    // partial warns once for each post, between the page's warnings.
    const auto post =
        mustache::parse("<h2>{{title}}</h2>\n<p>{{bdy}}</p>\n", "post.html", &scratch_, &scratch_);
    // `titel` is looked up with the page alone on the stack, `zzz` inside the loop, and `footer`
    // names a partial that is not in the table.
    const auto page = mustache::parse("<h1>{{titel}}</h1>\n{{#posts}}\n{{>post}}\n<hr>{{zzz}}\n"
                                      "{{/posts}}\n{{>footer}}\n",
                                      "page.html", &scratch_, &scratch_);
    ASSERT_FALSE(post.err || page.err);
    mustache::Partials partials(&scratch_);
    partials.emplace("post", post.tmpl);
    const wt::Page data{"Blog", "b", {{"T1", "B1", {"ann"}}, {"T2", "B2", {"bo"}}}, {}, {}};

    const auto [out, err] = mustache::render(page.tmpl, value_of(data), partials, &scratch_);
    ASSERT_FALSE(err);
    // Unknown keys and the missing partial render as nothing. The lines holding only a section tag
    // or a partial tag leave no blank line behind.
    EXPECT_EQ(out, "<h1></h1>\n<h2>T1</h2>\n<p></p>\n<hr>\n<h2>T2</h2>\n<p></p>\n<hr>\n");
    const std::string titel = "unknown key 'titel'\n"
                              " --> page.html:1:5\n"
                              "  |\n"
                              "1 | <h1>{{titel}}</h1>\n"
                              "  |     ^^^^^^^^^ did you mean 'title'?\n"
                              "2 | {{#posts}}\n"
                              "3 | {{>post}}\n"
                              "  |\n";
    // `bdy` is one insertion from `body` in the post but two edits from `bods` in the page, so the
    // hint is unambiguous here.
    const std::string bdy = "unknown key 'bdy'\n"
                            " --> post.html:2:4\n"
                            "  |\n"
                            "1 | <h2>{{title}}</h2>\n"
                            "2 | <p>{{bdy}}</p>\n"
                            "  |    ^^^^^^^ did you mean 'body'?\n"
                            "  |\n";
    const std::string zzz = "unknown key 'zzz'\n"
                            " --> page.html:4:5\n"
                            "  |\n"
                            "2 | {{#posts}}\n"
                            "3 | {{>post}}\n"
                            "4 | <hr>{{zzz}}\n"
                            "  |     ^^^^^^^\n"
                            "5 | {{/posts}}\n"
                            "6 | {{>footer}}\n"
                            "  |\n";
    const std::string footer = "partial 'footer' not found\n"
                               " --> page.html:6:1\n"
                               "  |\n"
                               "4 | <hr>{{zzz}}\n"
                               "5 | {{/posts}}\n"
                               "6 | {{>footer}}\n"
                               "  | ^^^^^^^^^^^\n"
                               "  |\n";
    // Two posts give the pair `bdy`, `zzz` twice. Each switch between page and partial must bring
    // back the right source lines, and a repeated warning is reported again, not merged with the
    // first.
    const std::string expected[] = {titel, bdy, zzz, bdy, zzz, footer};
    ASSERT_EQ(reports_.size(), std::size(expected));
    for (std::size_t i = 0; i < reports_.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(reports_[i].text, expected[i]);
    }
}

// Rewrites one buffer at each call: the same storage and length, other lines.
std::string_view rewritten_in_place() {
    // Static storage keeps the returned view valid after the call and at the same address each
    // time. Lines remembered by address and length would therefore show stale text on the second
    // call.
    static char text[] = "x\n{{nokey}}";
    static bool flipped = false;
    // Both literals are 11 characters long, and the copy leaves out the terminator.
    std::memcpy(text, flipped ? "{{nokey}}\nx" : "x\n{{nokey}}", sizeof text - 1);
    // The flag outlives the test. One render calls this twice and so returns it to its starting
    // state, which keeps the expected order the same when the test is repeated within one process.
    flipped = !flipped;
    return {text, sizeof text - 1};
}

// Renders a template of its own, which warns, from inside the outer render.
std::string_view render_nested() {
    // A lambda of this kind takes no arguments, so the allocator has to come from the context in
    // force at the time of the call.
    const mustache::Allocator temp = mustache::context().temp_allocator;
    const auto inner = mustache::parse("i\n{{innr}}", "inner.html", temp, temp);
    const mustache::Partials none(temp);
    return mustache::render(inner.tmpl, Value{}, none, temp).output;
}

TEST_F(Warnings_Test, LambdasGetTheLinesOfWhatTheyGiveEachTime) {
    const mustache::Interp_Lambda_String rewritten = rewritten_in_place, nested = render_nested;
    // Two elements, so that the section calls `rewritten` twice; their values are not used.
    const std::int64_t twice[] = {1, 2};
    const std::unordered_map<std::string_view, Value> data{{"rewritten", value_of(rewritten)},
                                                           {"nested", value_of(nested)},
                                                           {"twice", value_of(twice)}};
    const auto page = mustache::parse("a {{zz1}}\n{{#twice}}{{rewritten}}{{/twice}}{{nested}}\n"
                                      "b {{zz2}}\n",
                                      "outer.html", &scratch_, &scratch_);
    ASSERT_FALSE(page.err);
    const mustache::Partials none(&scratch_);

    const auto [out, err] = mustache::render(page.tmpl, value_of(data), none, &scratch_);
    ASSERT_FALSE(err);
    // The first call gives "x" and a newline, the second a newline and "x", each with its unknown
    // key left blank. The nested render then adds "i" and a newline directly after that "x".
    EXPECT_EQ(out, "a \nx\n\nxi\n\nb \n");
    const std::string_view expected[] = {
        "unknown key 'zz1'\n --> outer.html:1:3\n  |\n1 | a {{zz1}}\n  |   ^^^^^^^\n"
        "2 | {{#twice}}{{rewritten}}{{/twice}}{{nested}}\n3 | b {{zz2}}\n  |\n",
        "unknown key 'nokey'\n --> <lambda output from 'rewritten'>:2:1\n  |\n1 | x\n"
        "2 | {{nokey}}\n  | ^^^^^^^^^\n  |\n",
        "unknown key 'nokey'\n --> <lambda output from 'rewritten'>:1:1\n  |\n"
        "1 | {{nokey}}\n  | ^^^^^^^^^\n2 | x\n  |\n",
        "unknown key 'innr'\n --> inner.html:2:1\n  |\n1 | i\n2 | {{innr}}\n"
        "  | ^^^^^^^^\n  |\n",
        "unknown key 'zz2'\n --> outer.html:3:3\n  |\n1 | a {{zz1}}\n"
        "2 | {{#twice}}{{rewritten}}{{/twice}}{{nested}}\n3 | b {{zz2}}\n  |   ^^^^^^^\n"
        "  |\n",
    };
    ASSERT_EQ(reports_.size(), std::size(expected));
    for (std::size_t i = 0; i < reports_.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(reports_[i].text, expected[i]);
    }
}

// Refuses every request of at least `limit` bytes; passes smaller ones on.
class Refusing_Resource : public std::pmr::memory_resource {
  public:
    // A limit of 0 refuses every request, since no size is below it; SIZE_MAX lets any realistic
    // request through.
    Refusing_Resource(std::pmr::memory_resource* upstream, std::size_t limit)
        : upstream_(upstream), limit_(limit) {}
    int refusals = 0;

  private:
    void* do_allocate(std::size_t bytes, std::size_t align) override {
        if (bytes >= limit_) {
            ++refusals;
            throw std::bad_alloc();
        }
        return upstream_->allocate(bytes, align);
    }
    // Needs no check against the limit, because a block given out earlier came from the upstream
    // resource.
    void do_deallocate(void* p, std::size_t bytes, std::size_t align) override {
        upstream_->deallocate(p, bytes, align);
    }
    // Equal only to itself: two of these may share an upstream resource and still differ in limit
    // and count.
    bool do_is_equal(const memory_resource& other) const noexcept override {
        return this == &other;
    }
    std::pmr::memory_resource* upstream_;
    std::size_t limit_;
};

TEST_F(Warnings_Test, WarningsShortenedByMemoryExhaustionLeaveTheRenderGoing) {
    // One line with a long comment, so every diagnostic is long; a key long
    // enough that its message alone needs a large buffer; block names long
    // enough that measuring them needs a row from the long-lived allocator.
    const std::string block(70, 'b');
    // Drops one `b` and appends `c`, which keeps the length at 70 and leaves the two names one
    // substitution apart.
    const std::string typo = block.substr(1) + "c";
    const std::string base_src = "[{{$" + block + "}}p{{/" + block + "}}]";
    // There is no newline, so each report has to quote the entire line of more than 9000
    // characters. Four tags warn, in this order: `titel`, the key of 3000 letters, `mising`, and
    // the block override.
    const std::string page_src = "{{! " + std::string(6000, '.') + " }}{{titel}}{{" +
                                 std::string(3000, 'k') + "}}{{>mising}}{{<base}}{{$" + typo +
                                 "}}o{{/" + typo + "}}{{/base}}";
    const auto base = mustache::parse(base_src, "base.html", &scratch_, &scratch_);
    const auto page = mustache::parse(page_src, "page.html", &scratch_, &scratch_);
    const auto missing = mustache::parse("M", "missing.html", &scratch_, &scratch_);
    ASSERT_FALSE(base.err || page.err || missing.err);
    mustache::Partials partials(&scratch_);
    partials.emplace("base", base.tmpl);
    partials.emplace("missing", missing.tmpl);

    // Renders the page under a context with the two given resources and returns the texts logged.
    // The output itself is requested from the fixture's scratch memory, so the refusals strike
    // what is allocated through the context. Output and error status must be the same on every
    // call, whatever was refused.
    const auto render = [&](Refusing_Resource& long_lived, Refusing_Resource& scratch) {
        test_support::Warning_Log log;
        const mustache::Context_Guard guard(
            {&long_lived, &scratch, test_support::logger_into(log)});
        const auto [out, err] = mustache::render(page.tmpl, value_of(page_), partials, &scratch_);
        EXPECT_FALSE(err);
        EXPECT_EQ(out, "[p]");
        std::vector<std::string> texts;
        for (const test_support::Warning& w : log)
            texts.push_back(w.text);
        return texts;
    };
    const std::size_t unlimited = SIZE_MAX;
    Refusing_Resource heap(std::pmr::new_delete_resource(), unlimited),
        scratch(&scratch_, unlimited);
    // The reference run, with nothing refused. Both later runs are measured against its texts.
    const std::vector<std::string> full = render(heap, scratch);
    ASSERT_EQ(full.size(), 4u);
    const std::string block_hint = " did you mean '" + block + "'?";
    ASSERT_NE(full[3].find(block_hint), std::string::npos) << full[3];

    // Scratch memory for short texts only: each diagnostic is the start of the full one.
    Refusing_Resource short_scratch(&scratch_, 4096);
    const std::vector<std::string> shortened = render(heap, short_scratch);
    EXPECT_GT(short_scratch.refusals, 0);
    ASSERT_EQ(shortened.size(), full.size());
    for (std::size_t i = 0; i < full.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_LT(shortened[i].size(), full[i].size());
        // A cut report must be a true beginning of the full one: nothing reordered, and no marker
        // added at the end.
        EXPECT_TRUE(full[i].starts_with(shortened[i])) << shortened[i];
    }

    // No row for the long block name: that suggestion alone is dropped.
    Refusing_Resource no_heap(std::pmr::new_delete_resource(), 0);
    // The hint is removed together with the space before it, so the expected line ends at the last
    // caret.
    std::vector<std::string> expected = full;
    expected[3].erase(expected[3].find(block_hint), block_hint.size());
    EXPECT_EQ(render(no_heap, scratch), expected);
    // Exactly one refusal also shows that the other three warnings never turn to the long-lived
    // allocator.
    EXPECT_EQ(no_heap.refusals, 1);
}

// Warnings are sent at level 20. A logger takes them when its lowest level is 20 or less and it
// has a real procedure.
TEST_F(Warnings_Test, LoggerLevelDecidesDelivery) {
    struct Case {
        const char* what;
        mustache::Logger_Proc procedure;
        std::int64_t lowest_level;
        bool delivered;
    };
    // The last two cases set the lowest level to 0, so that only the procedure can be what stops
    // the report.
    const Case cases[] = {
        {"level 20 taken", &test_support::keep_warning, 20, true},
        {"lower levels taken", &test_support::keep_warning, 10, true},
        {"level above 20 drops", &test_support::keep_warning, 21, false},
        {"no procedure", nullptr, 0, false},
        {"built-in procedure counts as none", &mustache::nil_logger_proc, 0, false},
    };
    const Template tmpl{{}, "{{x}}", "t"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reports_.clear();
        // Starts from the fixture's context and replaces the logger alone; the allocators stay as
        // they were.
        mustache::Context ctx = mustache::context();
        ctx.logger = {c.procedure, &reports_, c.lowest_level, 0};
        const mustache::Context_Guard guard(ctx);
        mustache::report_warning("m", "", tmpl, 0, std::source_location::current());
        EXPECT_EQ(reports_.size(), c.delivered ? 1u : 0u);
    }
}

TEST_F(Warnings_Test, WarningIsBuiltEvenWithoutALogger) {
    test_support::Counting_Resource scratch(&scratch_);
    // The empty logger has no procedure. An allocation from the scratch resource is then the only
    // visible trace that the text was put together at all.
    const mustache::Context_Guard guard({std::pmr::new_delete_resource(), &scratch, {}});
    const Template tmpl{{}, "{{x}}", "t"};
    mustache::report_warning("m", "y", tmpl, 0, std::source_location::current());
    EXPECT_GT(scratch.allocations, 0);
}

TEST_F(Warnings_Test, ColourFollowsStandardErrorAtEachReport) {
    // The slave side can be opened only after grantpt and unlockpt. O_NOCTTY keeps the
    // pseudo-terminal from becoming the controlling terminal of the test process.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
        GTEST_SKIP() << "no pseudo-terminal available";
    const int terminal = open(ptsname(master), O_WRONLY | O_NOCTTY);
    ASSERT_GE(terminal, 0);

    const Template tmpl{{}, "{{x}}", "t"};
    {
        // The inner scope ends before the second report, so standard error is back on the null
        // device by then. A colour choice remembered from the first report would show in the
        // second.
        const Stderr_Redirect to_terminal(terminal);
        mustache::report_warning("m", "y", tmpl, 0, std::source_location::current());
    }
    mustache::report_warning("m", "y", tmpl, 0, std::source_location::current());
    close(terminal);
    close(master);

    ASSERT_EQ(reports_.size(), 2u);
    // Code 2 dims the gutter, the arrow and the hint, 31 turns the carets red, and 0 resets. The
    // message, the location and the quoted source line stay uncoloured.
    EXPECT_EQ(reports_[0].text,
              "m\n"
              "\x1b[2m --> \x1b[0mt:1:1\n"
              "\x1b[2m  |\x1b[0m\n"
              "\x1b[2m1 | \x1b[0m{{x}}\n"
              "\x1b[2m  | \x1b[0m\x1b[31m^^^^^\x1b[0m \x1b[2mdid you mean 'y'?\x1b[0m\n"
              "\x1b[2m  |\x1b[0m\n");
    EXPECT_EQ(reports_[1].text,
              "m\n --> t:1:1\n  |\n1 | {{x}}\n  | ^^^^^ did you mean 'y'?\n  |\n");
}

} // namespace
