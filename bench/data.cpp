/*
 * Builds the page's posts, comments and links from constant tables and loop counters, with no
 * clock or random source involved. Texts that vary are formatted into the context's allocator,
 * while repeated ones are views of constants. The finished page holds views and vectors over that
 * memory, so the allocator must outlive it.
 */
#include "bench/data.hpp"

#include <cstdint>

#include "mustache/context.hpp"
#include "mustache/text.hpp"

namespace bench {

namespace {

constexpr std::string_view YEARS[] = {"2025", "2024", "2023", "2022", "2021",
                                      "2020", "2019", "2018", "2017", "2016"};
constexpr std::int64_t POSTS_PER_YEAR = 50;
constexpr std::int64_t COMMENT_COUNT = 100;

constexpr std::string_view EXCERPT = "Lorem ipsum dolor sit amet, consectetur adipiscing elit.";
constexpr std::string_view WRITING = "writing";
constexpr std::string_view ARCHIVE = "archive";

constexpr Nav_Item NAV_ITEMS[] = {
    {"/", "Home"},
    {"/archive", "Archive"},
    {"/about", "About"},
    {"/tags", "Tags"},
    {"/feed.xml", "RSS"},
    {"https://github.com/tmplclock-blog", "GitHub"},
    {"https://twitter.com/tmplclock_blog", "Twitter"},
    {"mailto:hello@tmplclock-blog.example", "Email"},
};

std::pmr::vector<Tag> post_tags(mustache::Allocator allocator, std::string_view year) {
    std::pmr::vector<Tag> tags(allocator);
    // The exact capacity avoids regrowth, which in an arena would leave the outgrown buffer
    // occupied until reset.
    tags.reserve(3);
    const std::string_view name = mustache::format_text(allocator, year, "-notes");
    const std::string_view slug = mustache::format_text(allocator, year, "-notes");
    tags.push_back({name, slug});
    tags.push_back({WRITING, WRITING});
    tags.push_back({ARCHIVE, ARCHIVE});
    return tags;
}

Post make_post(mustache::Allocator allocator, std::string_view year, std::int64_t j) {
    std::pmr::vector<Tag> tags = post_tags(allocator, year);
    // Month and day cycle separately: for 2025, j = 30 gives month 7 and day 3, so the date starts
    // 2025-07-03. Stopping at day 28 keeps the date valid in every month.
    const std::int64_t month = j % 12 + 1;
    const std::int64_t day = j % 28 + 1;
    // Posts 0, 3, 6 and so on get a view with a null data pointer; post 7 gets "Author 2".
    const std::string_view author =
        j % 3 == 0 ? std::string_view{} : mustache::format_text(allocator, "Author ", j % 5);
    const std::string_view title = mustache::format_text(allocator, "Post ", j, " from ", year);
    const std::string_view url = mustache::format_text(allocator, "/", year, "/post-", j);
    const std::string_view date =
        mustache::format_text(allocator, year, "-", mustache::Padded{month, 2}, "-",
                              mustache::Padded{day, 2}, "T10:00:00Z");
    // Moving keeps both the buffer and its allocator. A copied pmr vector would use the default
    // memory resource instead.
    return {title, url, date, year, EXCERPT, author, std::move(tags)};
}

Comment make_comment(mustache::Allocator allocator, std::int64_t i) {
    const std::string_view author = mustache::format_text(allocator, "Commenter ", i);
    // Comment 45 takes YEARS[5], month 10 and day 18, so its date starts 2020-10-18.
    const std::string_view date =
        mustache::format_text(allocator, YEARS[i % 10], "-", mustache::Padded{i % 12 + 1, 2}, "-",
                              mustache::Padded{i % 28 + 1, 2}, "T12:00:00Z");
    const std::string_view body =
        mustache::format_text(allocator, "Great post! This is comment number ", i, ".");
    return {author, date, body};
}

} // namespace

Page_Data generate_data() {
    // The allocator is read from the current context, so the caller must install the intended one
    // first; the driver installs its main arena.
    const mustache::Allocator allocator = mustache::context().allocator;

    std::pmr::vector<Post> posts(allocator);
    // Ten years of 50 posts make 500 entries, so the loops below fill the vector without regrowing
    // it.
    posts.reserve(std::size(YEARS) * POSTS_PER_YEAR);
    for (const std::string_view year : YEARS)
        for (std::int64_t j = 0; j < POSTS_PER_YEAR; ++j)
            posts.push_back(make_post(allocator, year, j));

    std::pmr::vector<Comment> comments(allocator);
    comments.reserve(COMMENT_COUNT);
    for (std::int64_t i = 0; i < COMMENT_COUNT; ++i)
        comments.push_back(make_comment(allocator, i));

    std::pmr::vector<Nav_Item> nav_items(allocator);
    nav_items.reserve(std::size(NAV_ITEMS));
    nav_items.assign(std::begin(NAV_ITEMS), std::end(NAV_ITEMS));

    return {"Post Archive", "2025-07-21T12:00:00Z", std::move(posts), std::move(comments),
            std::move(nav_items)};
}

} // namespace bench
