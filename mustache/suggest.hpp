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

/// Appends the field names of a record value (promoted ones after their field);
/// names that are empty or begin with '_' are left out, with what they promote.
void collect_struct_keys_into(Value v, Candidates& list);
/// The field names of a record value in a new list in the scratch allocator.
Candidates collect_struct_keys(Value v);

struct Key_Path_Check {
    bool broken;
    std::string_view part; ///< the first part that does not resolve
    Candidates candidates; ///< names close to `part` may be among these
};
/// Checks a dotted key against the stack the way a warning needs: broken at
/// the first part that names nothing; a path that reaches a map is sound.
Key_Path_Check validate_key_path(std::string_view key, std::span<const Value> context_stack);

/// Every name of the partials table, in the table's order, in the scratch allocator.
Candidates collect_partial_names(const Partials& partials);

/// Warns about the node's unresolved key, unless it starts with '.' or the path is sound.
[[gnu::cold]] void warn_unknown_key(const Template& tmpl, std::span<const Value> context_stack,
                                    const Node& node);

/// Warns that `name` is not in the partials table.
[[gnu::cold]] void warn_missing_partial(const Template& tmpl, const Partials& partials,
                                        const Node& node, std::string_view name);

/// The report shared by every warning: builds the hint and the diagnostic and
/// hands it to the context's logger at warning level. `location` names the
/// reporting procedure (callers pass std::source_location::current()).
[[gnu::cold]] void report_warning(std::string_view message, std::string_view suggestion,
                                  const Template& tmpl, std::int64_t pos,
                                  const std::source_location& location);

/// The template's name, or "<input>" when it has none.
std::string_view display_name(const Template& tmpl);

} // namespace mustache
