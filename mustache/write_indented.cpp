// write_indented: text with an indentation before every line, whole lines at a time.
#include <cstring>

#include "mustache/write_indented.hpp"

namespace mustache {

void write_indented(String_Builder& sb, std::string_view indent, std::string_view text) {
    if (indent.empty() || text.empty()) {
        sb.append(text);
        return;
    }
    // A long text makes the buffer grow once, not at every doubling as its lines
    // arrive; a short one would pay more for the count than for its growth.
    constexpr std::size_t LONG_TEXT = 4096;
    if (text.size() >= LONG_TEXT) {
        // The indent goes before the first line and after each '\n' that text follows.
        const std::size_t line_starts = count_line_feeds(text) + (text.back() == '\n' ? 0 : 1);
        sb.reserve_extra(text.size() + line_starts * indent.size());
    }
    std::size_t start = 0;
    while (start < text.size()) {
        sb.append(indent);
        const void* newline = std::memchr(text.data() + start, '\n', text.size() - start);
        if (newline == nullptr) {
            sb.append(text.substr(start));
            return;
        }
        const auto end =
            static_cast<std::size_t>(static_cast<const char*>(newline) - text.data()) + 1;
        sb.append(text.substr(start, end - start));
        start = end;
    }
}

} // namespace mustache
