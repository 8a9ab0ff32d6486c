// The byte-by-byte pieces of block de-indentation that tmplclock-c and
// tmplclock-d share: measuring the indentation of a text's lines. Rewriting
// the lines is remove_line_indent (mustache/parser.hpp), defined beside it.
#pragma once

#include <cstddef>
#include <string_view>

namespace mustache {

/// The smallest count of leading spaces and tabs over the non-blank lines
/// measured so far, and those bytes of the first line that had it.
struct Indent_Measure {
    std::size_t count = std::string_view::npos;
    std::string_view prefix;
};

/// Measures every line of `text` into `measure`, finding line ends one byte at a time.
void measure_line_indents(std::string_view text, Indent_Measure& measure);

} // namespace mustache
