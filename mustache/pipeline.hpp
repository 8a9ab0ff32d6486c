// Pipe expressions: "key | op arg ..." split into the key and its filters.
#pragma once

#include <string_view>

#include "mustache/node.hpp"

namespace mustache {

struct Pipeline_Result {
    std::string_view key;
    Error err;
};

/// Splits `expr` into its key and the filters appended to `filters`.
Pipeline_Result parse_pipeline(std::string_view expr, Inline_List<Filter, MAX_FILTERS>& filters,
                               std::int64_t pos);

} // namespace mustache
