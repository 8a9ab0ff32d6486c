// The synthetic blog data every benchmark render reads: one archive page
// with 500 posts over ten years, 100 comments and 8 navigation links.
#pragma once

#include <memory_resource>
#include <string_view>
#include <vector>

#include "mustache/value.hpp"

namespace bench {

struct Tag {
    std::string_view name;
    std::string_view slug; ///< the same text as `name`
};

struct Nav_Item {
    std::string_view url;
    std::string_view label;
};

struct Post {
    std::string_view title;
    std::string_view url;
    std::string_view date; ///< "YYYY-MM-DDT10:00:00Z"
    std::string_view year; ///< the first four characters of `date`
    std::string_view excerpt;
    std::string_view author; ///< no storage (false) for every third post
    std::pmr::vector<Tag> tags;
};

struct Comment {
    std::string_view author;
    std::string_view date; ///< "YYYY-MM-DDT12:00:00Z"
    std::string_view body;
};

struct Page_Data {
    std::string_view title;
    std::string_view now;
    std::pmr::vector<Post> posts;
    std::pmr::vector<Comment> comments;
    std::pmr::vector<Nav_Item> nav_items;
};

/// Builds the data set. Every list (at its exact final capacity) and every
/// formatted text comes from the context's `allocator`; the constant texts
/// are shared. The same content on every call.
Page_Data generate_data();

} // namespace bench

MUSTACHE_RECORD(bench::Tag, name, slug)
MUSTACHE_RECORD(bench::Nav_Item, url, label)
MUSTACHE_RECORD(bench::Post, title, url, date, year, excerpt, author, tags)
MUSTACHE_RECORD(bench::Comment, author, date, body)
MUSTACHE_RECORD(bench::Page_Data, title, now, posts, comments, nav_items)
