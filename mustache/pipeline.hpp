// Pipe expressions: "key | op arg ..." split into the key and its filters.
#pragma once

#include <string_view>

#include "mustache/node.hpp"
#include "mustache/text.hpp"

namespace mustache {

struct Pipeline_Result {
    std::string_view key;
    Error err;
};

/// parse_pipeline for an expression that holds a '|'.
Pipeline_Result parse_piped_expression(std::string_view expr,
                                       Inline_List<Filter, MAX_FILTERS>& filters, std::int64_t pos);

/// Splits `expr` into its key and the filters appended to `filters`.
inline Pipeline_Result parse_pipeline(std::string_view expr,
                                      Inline_List<Filter, MAX_FILTERS>& filters, std::int64_t pos) {
    // Tag expressions are a few bytes: a loop beats a call of memchr, and most
    // have no filter at all.
    for (const char c : expr)
        if (c == '|') return parse_piped_expression(expr, filters, pos);
    return {trim(expr), {}};
}

} // namespace mustache
