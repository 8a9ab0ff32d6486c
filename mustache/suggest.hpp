// Did-you-mean suggestions: the closest name, and the candidate names a
// warning offers for a key or a partial.
#pragma once

#include <memory_resource>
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

} // namespace mustache
