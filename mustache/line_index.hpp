// Line starts of a source, so that the line of any byte position is found by
// binary search instead of counting line feeds from the start.
#pragma once

#include <cstdint>
#include <memory_resource>
#include <span>
#include <string_view>
#include <vector>

#include "mustache/context.hpp"

namespace mustache {

/// The offsets at which a source's lines start: 0, then one past every '\n'.
/// Empty when there was no memory for them.
using Line_Starts = std::span<const std::int64_t>;

/// The line starts of `source` in `allocator`, taken in one allocation; empty
/// when the allocator runs out.
std::pmr::vector<std::int64_t> find_line_starts(std::string_view source, Allocator allocator);

/// The 1-based line holding byte offset `k` (0 ≤ k ≤ length): 1 + the number
/// of '\n' before it. `starts` must not be empty.
std::int64_t line_at(Line_Starts starts, std::int64_t k);

} // namespace mustache
