// The failure of a node range check, kept out of line so that a cut stays two
// additions and a compare.
#include <cstdio>
#include <cstdlib>

#include "variants/index_ranges/index_ranges.hpp"

namespace mustache {

void invalid_node_range(std::int64_t start, std::int64_t count, std::size_t length) {
    std::fprintf(stderr, "internal error: node range %lld+%lld outside a node array of %zu\n",
                 static_cast<long long>(start), static_cast<long long>(count), length);
    std::abort();
}

} // namespace mustache
