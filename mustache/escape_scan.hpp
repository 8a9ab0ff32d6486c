// The bytes that HTML escaping replaces, what they become, and the search for them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "mustache/word_scan.hpp"

namespace mustache {

/// A byte that HTML escaping replaces, and the entity written in its place.
struct Html_Escape {
    char byte;
    std::string_view entity;
};

/// The escape set, written once: the byte tables, the entity of a byte and the
/// longest entity follow from it, and special_bytes is checked against it.
inline constexpr Html_Escape HTML_ESCAPES[] = {
    {'&', "&amp;"},
    {'<', "&lt;"},
    {'>', "&gt;"},
    {'"', "&quot;"},
};

/// The entity of each byte value; empty for a byte that passes unchanged.
inline constexpr std::array<std::string_view, 256> HTML_ENTITY = [] {
    std::array<std::string_view, 256> table{};
    for (const Html_Escape& escape : HTML_ESCAPES)
        table[static_cast<unsigned char>(escape.byte)] = escape.entity;
    return table;
}();

/// Whether each byte value is escaped, for texts shorter than a word.
inline constexpr std::array<bool, 256> HTML_SPECIAL = [] {
    std::array<bool, 256> table{};
    for (std::size_t byte = 0; byte < table.size(); ++byte)
        table[byte] = !HTML_ENTITY[byte].empty();
    return table;
}();

static_assert(
    [] {
        std::size_t escaped = 0;
        for (const bool special : HTML_SPECIAL)
            escaped += special ? 1 : 0;
        return escaped;
    }() == std::size(HTML_ESCAPES),
    "each escaped byte is listed once, with an entity");

/// The most bytes that escaping writes for one byte of text.
inline constexpr std::size_t LONGEST_ENTITY = [] {
    std::size_t longest = 1;
    for (const Html_Escape& escape : HTML_ESCAPES)
        if (escape.entity.size() > longest) longest = escape.entity.size();
    return longest;
}();

/// The high bit of each byte of `word` that needs escaping. '"' (0x22) and '&'
/// (0x26) differ only in bit 2, '<' (0x3C) and '>' (0x3E) only in bit 1, so two
/// comparisons per byte find all four. data.cpp checks at compile time, in its
/// one unit, that it marks exactly the bytes of HTML_ESCAPES.
constexpr std::uint64_t special_bytes(std::uint64_t word) {
    return bytes_equal(word | 0x04 * EVERY_BYTE, 0x26) |
           bytes_equal(word | 0x02 * EVERY_BYTE, 0x3E);
}

/// Offset of the first byte to escape at or after `from`, or the text's size;
/// eight bytes per step.
inline std::size_t find_escaped(std::string_view text, std::size_t from) {
    const char* bytes = text.data();
    const std::size_t n = text.size();
    if (n - from < WORD_BYTES) {
        while (from < n && !HTML_SPECIAL[static_cast<unsigned char>(bytes[from])])
            ++from;
        return from;
    }
    for (; from + WORD_BYTES <= n; from += WORD_BYTES)
        if (const std::uint64_t mask = special_bytes(load_word(bytes + from)))
            return from + first_marked(mask);
    if (from == n) return n;
    // The last word overlaps bytes already known to need no escaping.
    const std::size_t last = n - WORD_BYTES;
    const std::uint64_t mask = special_bytes(load_word(bytes + last));
    return mask == 0 ? n : last + first_marked(mask);
}

} // namespace mustache
