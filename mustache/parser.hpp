// parse() and its first stage after tokenizing: the node array for the tokens.
#pragma once

#include <span>
#include <string_view>

#include "mustache/node.hpp"
#include "mustache/tokenizer.hpp"

namespace mustache {

struct Parse_Tokens_Result {
    Node_Array nodes;
    Error err;
};

/// Creates the node array (one node per token) and parses all tokens into it.
Parse_Tokens_Result parse_tokens(std::span<const Token> tokens, std::string_view src,
                                 Allocator allocator);

} // namespace mustache
