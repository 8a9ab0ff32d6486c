/*
 * Decodes UTF-8 one code point at a time, trims white space on top of that decoder, counts line
 * feeds and implements the growable buffer behind String_Builder. Trimming handles ASCII bytes
 * directly and decodes only the others. The builder's growth paths both end in move_to, which
 * swaps the storage only after the new block has been obtained.
 */
#include "mustache/text.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace mustache {

// Requires i < text.size(). Bytes E2 82 AC give 0x2, then 0x82, then 0x20AC, with length 3.
Decoded decode_utf8(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) return {b0, 1};
    std::size_t length;
    char32_t cp;
    // The smallest code point that needs this many bytes: E0 82 80 would give 0x80, below 0x800,
    // and is rejected as overlong.
    char32_t min;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2, cp = b0 & 0x1F, min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3, cp = b0 & 0x0F, min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        // Continuation bytes, C0, C1 and anything above F4 cannot lead a character. Length 1 lets
        // the caller resume at the very next byte.
        return {0xFFFD, 1};
    }
    if (text.size() - i < length) return {0xFFFD, 1};
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80) return {0xFFFD, 1};
        cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are invalid.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {0xFFFD, 1};
    return {cp, length};
}

bool is_white_space(char32_t c) {
    // These are code points, not bytes: 0x85 and 0xA0 arrive in UTF-8 as two-byte sequences.
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

namespace {

// Length of the valid white-space character ending at `end` (exclusive), or 0.
std::size_t white_space_before(std::string_view text, std::size_t end) {
    // A UTF-8 character is at most 4 bytes: try each possible start.
    for (std::size_t len = 1; len <= 4 && len <= end; ++len) {
        const std::size_t start = end - len;
        const auto b = static_cast<unsigned char>(text[start]);
        // A continuation byte cannot start a character, so the search moves one byte further back.
        if ((b & 0xC0) == 0x80) continue;
        const Decoded d = decode_utf8(text, start);
        // The character must end exactly at `end`; if it is shorter or invalid, the bytes after it
        // are strays and not white space.
        if (d.length != len) return 0;
        return is_white_space(d.code_point) ? len : 0;
    }
    return 0;
}

} // namespace

namespace {

// Agrees with is_white_space for every byte below 0x80, so trim_ends can skip decoding those.
bool is_ascii_white_space(unsigned char c) {
    return c == ' ' || (c >= 0x09 && c <= 0x0D);
}

} // namespace

std::string_view trim_ends(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const auto b = static_cast<unsigned char>(text[begin]);
        if (b < 0x80) {
            if (!is_ascii_white_space(b)) break;
            ++begin;
            continue;
        }
        const Decoded d = decode_utf8(text, begin);
        // Invalid bytes read as U+FFFD, which is not white space, so trimming stops at them.
        if (!is_white_space(d.code_point)) break;
        begin += d.length;
    }
    std::size_t end = text.size();
    // In a blank text begin has already reached the end, so this loop does not run and the result
    // is empty.
    while (end > begin) {
        const auto b = static_cast<unsigned char>(text[end - 1]);
        if (b < 0x80) {
            if (!is_ascii_white_space(b)) break;
            --end;
            continue;
        }
        const std::size_t len = white_space_before(text, end);
        if (len == 0) break;
        end -= len;
    }
    return text.substr(begin, end - begin);
}

std::size_t count_line_feeds(std::string_view text) {
    // Sixteen byte counters, one per position in a 16-byte block, each adding
    // at most 255 blocks before they are summed: compilers turn the block into
    // one vector compare and add, sixteen bytes per step.
    constexpr std::size_t LANES = 16;
    // A lane gains at most 1 per block, so 255 blocks are the most an unsigned char can count
    // without wrapping.
    constexpr std::size_t BLOCKS = 255;
    const char* bytes = text.data();
    const std::size_t n = text.size();
    std::size_t count = 0;
    std::size_t at = 0;
    while (n - at >= LANES) {
        unsigned char lanes[LANES] = {};
        // For 40 bytes this is 2 blocks, or 32 bytes; the last 8 go to the byte loop below.
        const std::size_t blocks = std::min((n - at) / LANES, BLOCKS);
        for (std::size_t b = 0; b < blocks; ++b, at += LANES)
            for (std::size_t k = 0; k < LANES; ++k)
                lanes[k] = static_cast<unsigned char>(lanes[k] + (bytes[at + k] == '\n' ? 1 : 0));
        for (const unsigned char lane : lanes)
            count += lane;
    }
    for (; at < n; ++at)
        count += bytes[at] == '\n' ? 1 : 0;
    return count;
}

String_Builder::String_Builder(Allocator allocator, std::size_t capacity) : allocator_(allocator) {
    if (capacity > 0) {
        data_ = static_cast<char*>(allocator_->allocate(capacity, 1));
        capacity_ = capacity;
    }
}

void String_Builder::grow(std::size_t extra) {
    // With capacity 8 and length 6, 5 more bytes give 16, while 30 more give exactly 36.
    move_to(std::max({2 * capacity_, std::size_t{8}, length_ + extra}));
}

void String_Builder::grow_doubling(std::size_t extra) {
    std::size_t capacity = std::max(capacity_, std::size_t{8});
    // From an empty builder, 100 bytes give 8, 16, 32, 64 and then 128, where grow would stop at
    // 100.
    while (capacity - length_ < extra)
        capacity *= 2;
    move_to(capacity);
}

void String_Builder::move_to(std::size_t capacity) {
    // Allocates before any member changes, so a throw leaves the builder intact;
    // format_text_shortened relies on this. Once the move is done, earlier results of view() no
    // longer point at live storage.
    char* data = static_cast<char*>(allocator_->allocate(capacity, 1));
    if (length_ > 0) std::memcpy(data, data_, length_);
    if (data_ != nullptr) allocator_->deallocate(data_, capacity_, 1);
    data_ = data;
    capacity_ = capacity;
}

void String_Builder::append_int(std::int64_t value, int min_digits) {
    // The longest 64-bit value has 19 digits and a sign, so the conversion always fits.
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    (void)ec;
    std::string_view text(digits, static_cast<std::size_t>(end - digits));
    const bool negative = value < 0;
    if (negative) {
        // The sign goes ahead of the zeros and does not count as a digit: -5 with min_digits 2
        // gives "-05".
        append('-');
        text.remove_prefix(1);
    }
    for (auto n = static_cast<int>(text.size()); n < min_digits; ++n)
        append('0');
    append(text);
}

void String_Builder::append_fixed(double value, int decimals) {
    // The largest double has 309 digits before the point, so with sign and point at least 89
    // decimals fit.
    char digits[400];
    auto [end, ec] =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
    // When the number does not fit, the buffer's content is unspecified and nothing is appended.
    if (ec != std::errc{}) return;
    append(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

// No destructor does this, which is why the views format_text returns outlive their builder. The
// allocator is kept, so appending may start again.
void String_Builder::release() {
    if (data_ != nullptr) allocator_->deallocate(data_, capacity_, 1);
    data_ = nullptr;
    length_ = capacity_ = 0;
}

std::string_view copy_text(Allocator allocator, std::string_view text) {
    // An empty text allocates nothing, so there is nothing to give back for it.
    if (text.empty()) return {};
    char* data = static_cast<char*>(allocator->allocate(text.size(), 1));
    std::memcpy(data, text.data(), text.size());
    return {data, text.size()};
}

} // namespace mustache
