// Text facilities: UTF-8 decoding, Unicode White_Space trimming, a growable
// byte buffer and message formatting from pieces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>
#include <type_traits>

#include "mustache/context.hpp"

namespace mustache {

/// One decoded code point and the number of bytes it took (at least 1).
struct Decoded {
    char32_t code_point;
    std::size_t length;
};

/// Decodes the code point at `text[i]`; an invalid or truncated sequence reads
/// as U+FFFD of length 1.
Decoded decode_utf8(std::string_view text, std::size_t i);

/// The Unicode White_Space property.
bool is_white_space(char32_t c);

/// trim for a text that may begin or end with white space.
std::string_view trim_ends(std::string_view text);

/// Removes Unicode White_Space from both ends; invalid UTF-8 is not white space.
inline std::string_view trim(std::string_view text) {
    // Most texts begin and end with a visible ASCII byte: nothing to remove.
    const auto visible = [](char c) { return static_cast<unsigned char>(c - 0x21) < 0x5E; };
    if (!text.empty() && visible(text.front()) && visible(text.back())) return text;
    return trim_ends(text);
}

/// True when `trim` leaves nothing.
inline bool is_blank(std::string_view text) {
    // ASCII bytes decide at once; anything else takes the full trim.
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b == ' ' || (b >= 0x09 && b <= 0x0D)) continue;
        return b < 0x80 ? false : trim(text).empty();
    }
    return true;
}

/// The number of '\n' bytes in `text`.
std::size_t count_line_feeds(std::string_view text);

/// A growable byte buffer in an allocator: the output buffer of a render and
/// the builder of every message. Grows to max(2 × capacity, 8, needed).
class String_Builder {
  public:
    explicit String_Builder(Allocator allocator, std::size_t capacity = 0);
    String_Builder(const String_Builder&) = delete;
    String_Builder& operator=(const String_Builder&) = delete;

    void append(std::string_view text) {
        if (text.empty()) return;
        if (capacity_ - length_ < text.size()) grow(text.size());
        std::memcpy(data_ + length_, text.data(), text.size());
        length_ += text.size();
    }
    void append(char c) {
        if (length_ == capacity_) grow(1);
        data_[length_++] = c;
    }
    void append_int(std::int64_t value, int min_digits = 1);
    /// Fixed-point with `decimals` digits after the point, as printf's "%.Nf".
    void append_fixed(double value, int decimals);

    /// Makes room for `extra` more bytes in one step, with the capacity that
    /// doubling would reach, so later appends find the same room.
    void reserve_extra(std::size_t extra) {
        if (capacity_ - length_ < extra) grow_doubling(extra);
    }

    std::string_view view() const { return {data_, length_}; }
    std::size_t size() const { return length_; }
    Allocator allocator() const { return allocator_; }

    /// Returns the storage to the allocator; the builder is then empty.
    void release();

  private:
    void grow(std::size_t extra);
    void grow_doubling(std::size_t extra);
    void move_to(std::size_t capacity);

    char* data_ = nullptr;
    std::size_t length_ = 0;
    std::size_t capacity_ = 0;
    Allocator allocator_;
};

/// "%0Nd": `value` with at least `width` digits.
struct Padded {
    std::int64_t value;
    int width;
};

/// "%.Nf": `value` with `decimals` digits after the point.
struct Fixed {
    double value;
    int decimals;
};

namespace detail {
inline void put(String_Builder& sb, std::string_view s) {
    sb.append(s);
}
inline void put(String_Builder& sb, const char* s) {
    sb.append(std::string_view(s));
}
inline void put(String_Builder& sb, char c) {
    sb.append(c);
}
inline void put(String_Builder& sb, Padded p) {
    sb.append_int(p.value, p.width);
}
inline void put(String_Builder& sb, Fixed f) {
    sb.append_fixed(f.value, f.decimals);
}
template <class T>
requires std::is_integral_v<T> &&
    (!std::is_same_v<T, char>)&&(!std::is_same_v<T, bool>)inline void put(String_Builder& sb, T n) {
    sb.append_int(static_cast<std::int64_t>(n));
}
} // namespace detail

/// Appends each piece in order: texts unchanged, integers in decimal.
template <class... Pieces> void append_all(String_Builder& sb, const Pieces&... pieces) {
    (detail::put(sb, pieces), ...);
}

/// Formats the pieces into a new text in `allocator` (never released one by one).
template <class... Pieces>
std::string_view format_text(Allocator allocator, const Pieces&... pieces) {
    String_Builder sb(allocator);
    append_all(sb, pieces...);
    return sb.view();
}

/// As format_text, but when `allocator` runs out the text comes back shortened
/// (possibly empty) instead of throwing: for the texts of warnings, which must
/// never end a render.
template <class... Pieces>
std::string_view format_text_shortened(Allocator allocator, const Pieces&... pieces) {
    String_Builder sb(allocator);
    try {
        append_all(sb, pieces...);
    } catch (const std::bad_alloc&) {
        // A failed append leaves what came before it in place.
    }
    return sb.view();
}

/// Copies `text` into `allocator`.
std::string_view copy_text(Allocator allocator, std::string_view text);

} // namespace mustache
