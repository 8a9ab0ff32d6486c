// The node interpreter: render_nodes walks a run of a template's nodes and
// writes their output. tmplclock-b and tmplclock-c link forms of their own.
#pragma once

#include <memory_resource>
#include <span>
#include <vector>

#include "mustache/blocks.hpp"
#include "mustache/node.hpp"
#include "mustache/text.hpp"

namespace mustache {

using Context_Stack = std::pmr::vector<Value>;

/// Deepest nesting of node runs (section bodies, blocks, partials, parents and
/// lambda output) in one render; deeper renders fail with a Data error.
inline constexpr int MAX_RENDER_DEPTH = 512;

Error render_nodes(const Template& tmpl, std::span<const Node> nodes, Context_Stack& context_stack,
                   const Partials& partials, String_Builder& sb, const Overrides& overrides);

} // namespace mustache
