// Block de-indentation line by line, each line end found with a fast byte search
// and each rewritten line copied whole.
#include <cstring>

#include "mustache/line_indent.hpp"

namespace mustache {

void measure_line_indents(std::string_view text, Indent_Measure& measure) {
    std::size_t start = 0;
    for (;;) {
        const void* lf = std::memchr(text.data() + start, '\n', text.size() - start);
        const std::size_t end =
            lf == nullptr ? text.size()
                          : static_cast<std::size_t>(static_cast<const char*>(lf) - text.data());
        measure_line(text.substr(start, end - start), measure);
        // The last line is measured before this return, whether or not it ends in a line feed.
        if (lf == nullptr) return;
        start = end + 1;
    }
}

std::string_view remove_line_indent(std::string_view text, std::string_view prefix,
                                    Allocator allocator) {
    if (text.empty()) return text;
    // Bytes are only ever removed, so the input size is always enough.
    char* out = static_cast<char*>(allocator->allocate(text.size(), 1));
    std::size_t length = 0;
    for (std::size_t start = 0; start < text.size();) {
        // Tested once per line, so deeper indentation survives: with a prefix of two spaces, "
        // a\n    b" becomes "a\n  b". A line without the prefix is copied as it is.
        if (text.substr(start).starts_with(prefix)) start += prefix.size();
        const void* lf = std::memchr(text.data() + start, '\n', text.size() - start);
        // The + 1 keeps the line feed in the copied run and puts `start` on the next line.
        const std::size_t end =
            lf == nullptr
                ? text.size()
                : static_cast<std::size_t>(static_cast<const char*>(lf) - text.data()) + 1;
        std::memcpy(out + length, text.data() + start, end - start);
        length += end - start;
        start = end;
    }
    return {out, length};
}

} // namespace mustache
