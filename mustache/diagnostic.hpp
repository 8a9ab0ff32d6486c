// Source diagnostics: a position in a template rendered as numbered lines with
// a caret underline under the tag.
#pragma once

#include <cstdint>
#include <string_view>

#include "mustache/line_index.hpp"
#include "mustache/text.hpp"

namespace mustache {

/// What a diagnostic underlines, as byte offsets into the source.
struct Extent {
    std::int64_t line_start; ///< start of the position's line (-1 for an empty source)
    std::int64_t span_start; ///< first underlined byte
    std::int64_t span_end;   ///< one past the last underlined byte
};

/// The start of `pos`'s line and the tag that contains `pos` (or one byte);
/// `starts` are the source's line starts (find_line_starts), never empty.
Extent context_extent(std::string_view source, Line_Starts starts, std::int64_t pos);

/// Appends dim, width + 1 spaces, "|", reset and a line feed.
void write_gutter(String_Builder& sb, std::int64_t width, std::string_view dim,
                  std::string_view reset);

/// The multi-line diagnostic text, in the context's scratch allocator.
std::string_view format_error(std::string_view name, std::string_view source, std::int64_t pos,
                              bool color, std::string_view message, std::string_view hint);

/// format_error with the source's line starts found beforehand, so that many
/// diagnostics of one source each cost only the lines they show. Empty `starts`
/// (no memory for them) give an empty text.
std::string_view format_error(std::string_view name, std::string_view source, Line_Starts starts,
                              std::int64_t pos, bool color, std::string_view message,
                              std::string_view hint);

} // namespace mustache
