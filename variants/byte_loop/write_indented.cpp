// write_indented, byte by byte (tmplclock-c and tmplclock-d): one append per
// byte and the indent at every line start, where the main form appends whole
// lines. The text written is the same.
#include "mustache/write_indented.hpp"

namespace mustache {

void write_indented(String_Builder& sb, std::string_view indent, std::string_view text) {
    if (indent.empty() || text.empty()) {
        sb.append(text);
        return;
    }
    bool at_line_start = true;
    for (const char b : text) {
        if (at_line_start) sb.append(indent);
        sb.append(b);
        // Set after a final '\n' too, but no byte follows to take the indent.
        at_line_start = b == '\n';
    }
}

} // namespace mustache
