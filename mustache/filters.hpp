// The pipe filters, format and group_by, and running a node's filters on a value.
#pragma once

#include <cstdint>
#include <memory_resource>
#include <string_view>
#include <vector>

#include "mustache/node.hpp"

namespace mustache {

/// One group made by group_by: the key text and the elements that have it.
struct Group {
    std::string_view key;
    std::pmr::vector<Value> items;
};
using Group_List = std::pmr::vector<Group>;

} // namespace mustache

// Sections iterate a group list, resolve `key` and `items` in each group and
// iterate `items`, whose dynamic elements stand for the grouped elements.
MUSTACHE_RECORD(mustache::Group, key, items)

namespace mustache {

struct Pipeline_Value {
    Value value;
    Error err;
};

/// Runs `filters` left to right on `v`; a failing filter gives a Data error at `pos`.
Pipeline_Value apply_pipeline(Value v, const Inline_List<Filter, MAX_FILTERS>& filters,
                              std::int64_t pos);

/// The group_by filter: groups the list `v` by the text form of `field`.
Pipeline_Value apply_group_by(Value v, const Filter& filter, std::int64_t pos);

} // namespace mustache
