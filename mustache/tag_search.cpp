// The tokenizer's search for the next tag start.
#include <cstring>

#include "mustache/tag_search.hpp"

namespace mustache {

// Jumps from "{" to "{" with a fast byte search.
std::size_t find_tag_start(std::string_view src, std::size_t from) {
    while (from + 1 < src.size()) {
        // A "{" in the last byte cannot start a tag, so it is not searched.
        const void* hit = std::memchr(src.data() + from, '{', src.size() - 1 - from);
        if (hit == nullptr) return std::string_view::npos;
        const auto m = static_cast<std::size_t>(static_cast<const char*>(hit) - src.data());
        if (src[m + 1] == '{') return m;
        from = m + 2;
    }
    return std::string_view::npos;
}

} // namespace mustache
