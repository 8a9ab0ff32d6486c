#include <memory_resource>
#include <vector>

#include "mustache/pipeline.hpp"
#include "mustache/text.hpp"

namespace mustache {

namespace {

constexpr std::size_t NONE = std::string_view::npos;

Error syntax_error(std::string_view msg, std::int64_t pos) {
    return Error_Body{msg, pos, Error_Kind::Syntax};
}

// White space plus the invisible format characters that also part filter words.
bool is_word_separator(char32_t c) {
    return is_white_space(c) || c == 0x200B || c == 0x200E || c == 0x200F || c == 0xFEFF;
}

std::int64_t count_bars(std::string_view expr) {
    std::int64_t n = 0;
    for (std::size_t at = expr.find('|'); at != NONE; at = expr.find('|', at + 1))
        ++n;
    return n;
}

void split_at_bars(std::string_view expr, std::pmr::vector<std::string_view>& parts) {
    std::size_t begin = 0;
    for (std::size_t at = expr.find('|'); at != NONE; at = expr.find('|', begin)) {
        parts.push_back(expr.substr(begin, at - begin));
        begin = at + 1;
    }
    parts.push_back(expr.substr(begin));
}

// The words of a filter: the first MAX_FILTER_ARGS + 1 kept, all of them counted.
struct Filter_Words {
    std::string_view items[MAX_FILTER_ARGS + 1];
    std::int64_t count = 0;

    void add(std::string_view word) {
        if (count < MAX_FILTER_ARGS + 1) items[count] = word;
        ++count;
    }
};

Filter_Words split_words(std::string_view text) {
    Filter_Words words;
    std::size_t word_start = NONE;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // ASCII needs no decoding; its separators are the White_Space bytes.
        const bool ascii = byte < 0x80;
        const Decoded d = ascii ? Decoded{byte, 1} : decode_utf8(text, i);
        const bool separator =
            ascii ? byte == ' ' || (byte >= 0x09 && byte <= 0x0D) : is_word_separator(d.code_point);
        if (!separator) {
            if (word_start == NONE) word_start = i;
        } else if (word_start != NONE) {
            words.add(text.substr(word_start, i - word_start));
            word_start = NONE;
        }
        i += d.length;
    }
    if (word_start != NONE) words.add(text.substr(word_start));
    return words;
}

// Parses one part after a '|' and appends its filter.
Error add_filter(std::string_view part, Inline_List<Filter, MAX_FILTERS>& filters,
                 std::int64_t pos) {
    const std::string_view f = trim(part);
    if (f.empty()) return syntax_error("empty filter", pos);
    // The words live on the stack: a list in the long-lived allocator would
    // grow an arena by one list per filter of every template parsed in a render.
    const Filter_Words words = split_words(f);
    if (words.count == 0) return syntax_error("filter missing op name", pos);
    if (words.count > MAX_FILTER_ARGS + 1)
        return syntax_error(format_text(context().temp_allocator, "filter '", words.items[0],
                                        "' has ", words.count - 1, " args, max is ",
                                        MAX_FILTER_ARGS),
                            pos);
    Filter filter;
    filter.op = words.items[0];
    for (std::int64_t k = 1; k < words.count; ++k)
        filter.args.push(words.items[k]);
    filters.push(filter);
    return {};
}

} // namespace

Pipeline_Result parse_piped_expression(std::string_view expr,
                                       Inline_List<Filter, MAX_FILTERS>& filters,
                                       std::int64_t pos) {
    // Counted before splitting, so a tag full of bars never builds a long parts list.
    const std::int64_t bars = count_bars(expr);
    if (bars > MAX_FILTERS)
        return {{},
                syntax_error(format_text(context().temp_allocator, "pipe expression has ", bars,
                                         " filters, max is ", MAX_FILTERS),
                             pos)};
    std::pmr::vector<std::string_view> parts(context().temp_allocator);
    parts.reserve(static_cast<std::size_t>(bars) + 1);
    split_at_bars(expr, parts);
    const std::string_view key = trim(parts[0]);
    if (key.empty()) return {{}, syntax_error("pipe expression missing key", pos)};
    for (std::size_t k = 1; k < parts.size(); ++k)
        if (Error err = add_filter(parts[k], filters, pos)) return {{}, err};
    return {key, {}};
}

} // namespace mustache
