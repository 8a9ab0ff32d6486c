// The engine's warnings: unknown keys, missing partials and unmatched block
// overrides, the report through which every warning reaches the context's
// logger, and the line starts that one render's warnings share.
#pragma once

#include <cstdint>
#include <source_location>
#include <span>
#include <string_view>

#include "mustache/line_index.hpp"
#include "mustache/node.hpp"

namespace mustache {

/// The line starts of the templates that warn during one render, each found at
/// its template's first warning, so that every later warning costs only the
/// lines it shows. `render` holds one for its duration; a render nested in a
/// lambda holds its own, and warnings outside any render find the lines anew.
class Line_Index_Scope {
  public:
    Line_Index_Scope();
    ~Line_Index_Scope();
    Line_Index_Scope(const Line_Index_Scope&) = delete;
    Line_Index_Scope& operator=(const Line_Index_Scope&) = delete;

    /// The innermost scope of this thread, or null outside any render.
    static Line_Index_Scope* current();
    /// The line starts of `tmpl`'s source, found at the first call for it;
    /// empty when the scratch allocator runs out.
    Line_Starts line_starts(const Template& tmpl);

  private:
    struct Cache;

    Line_Index_Scope* outer_;
    Cache* cache_ = nullptr; // in the scratch allocator, made at the first warning
};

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
