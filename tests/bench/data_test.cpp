/*
 * Tests the blog data that generate_data builds, first directly and then through the template
 * engine. The fixture makes the data afresh for each test under a context that uses two arenas.
 * The direct tests check sizes, allocators, sample records, the cycles behind dates and authors,
 * and which texts share storage. The rendering tests then confirm that templates reach the fields
 * by name and that filters and sections see the intended groups and empty values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "bench/arena.hpp"
#include "bench/data.hpp"
#include "mustache/mustache.hpp"

namespace {

using bench::Page_Data;

// Builds the data set in an arena of its own, as the driver does.
class Data_Test : public testing::Test {
  protected:
    // The order of these members matters: the arenas must exist before the guard that puts them in
    // the context, and the guard must stand before data_, whose initializer allocates through that
    // context. Destruction runs the other way, so the data goes before its memory.
    bench::Growing_Arena main_arena_;
    bench::Growing_Arena scratch_arena_;
    mustache::Context_Guard guard_{{&main_arena_, &scratch_arena_, {}}};
    Page_Data data_ = bench::generate_data();

    // Renders `source` against the data set; a parse or render error fails the test.
    std::string render(std::string_view source) {
        const mustache::Parse_Result parsed =
            mustache::parse(source, "test", &main_arena_, &scratch_arena_);
        // EXPECT is used because the fatal ASSERT macros return without a value and so do not
        // compile in a function that returns a string. A failed parse is therefore recorded and
        // the function goes on.
        EXPECT_FALSE(parsed.err) << parsed.err->msg;
        const mustache::Partials partials(&main_arena_);
        const mustache::Render_Result result =
            mustache::render(parsed.tmpl, mustache::value_of(data_), partials, &scratch_arena_);
        EXPECT_FALSE(result.err) << result.err->msg;
        // The copy gives the caller a string that does not depend on the storage of the result.
        return std::string(result.output);
    }
};

TEST_F(Data_Test, ListsHaveTheirSizesAsExactCapacitiesInTheContextAllocator) {
    EXPECT_EQ(data_.title, "Post Archive");
    EXPECT_EQ(data_.now, "2025-07-21T12:00:00Z");

    EXPECT_EQ(data_.posts.size(), 500u);
    EXPECT_EQ(data_.comments.size(), 100u);
    EXPECT_EQ(data_.nav_items.size(), 8u);
    // A capacity equal to the size shows that room was reserved once. Growth by doubling would
    // have ended at 512 for the 500 posts, 128 for the 100 comments and 4 for a post's 3 tags.
    EXPECT_EQ(data_.posts.capacity(), 500u);
    EXPECT_EQ(data_.comments.capacity(), 100u);
    EXPECT_EQ(data_.nav_items.capacity(), 8u);
    EXPECT_EQ(data_.posts.get_allocator().resource(), &main_arena_);
    EXPECT_EQ(data_.comments.get_allocator().resource(), &main_arena_);
    EXPECT_EQ(data_.nav_items.get_allocator().resource(), &main_arena_);
    for (const bench::Post& post : data_.posts) {
        SCOPED_TRACE(post.title);
        ASSERT_EQ(post.tags.size(), 3u);
        EXPECT_EQ(post.tags.capacity(), 3u);
        EXPECT_EQ(post.tags.get_allocator().resource(), &main_arena_);
    }
    // No test has rendered anything at this point, so a block here could only come from setting up
    // the data; generating it must leave the scratch arena untouched.
    EXPECT_EQ(scratch_arena_.block_count() + scratch_arena_.out_of_band_count(), 0u);
}

TEST_F(Data_Test, SamplePosts) {
    struct Case {
        std::size_t index;
        std::string_view title, url, date, year, author;
    };
    // The samples sit where the cycles turn. With n as the index modulo 50, the month is n % 12 +
    // 1 and the day n % 28 + 1, so n = 13 gives 02-14 and n = 28 gives 05-01. Index 50 starts
    // again at n = 0, one year earlier.
    const Case cases[] = {
        {0, "Post 0 from 2025", "/2025/post-0", "2025-01-01T10:00:00Z", "2025", ""},
        {1, "Post 1 from 2025", "/2025/post-1", "2025-02-02T10:00:00Z", "2025", "Author 1"},
        {5, "Post 5 from 2025", "/2025/post-5", "2025-06-06T10:00:00Z", "2025", "Author 0"},
        {13, "Post 13 from 2025", "/2025/post-13", "2025-02-14T10:00:00Z", "2025", "Author 3"},
        {28, "Post 28 from 2025", "/2025/post-28", "2025-05-01T10:00:00Z", "2025", "Author 3"},
        {49, "Post 49 from 2025", "/2025/post-49", "2025-02-22T10:00:00Z", "2025", "Author 4"},
        {50, "Post 0 from 2024", "/2024/post-0", "2024-01-01T10:00:00Z", "2024", ""},
        {499, "Post 49 from 2016", "/2016/post-49", "2016-02-22T10:00:00Z", "2016", "Author 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const bench::Post& post = data_.posts[c.index];
        EXPECT_EQ(post.title, c.title);
        EXPECT_EQ(post.url, c.url);
        EXPECT_EQ(post.date, c.date);
        EXPECT_EQ(post.year, c.year);
        EXPECT_EQ(post.excerpt, "Lorem ipsum dolor sit amet, consectetur adipiscing elit.");
        EXPECT_EQ(post.author, c.author);
        // The first tag is built from the post's year, so it differs between years, while the
        // other two are the same for each post.
        const std::string notes = std::string(c.year) + "-notes";
        EXPECT_EQ(post.tags[0].name, notes);
        EXPECT_EQ(post.tags[0].slug, notes);
        EXPECT_EQ(post.tags[1].name, "writing");
        EXPECT_EQ(post.tags[1].slug, "writing");
        EXPECT_EQ(post.tags[2].name, "archive");
        EXPECT_EQ(post.tags[2].slug, "archive");
    }
}

TEST_F(Data_Test, SampleComments) {
    struct Case {
        std::size_t index;
        std::string_view author, date, body;
    };
    // Comments use the same month and day cycles over the whole index, but their year goes back by
    // one with each comment and starts again after ten. Index 28 gives 2025 - 8 = 2017, month 28 %
    // 12 + 1 = 5 and day 1.
    const Case cases[] = {
        {0, "Commenter 0", "2025-01-01T12:00:00Z", "Great post! This is comment number 0."},
        {1, "Commenter 1", "2024-02-02T12:00:00Z", "Great post! This is comment number 1."},
        {9, "Commenter 9", "2016-10-10T12:00:00Z", "Great post! This is comment number 9."},
        {10, "Commenter 10", "2025-11-11T12:00:00Z", "Great post! This is comment number 10."},
        {28, "Commenter 28", "2017-05-01T12:00:00Z", "Great post! This is comment number 28."},
        {99, "Commenter 99", "2016-04-16T12:00:00Z", "Great post! This is comment number 99."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const bench::Comment& comment = data_.comments[c.index];
        EXPECT_EQ(comment.author, c.author);
        EXPECT_EQ(comment.date, c.date);
        EXPECT_EQ(comment.body, c.body);
    }
}

TEST_F(Data_Test, NavigationLinks) {
    const std::string_view labels[] = {"Home", "Archive", "About",   "Tags",
                                       "RSS",  "GitHub",  "Twitter", "Email"};
    // Only the first five links are compared in full here. The last three point outside the site,
    // and only their schemes are checked below; the rendering test compares their whole text.
    const std::string_view urls[] = {"/", "/archive", "/about", "/tags", "/feed.xml"};
    for (std::size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(data_.nav_items[i].label, labels[i]);
        if (i < 5) {
            EXPECT_EQ(data_.nav_items[i].url, urls[i]);
        }
    }
    EXPECT_TRUE(data_.nav_items[5].url.starts_with("https://"));
    EXPECT_TRUE(data_.nav_items[6].url.starts_with("https://"));
    EXPECT_TRUE(data_.nav_items[7].url.starts_with("mailto:"));
}

TEST_F(Data_Test, EveryThirdPostHasNoAuthorAndTheOthersCycleFiveAuthors) {
    std::map<std::string_view, int> authors;
    int without_storage = 0;
    for (const bench::Post& post : data_.posts) {
        ++authors[post.author];
        if (post.author.data() == nullptr) ++without_storage;
    }
    // Within a year, the posts whose number divides by 3 have no author: 17 of 50, so 170 in ten
    // years. The others take the number modulo 5. Author 0 would have 10 posts a year but loses 0,
    // 15, 30 and 45, which leaves 6, or 60 in all; Author 1 loses only 6, 21 and 36 and keeps 70.
    const std::map<std::string_view, int> expected = {
        {"", 170},        {"Author 0", 60}, {"Author 1", 70},
        {"Author 2", 70}, {"Author 3", 60}, {"Author 4", 70},
    };
    EXPECT_EQ(authors, expected);
    // An empty author must be false for a section: no storage at all.
    EXPECT_EQ(without_storage, 170);
}

TEST_F(Data_Test, PostsComeInYearsOfFiftyNewestFirst) {
    const std::string_view years[] = {"2025", "2024", "2023", "2022", "2021",
                                      "2020", "2019", "2018", "2017", "2016"};
    for (std::size_t i = 0; i < data_.posts.size(); ++i) {
        const bench::Post& post = data_.posts[i];
        SCOPED_TRACE(post.title);
        // Integer division maps 0 to 49 to the first year and 50 to 99 to the second, so this
        // fixes both the order of the years and the size of each.
        EXPECT_EQ(post.year, years[i / 50]);
        EXPECT_EQ(post.date.substr(0, 4), post.year);
    }
}

// Compares data() pointers, since equal text alone would not tell one shared constant from many
// copies.
TEST_F(Data_Test, ConstantTextsAreSharedAndFormattedTextsAreNot) {
    const bench::Post& first = data_.posts[0];
    for (const bench::Post& post : data_.posts) {
        SCOPED_TRACE(post.title);
        EXPECT_EQ(post.excerpt.data(), first.excerpt.data());
        EXPECT_EQ(post.tags[1].name.data(), first.tags[1].name.data());
        // The slug is compared with the first post's name, so for a constant tag the name and the
        // slug must be the same storage too.
        EXPECT_EQ(post.tags[1].slug.data(), first.tags[1].name.data());
        EXPECT_EQ(post.tags[2].slug.data(), first.tags[2].name.data());
        // The year tag's name and slug have equal text but are formatted separately, so their
        // addresses differ.
        EXPECT_NE(post.tags[0].name.data(), post.tags[0].slug.data());
    }
    // The year of a post is its year's one constant.
    EXPECT_EQ(data_.posts[0].year.data(), data_.posts[49].year.data());
    // The year is not a view into the first four characters of the date, although the text is the
    // same.
    EXPECT_NE(data_.posts[0].year.data(), data_.posts[0].date.data());
}

TEST_F(Data_Test, TheEngineSeesEveryFieldByName) {
    EXPECT_EQ(render("{{title}}|{{now}}|{{#nav_items}}{{label}}={{url}} {{/nav_items}}"),
              "Post Archive|2025-07-21T12:00:00Z|Home=/ Archive=/archive About=/about Tags=/tags "
              "RSS=/feed.xml GitHub=https://github.com/tmplclock-blog "
              "Twitter=https://twitter.com/tmplclock_blog "
              "Email=mailto:hello@tmplclock-blog.example ");

    // Each field is followed by a separator, so an empty value shows: the first post has no author
    // and yields ",," before its tags.
    const std::string posts = render("{{#posts}}{{title}},{{url}},{{date}},{{year}},{{excerpt}},"
                                     "{{author}},{{#tags}}{{name}}/{{slug}} {{/tags}}\n{{/posts}}");
    EXPECT_EQ(posts.substr(0, posts.find('\n') + 1),
              "Post 0 from 2025,/2025/post-0,2025-01-01T10:00:00Z,2025,Lorem ipsum dolor sit "
              "amet, consectetur adipiscing elit.,,2025-notes/2025-notes writing/writing "
              "archive/archive \n");
    // The template writes one '\n' per post, so the count equals the number of posts only if no
    // field contains a line break of its own.
    EXPECT_EQ(std::count(posts.begin(), posts.end(), '\n'), 500);

    const std::string comments = render("{{#comments}}{{author}},{{date}},{{body}}\n{{/comments}}");
    EXPECT_EQ(comments.substr(0, comments.find('\n') + 1),
              "Commenter 0,2025-01-01T12:00:00Z,Great post! This is comment number 0.\n");
    EXPECT_EQ(std::count(comments.begin(), comments.end(), '\n'), 100);
}

TEST_F(Data_Test, FiltersAndSectionsTreatTheDataAsABlogArchive) {
    struct Case {
        std::string_view source;
        std::string_view output;
    };
    const Case cases[] = {
        {"{{now | format}}", "21 Jul 2025"},
        {"{{#posts | group_by year}}{{key}} {{/posts}}",
         "2025 2024 2023 2022 2021 2020 2019 2018 2017 2016 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(render(c.source), c.output);
    }
    // Each group writes its dates with a ';' after each and then one '\n', so 500 semicolons and
    // 10 line breaks show that grouping neither loses nor repeats a post.
    const std::string first_dates = render("{{#posts | group_by year}}{{#items}}{{date | format}}"
                                           ";{{/items}}\n{{/posts}}");
    EXPECT_TRUE(first_dates.starts_with("1 Jan 2025;2 Feb 2025;3 Mar 2025;")) << first_dates;
    EXPECT_EQ(std::count(first_dates.begin(), first_dates.end(), ';'), 500);
    EXPECT_EQ(std::count(first_dates.begin(), first_dates.end(), '\n'), 10);

    const std::string groups = render("{{#posts | group_by year}}{{#items}}x{{/items}}|{{/posts}}");
    // The expected text is ten runs of fifty x, each closed by '|'. A total of 500 alone would not
    // reveal groups of unequal size.
    EXPECT_EQ(groups, [] {
        std::string expected;
        for (int year = 0; year < 10; ++year)
            expected += std::string(50, 'x') + "|";
        return expected;
    }());

    // Each post writes 'a' if its author counts as true and '-' if not, so the output spells the
    // cycle of three: "-aa-aa-". The 330 and 170 agree with the author counts above.
    const std::string authors = render("{{#posts}}{{#author}}a{{/author}}{{^author}}-{{/author}}"
                                       "{{/posts}}");
    EXPECT_EQ(std::count(authors.begin(), authors.end(), 'a'), 330);
    EXPECT_EQ(std::count(authors.begin(), authors.end(), '-'), 170);
    EXPECT_TRUE(authors.starts_with("-aa-aa-")) << authors.substr(0, 10);
}

} // namespace
