// Splitting template text into tokens, and the standalone-line rule.
#pragma once

#include <cstdint>
#include <memory_resource>
#include <string_view>
#include <vector>

#include "mustache/mustache.hpp"

namespace mustache {

enum class Token_Kind : std::int64_t {
    Text = 0,
    Variable = 1,
    Unescaped = 2,
    Section = 3,
    Inverted = 4,
    Close = 5,
    Comment_Tag = 6,
    Partial = 7,
    Parent = 8,
    Block = 9,
};

struct Token {
    Token_Kind kind = Token_Kind::Text;
    std::string_view content; ///< literal text, or the tag's content after its sigil
    bool dynamic = false;     ///< a partial written {{>*name}}
    std::string_view indent;  ///< white space before a standalone partial, parent or block
    std::int64_t pos = 0;     ///< first "{" of the tag, or first byte of the text
};

using Token_Array = std::pmr::vector<Token>;

struct Tokenize_Result {
    Token_Array tokens;
    Error err;
};

/// Splits `src` into tokens allocated from `allocator` (room for 8 at first).
/// On an unclosed tag it returns that error; the tokens made so far are not to be used.
Tokenize_Result tokenize(std::string_view src, Allocator allocator);

/// Removes the white space of lines holding only standalone-capable tags and
/// records the indentation of standalone partials, parents and blocks.
void trim_standalone_whitespace(Token_Array& tokens);

} // namespace mustache
