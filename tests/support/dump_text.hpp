// The words and layout of the one-line dumps tests compare: kind names,
// quoted texts and lists of lines. Free of GoogleTest, so the corpus dump can
// use it as well as the suites.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "mustache/node.hpp"
#include "mustache/tokenizer.hpp"

namespace test_support {

inline const char* kind_name(mustache::Token_Kind kind) {
    constexpr const char* NAMES[] = {"Text",  "Variable", "Unescaped", "Section", "Inverted",
                                     "Close", "Comment",  "Partial",   "Parent",  "Block"};
    return NAMES[static_cast<int>(kind)];
}

inline const char* kind_name(mustache::Node_Kind kind) {
    constexpr const char* NAMES[] = {"Text",     "Variable", "Unescaped", "Section",
                                     "Inverted", "Partial",  "Parent",    "Block"};
    return NAMES[static_cast<int>(kind)];
}

inline std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

/// Joins lines, each followed by "\n".
inline std::string lines(std::initializer_list<std::string_view> items) {
    std::string out;
    for (std::string_view item : items)
        (out += item) += '\n';
    return out;
}

} // namespace test_support
