// The line-level pieces of block de-indentation. The main program scans with a
// fast byte search; variant programs link byte-by-byte forms of the same pieces.
#pragma once

#include <cstddef>
#include <string_view>

#include "mustache/context.hpp"
#include "mustache/text.hpp"

namespace mustache {

/// The smallest count of leading spaces and tabs over the non-blank lines
/// measured so far, and those bytes of the first line that had it.
struct Indent_Measure {
    std::size_t count = std::string_view::npos;
    std::string_view prefix;
};

/// Measures one line; of equal counts the first line keeps the prefix.
inline void measure_line(std::string_view line, Indent_Measure& measure) {
    if (is_blank(line)) return;
    std::size_t count = 0;
    while (count < line.size() && (line[count] == ' ' || line[count] == '\t'))
        ++count;
    if (count < measure.count) measure = {count, line.substr(0, count)};
}

/// Measures every line of `text` into `measure`; after a final line feed an
/// empty, hence blank, line remains.
void measure_line_indents(std::string_view text, Indent_Measure& measure);

/// A copy of `text` in `allocator` with `prefix` removed from each line start that has it.
std::string_view remove_line_indent(std::string_view text, std::string_view prefix,
                                    Allocator allocator);

} // namespace mustache
