// The tokenizer's search for the next tag start. The main form jumps from "{"
// to "{" with a block search; tmplclock-c and -d link a byte-pair loop.
#pragma once

#include <cstddef>
#include <string_view>

namespace mustache {

/// Offset of the first "{{" at or after `from`, or npos when none remains.
std::size_t find_tag_start(std::string_view src, std::size_t from);

} // namespace mustache
