// Pieces that arbitrary templates are built from, and a builder for the long
// inputs that stress the scanners.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace test_support {

/// Every delimiter and sigil alone, white space of each kind, bytes that are
/// not text (NUL, an invalid byte, no-break and zero-width space) and a few
/// whole tags, standalone and inline; random runs of them are mostly errors.
inline constexpr std::string_view HOSTILE_PIECES[] = {"{{",
                                                      "}}",
                                                      "{",
                                                      "}",
                                                      "{{{",
                                                      "}}}",
                                                      "#",
                                                      "^",
                                                      "/",
                                                      "!",
                                                      ">",
                                                      "<",
                                                      "$",
                                                      "&",
                                                      "*",
                                                      "|",
                                                      " ",
                                                      "\n",
                                                      "\r\n",
                                                      "a",
                                                      "b",
                                                      "\t",
                                                      std::string_view("\0", 1),
                                                      "\xff",
                                                      "\u00a0",
                                                      "\u200b",
                                                      "{{#a}}",
                                                      "{{/a}}",
                                                      "{{$a}}",
                                                      "  {{>p}}\n",
                                                      "{{x}}",
                                                      "\t{{$b}}\n",
                                                      "{{/b}}"};

/// `piece` written `times` times.
inline std::string repeat(std::string_view piece, std::size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

} // namespace test_support
