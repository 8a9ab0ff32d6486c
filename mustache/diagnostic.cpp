/*
 * Renders an error position as text: the message, a location line, up to five numbered source
 * lines and carets under the affected tag. format_error drives the rest: locate gives the line and
 * column, while context_extent picks the bytes to underline. Both index the same line starts,
 * which must belong to the same source. Columns and offsets count bytes, not characters. The text
 * is built in the context's scratch allocator.
 */
#include "mustache/diagnostic.hpp"

#include <algorithm>
#include <new>

namespace mustache {

namespace {

constexpr std::string_view RED = "\x1b[31m";
constexpr std::string_view DIM = "\x1b[2m";
constexpr std::string_view RESET = "\x1b[0m";

std::int64_t length_of(std::string_view text) {
    return static_cast<std::int64_t>(text.size());
}

// Divides by ten until one digit is left: 100, 10, 1 gives 3. Zero still counts as one digit.
std::int64_t digit_count(std::int64_t n) {
    std::int64_t digits = 1;
    for (; n >= 10; n /= 10)
        ++digits;
    return digits;
}

void append_spaces(String_Builder& sb, std::int64_t count) {
    for (std::int64_t i = 0; i < count; ++i)
        sb.append(' ');
}

// 1-based line and byte column of `pos`, clamped into [0, length].
struct Location {
    std::int64_t line;
    std::int64_t column;
};

Location locate(std::string_view source, Line_Starts starts, std::int64_t pos) {
    const std::int64_t k = std::clamp<std::int64_t>(pos, 0, length_of(source));
    const std::int64_t line = line_at(starts, k);
    return {line, 1 + k - starts[static_cast<std::size_t>(line - 1)]};
}

// «a\nb» and «a\nb\n» both have two lines; an empty source has one.
std::int64_t total_lines(std::string_view source, Line_Starts starts) {
    auto lines = static_cast<std::int64_t>(starts.size());
    // A final line feed adds a start with no text behind it: "a\nb\n" has the starts 0, 2 and 4.
    if (!source.empty() && source.back() == '\n') --lines;
    return lines;
}

// The text of 1-based line `number` (1 ≤ number ≤ the count of line starts), without its '\n'.
std::string_view line_text(std::string_view source, Line_Starts starts, std::int64_t number) {
    const auto index = static_cast<std::size_t>(number - 1);
    const auto start = static_cast<std::size_t>(starts[index]);
    const std::size_t end =
        index + 1 < starts.size() ? static_cast<std::size_t>(starts[index + 1]) - 1 : source.size();
    return source.substr(start, end - start);
}

// The tag on the line from `line_start` that holds p, or the byte at p.
Extent underline(std::string_view source, std::int64_t line_start, std::int64_t p) {
    const std::int64_t length = length_of(source);
    // Too few bytes are left for a "{{". This also catches the empty source, where line_start and
    // p are -1, before any byte is read; the result is then {-1, -1, 0}.
    if (line_start + 1 >= length) return {line_start, p, p + 1};
    const auto at = [&](std::int64_t i) { return source[static_cast<std::size_t>(i)]; };

    std::int64_t i = line_start;
    // A tag that starts after p cannot hold it.
    while (i + 1 < length && i <= p) {
        if (at(i) != '{' || at(i + 1) != '{') {
            ++i;
            continue;
        }
        std::int64_t j = i + 2;
        int depth = 1;
        // Counts nested openers, so that an inner "}}" does not end the outer tag.
        while (j + 1 < length && depth > 0) {
            if (at(j) == '}' && at(j + 1) == '}') {
                --depth;
                j += 2;
            } else if (at(j) == '{' && at(j + 1) == '{') {
                ++depth;
                j += 2;
            } else {
                ++j;
            }
        }
        // A tag that ends at or before p is skipped whole. In "ab {{x}} {{y}}" with p = 11, the
        // first tag covers 3 to 8, so the search goes on and returns the second, 9 to 14.
        if (p < j) return {line_start, i, j};
        i = j;
    }
    return {line_start, p, p + 1};
}

struct Colors {
    std::string_view red, dim, reset;
};

// Carets under the whole extent, then the hint when there is one.
void write_caret_line(String_Builder& sb, std::int64_t width, const Extent& extent,
                      const Colors& colors, std::string_view hint) {
    sb.append(colors.dim);
    // Stands in for the number column and the space after it, which puts this bar under those of
    // the source lines.
    append_spaces(sb, width + 1);
    append_all(sb, "| ", colors.reset);
    // Every byte before the tag becomes one space, a tab included.
    append_spaces(sb, extent.span_start - extent.line_start);
    sb.append(colors.red);
    // A negative position has the extent {0, 0, 0}; the minimum of 1 still draws a caret for it.
    const std::int64_t carets = std::max<std::int64_t>(extent.span_end - extent.span_start, 1);
    for (std::int64_t i = 0; i < carets; ++i)
        sb.append('^');
    sb.append(colors.reset);
    if (!hint.empty()) append_all(sb, " ", colors.dim, hint, colors.reset);
    sb.append('\n');
}

} // namespace

Extent context_extent(std::string_view source, Line_Starts starts, std::int64_t pos) {
    if (pos < 0) return {0, 0, 0};
    // The end of the source has no byte of its own, so the last byte is taken: in "abc", position
    // 3 becomes 2.
    const std::int64_t p = std::min(pos, length_of(source) - 1);
    // An empty source has no line to start (p is -1).
    const std::int64_t line_start =
        p < 0 ? -1 : starts[static_cast<std::size_t>(line_at(starts, p) - 1)];
    return underline(source, line_start, p);
}

void write_gutter(String_Builder& sb, std::int64_t width, std::string_view dim,
                  std::string_view reset) {
    sb.append(dim);
    append_spaces(sb, width + 1);
    append_all(sb, "|", reset, "\n");
}

std::string_view format_error(std::string_view name, std::string_view source, std::int64_t pos,
                              bool color, std::string_view message, std::string_view hint) {
    const std::pmr::vector<std::int64_t> starts =
        find_line_starts(source, context().temp_allocator);
    return format_error(name, source, starts, pos, color, message, hint);
}

std::string_view format_error(std::string_view name, std::string_view source, Line_Starts starts,
                              std::int64_t pos, bool color, std::string_view message,
                              std::string_view hint) {
    // locate and context_extent look up a line start by index, which needs at least one entry.
    if (starts.empty()) return {};
    const Colors colors = color ? Colors{RED, DIM, RESET} : Colors{};
    const std::string_view dim = colors.dim;
    const std::string_view reset = colors.reset;

    const Location location = locate(source, starts, pos);
    const std::int64_t first = std::max<std::int64_t>(location.line - 2, 1);
    const std::int64_t last = std::min(location.line + 2, total_lines(source, starts));
    const std::int64_t width = digit_count(last);
    const Extent extent = context_extent(source, starts, pos);

    String_Builder sb(context().temp_allocator);
    try {
        append_all(sb, message, "\n", dim);
        append_spaces(sb, width);
        append_all(sb, "--> ", reset, name, ":", location.line, ":", location.column, "\n");
        write_gutter(sb, width, dim, reset);

        for (std::int64_t number = first; number <= last; ++number) {
            sb.append(dim);
            append_spaces(sb, width - digit_count(number));
            append_all(sb, number, " | ", reset, line_text(source, starts, number), "\n");
            if (number == location.line) write_caret_line(sb, width, extent, colors, hint);
        }
        write_gutter(sb, width, dim, reset);
    } catch (const std::bad_alloc&) {
        // Out of scratch memory: the text so far, which a failed append leaves intact.
    }
    return sb.view();
}

} // namespace mustache
