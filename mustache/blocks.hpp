// Blocks of parent templates: the overrides a child supplies, merged per
// parent tag, and the warning for overrides the parent has no block for.
#pragma once

#include <cstdint>
#include <memory_resource>
#include <span>
#include <string_view>
#include <unordered_map>

#include "mustache/node.hpp"

namespace mustache {

/// The body a child template supplies for a named block of its parent.
#ifdef MUSTACHE_NODE_RANGES
// tmplclock-c: the body is a range of the defining template's node array, and
// must be cut from that array, never from the one being rendered.
struct Block_Override {
    std::span<const Node> all_nodes; ///< the whole node array of the defining template
    std::int64_t children_start;     ///< the overriding block's children_start
    std::int64_t children_count;     ///< the overriding block's children_count
    Template tmpl;                   ///< the template that defined it
};
#else
struct Block_Override {
    std::span<const Node> nodes; ///< the overriding block's children
    Template tmpl;               ///< the template that defined it
};
#endif

/// Block overrides in force, by block name.
using Overrides = std::pmr::unordered_map<std::string_view, Block_Override>;

#ifndef MUSTACHE_NODE_RANGES
// tmplclock-c declares its own forms of these two, which take the node array.

/// The incoming overrides plus the parent node's direct blocks not yet named,
/// in the context's scratch allocator.
Overrides merge_block_overrides(const Template& tmpl, const Node& parent,
                                const Overrides& overrides);

/// Warns about blocks under `parent` that `parent_tmpl` does not define.
void warn_unmatched_block_overrides(const Template& tmpl, const Node& parent,
                                    const Template& parent_tmpl);
#endif

} // namespace mustache
