// Did-you-mean suggestions and the warnings that use them.
#pragma once

#include <memory_resource>
#include <source_location>
#include <span>
#include <string_view>
#include <vector>

#include "mustache/mustache.hpp"

namespace mustache {

using Candidates = std::pmr::vector<std::string_view>;

/// The closest candidate within the name's distance limit (earliest wins ties), or "".
std::string_view suggest_correction(std::span<const std::string_view> candidates,
                                    std::string_view name);

/// Appends the field names of a record value (promoted ones after their field).
void collect_struct_keys_into(Value v, Candidates& list);
Candidates collect_struct_keys(Value v);

struct Key_Path_Check {
    bool broken;
    std::string_view part; ///< the first part that does not resolve
    Candidates candidates;
};
Key_Path_Check validate_key_path(std::string_view key, std::span<const Value> context_stack);

Candidates collect_partial_names(const Partials& partials);

/// Warns about the node's unresolved key, unless it starts with '.' or the path is sound.
void warn_unknown_key(const Template& tmpl, std::span<const Value> context_stack,
                      const Node& node);

/// Warns that `name` is not in the partials table.
void warn_missing_partial(const Template& tmpl, const Partials& partials, const Node& node,
                          std::string_view name);

/// The report shared by every warning: builds the hint and the diagnostic and
/// hands it to the context's logger at warning level.
void report_warning(std::string_view message, std::string_view suggestion, const Template& tmpl,
                    std::int64_t pos, const std::source_location& location);

/// The template's name, or "<input>" when it has none.
std::string_view display_name(const Template& tmpl);

} // namespace mustache
