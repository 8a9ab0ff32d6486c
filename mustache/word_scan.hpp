// Scanning text eight bytes at a time: a word's bytes are tested together
// with exact bit arithmetic, no borrow passing from one byte to the next.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace mustache {

inline constexpr std::size_t WORD_BYTES = sizeof(std::uint64_t);
inline constexpr std::uint64_t EVERY_BYTE = 0x0101010101010101;

inline std::uint64_t load_word(const char* at) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

/// The high bit of each byte of `word` that is zero.
constexpr std::uint64_t zero_bytes(std::uint64_t word) {
    constexpr std::uint64_t low_bits = 0x7F * EVERY_BYTE;
    return ~(((word & low_bits) + low_bits) | word | low_bits);
}

/// The high bit of each byte of `word` that equals `byte`.
constexpr std::uint64_t bytes_equal(std::uint64_t word, unsigned char byte) {
    return zero_bytes(word ^ (byte * EVERY_BYTE));
}

/// The index, in memory order, of the first byte whose high bit `mask` sets.
inline std::size_t first_marked(std::uint64_t mask) {
    const int bit = std::endian::native == std::endian::little ? std::countr_zero(mask)
                                                               : std::countl_zero(mask);
    return static_cast<std::size_t>(bit / 8);
}

/// `mask` without the mark that `first_marked` finds.
inline std::uint64_t without_first_marked(std::uint64_t mask) {
    if constexpr (std::endian::native == std::endian::little) return mask & (mask - 1);
    return mask & ~(std::uint64_t{1} << (63 - std::countl_zero(mask)));
}

} // namespace mustache
