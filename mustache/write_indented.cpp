// write_indented: text with an indentation before every line, whole lines at a time.
#include <cstring>

#include "mustache/write_indented.hpp"

namespace mustache {

void write_indented(String_Builder& sb, std::string_view indent, std::string_view text) {
    if (indent.empty() || text.empty()) {
        sb.append(text);
        return;
    }
    reserve_indented(sb, indent, text);
    std::size_t start = 0;
    // A final '\n' moves start to text.size() and ends the loop, so no indent follows it: "a\nb\n"
    // indented by two spaces gives "  a\n  b\n".
    while (start < text.size()) {
        sb.append(indent);
        const void* newline = std::memchr(text.data() + start, '\n', text.size() - start);
        if (newline == nullptr) {
            sb.append(text.substr(start));
            return;
        }
        // The + 1 keeps the '\n' with its line and puts start on the next line's first byte.
        const auto end =
            static_cast<std::size_t>(static_cast<const char*>(newline) - text.data()) + 1;
        sb.append(text.substr(start, end - start));
        start = end;
    }
}

} // namespace mustache
