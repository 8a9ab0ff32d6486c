// The tokenizer's search for the next tag start, one byte pair per step
// (tmplclock-c and tmplclock-d). The main form jumps from "{" to "{" with a
// block search; this one tests every position in turn, so the benchmark can
// time the two against each other. Both find the leftmost "{{".
#include "mustache/tag_search.hpp"

namespace mustache {

std::size_t find_tag_start(std::string_view src, std::size_t from) {
    for (std::size_t i = from; i + 1 < src.size(); ++i)
        if (src[i] == '{' && src[i + 1] == '{') return i;
    return std::string_view::npos;
}

} // namespace mustache
