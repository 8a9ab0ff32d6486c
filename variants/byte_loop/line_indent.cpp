// Block de-indentation, byte by byte: line ends are found by testing each
// byte, and rewritten texts are rebuilt with one append per byte, where the
// main form searches for line feeds and copies whole lines.
#include "mustache/line_indent.hpp"

namespace mustache {

namespace {

// True when `prefix` stands in `text` at `k`; the caller checked that it fits.
bool prefix_at(std::string_view text, std::size_t k, std::string_view prefix) {
    if (text.data() + k == prefix.data()) return true; // the very bytes it was taken from
    for (std::size_t j = 0; j < prefix.size(); ++j)
        if (text[k + j] != prefix[j]) return false;
    return true;
}

} // namespace

void measure_line_indents(std::string_view text, Indent_Measure& measure) {
    std::size_t line_start = 0;
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (text[k] != '\n') continue;
        measure_line(text.substr(line_start, k - line_start), measure);
        line_start = k + 1;
    }
    // The last line; after a final line feed it is empty, hence blank and ignored.
    measure_line(text.substr(line_start), measure);
}

std::string_view remove_line_indent(std::string_view text, std::string_view prefix,
                                    Allocator allocator) {
    if (text.empty()) return text;
    // The result is never longer than the text, so this buffer never grows.
    char* out = static_cast<char*>(allocator->allocate(text.size(), 1));
    std::size_t length = 0;
    bool at_line_start = true;
    for (std::size_t k = 0; k < text.size();) {
        if (at_line_start && prefix.size() <= text.size() - k && prefix_at(text, k, prefix)) {
            k += prefix.size();
            at_line_start = false;
            continue;
        }
        out[length++] = text[k];
        at_line_start = text[k] == '\n';
        ++k;
    }
    return {out, length};
}

} // namespace mustache
