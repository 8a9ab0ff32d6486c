// Indented output: the indent written before every line of a text, and the
// room reserved ahead of a long one (also taken by tmplclock-b's form).
// tmplclock-c and -d link a byte-by-byte form, which reserves nothing.
#pragma once

#include <cstddef>
#include <string_view>

#include "mustache/text.hpp"

namespace mustache {

/// Appends `text` with `indent` before every line (never after a final '\n').
void write_indented(String_Builder& sb, std::string_view indent, std::string_view text);

/// The most bytes `text` takes when written with `indent`. Each line takes at
/// most one indent: one per '\n', and one for a last line without a '\n'.
inline std::size_t indented_size(std::string_view indent, std::string_view text) {
    if (text.empty()) return 0;
    const std::size_t lines = count_line_feeds(text) + (text.back() == '\n' ? 0 : 1);
    return text.size() + lines * indent.size();
}

/// Makes room in `sb` for `text` written with `indent`.
// Out of line, since long texts are rare: inlined, it made the callers' render
// loops slower.
[[gnu::noinline]] inline void reserve_indented_lines(String_Builder& sb, std::string_view indent,
                                                     std::string_view text) {
    sb.reserve_extra(indented_size(indent, text));
}

/// reserve_indented_lines for a long `text`, before its lines are appended.
inline void reserve_indented(String_Builder& sb, std::string_view indent, std::string_view text) {
    // A long text makes the buffer grow once, not at every doubling as its lines
    // arrive; a short one would pay more for the count than for its growth.
    constexpr std::size_t LONG_TEXT = 4096;
    if (text.size() >= LONG_TEXT) reserve_indented_lines(sb, indent, text);
}

} // namespace mustache
