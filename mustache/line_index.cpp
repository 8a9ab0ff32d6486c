/*
 * Records where each line starts, then finds the line of an offset by binary search.
 */
#include "mustache/line_index.hpp"

#include <algorithm>
#include <new>

#include "mustache/text.hpp"

namespace mustache {

std::pmr::vector<std::int64_t> find_line_starts(std::string_view source, Allocator allocator) {
    std::pmr::vector<std::int64_t> starts(allocator);
    try {
        // Reserving the exact count here keeps the push_back calls below, outside the try, from
        // allocating.
        starts.reserve(count_line_feeds(source) + 1);
    } catch (const std::bad_alloc&) {
        return starts;
    }
    starts.push_back(0);
    for (std::size_t at = source.find('\n'); at != std::string_view::npos;
         at = source.find('\n', at + 1))
        starts.push_back(static_cast<std::int64_t>(at + 1));
    return starts;
}

std::int64_t line_at(Line_Starts starts, std::int64_t k) {
    return std::upper_bound(starts.begin(), starts.end(), k) - starts.begin();
}

} // namespace mustache
