// The engine's warnings: unknown keys, missing partials and unmatched block
// overrides, and the report through which every warning reaches the context's logger.
#pragma once

#include <cstdint>
#include <source_location>
#include <span>
#include <string_view>

#include "mustache/node.hpp"

namespace mustache {

/// Warns about the node's unresolved key, unless it starts with '.' or the path is sound.
[[gnu::cold]] void warn_unknown_key(const Template& tmpl, std::span<const Value> context_stack,
                                    const Node& node);

/// Warns that `name` is not in the partials table.
[[gnu::cold]] void warn_missing_partial(const Template& tmpl, const Partials& partials,
                                        const Node& node, std::string_view name);

/// Warns about each block in `subtree` (a parent tag's nodes, in either node
/// layout) that `parent_tmpl` does not define. `location` names the reporting
/// procedure, the caller by default.
void warn_unmatched_blocks(const Template& tmpl, std::span<const Node> subtree,
                           const Template& parent_tmpl,
                           const std::source_location& location = std::source_location::current());

/// The report shared by every warning: builds the hint and the diagnostic and
/// hands it to the context's logger at warning level. `location` names the
/// reporting procedure (callers pass std::source_location::current()).
[[gnu::cold]] void report_warning(std::string_view message, std::string_view suggestion,
                                  const Template& tmpl, std::int64_t pos,
                                  const std::source_location& location);

/// The template's name, or "<input>" when it has none.
std::string_view display_name(const Template& tmpl);

} // namespace mustache
