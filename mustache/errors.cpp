#include "mustache/errors.hpp"
#include "mustache/text.hpp"

namespace mustache {

namespace {

void append_hex(String_Builder& sb, std::uint32_t value, int digits) {
    constexpr char HEX[] = "0123456789abcdef";
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        sb.append(HEX[(value >> shift) & 0xF]);
}

bool is_printable(char32_t c) {
    return (c >= 32 && c <= 126) || (c >= 161 && c <= 172) || (c >= 174 && c <= 255);
}

// The backslash form of `c`, or nullptr when it has none.
const char* named_escape(char32_t c) {
    switch (c) {
    case '"':
        return "\\\"";
    case '\\':
        return "\\\\";
    case 0x07:
        return "\\a";
    case 0x08:
        return "\\b";
    case 0x09:
        return "\\t";
    case 0x0A:
        return "\\n";
    case 0x0B:
        return "\\v";
    case 0x0C:
        return "\\f";
    case 0x0D:
        return "\\r";
    case 0x1B:
        return "\\e";
    default:
        return nullptr;
    }
}

// Appends the character `c`, whose UTF-8 form is `bytes`, as it appears inside a quoted literal.
void append_quoted_char(String_Builder& sb, char32_t c, std::string_view bytes) {
    if (const char* escape = named_escape(c)) {
        sb.append(std::string_view(escape));
    } else if (c < 32) {
        sb.append("\\x");
        append_hex(sb, c, 2);
    } else if (c > 0xFFFF) {
        sb.append("\\U");
        append_hex(sb, c, 8);
    } else if (!is_printable(c)) {
        sb.append("\\u");
        append_hex(sb, c, 4);
    } else {
        sb.append(bytes);
    }
}

void append_quoted(String_Builder& sb, std::string_view text) {
    sb.append('"');
    for (std::size_t i = 0; i < text.size();) {
        const Decoded d = decode_utf8(text, i);
        // A real U+FFFD takes three bytes; one byte means the input was not valid UTF-8.
        if (d.code_point == 0xFFFD && d.length == 1) {
            sb.append("\\x");
            append_hex(sb, static_cast<unsigned char>(text[i]), 2);
        } else {
            append_quoted_char(sb, d.code_point, text.substr(i, d.length));
        }
        i += d.length;
    }
    sb.append('"');
}

void append_kind(String_Builder& sb, Error_Kind kind) {
    switch (kind) {
    case Error_Kind::Syntax:
        sb.append("\"Syntax\"");
        return;
    case Error_Kind::Data:
        sb.append("\"Data\"");
        return;
    }
    // A value outside the enumeration prints as its number.
    sb.append_int(static_cast<std::int64_t>(kind));
}

} // namespace

std::string_view format_error_record(Allocator allocator, const Error_Body& body) {
    String_Builder sb(allocator);
    sb.append("Error_Body{msg = ");
    append_quoted(sb, body.msg);
    sb.append(", pos = ");
    sb.append_int(body.pos);
    sb.append(", kind = ");
    append_kind(sb, body.kind);
    sb.append('}');
    return sb.view();
}

} // namespace mustache
