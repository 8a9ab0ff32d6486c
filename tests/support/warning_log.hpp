// A logger that keeps every warning the engine reports. Free of GoogleTest, so
// the corpus dump can use it as well as the suites.
#pragma once

#include <cstdint>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "mustache/context.hpp"

namespace test_support {

struct Warning {
    std::int64_t level;
    std::string text;
    std::uint64_t options; ///< the logger's options at the report
    std::string function;  ///< where the report was made
};

/// The warnings in the order they were reported.
using Warning_Log = std::vector<Warning>;

/// A logger procedure that appends to the Warning_Log its data points at.
inline void keep_warning(void* log, std::int64_t level, std::string_view text,
                         std::uint64_t options, const std::source_location& location) {
    static_cast<Warning_Log*>(log)->push_back(
        {level, std::string(text), options, location.function_name()});
}

/// A logger that keeps its warnings in `log`.
inline mustache::Logger logger_into(Warning_Log& log, std::int64_t lowest_level = 0,
                                    std::uint64_t options = 0) {
    return {keep_warning, &log, lowest_level, options};
}

} // namespace test_support
