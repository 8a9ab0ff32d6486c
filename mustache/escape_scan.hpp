// The search for the bytes that HTML escaping replaces: &, <, > and ".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "mustache/word_scan.hpp"

namespace mustache {

/// The four bytes, for texts shorter than a word.
inline constexpr std::array<bool, 256> HTML_SPECIAL = [] {
    std::array<bool, 256> table{};
    table['&'] = table['<'] = table['>'] = table['"'] = true;
    return table;
}();

/// The high bit of each byte of `word` that needs escaping. '"' (0x22) and '&'
/// (0x26) differ only in bit 2, '<' (0x3C) and '>' (0x3E) only in bit 1, so two
/// comparisons per byte find all four.
inline std::uint64_t special_bytes(std::uint64_t word) {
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
