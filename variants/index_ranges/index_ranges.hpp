// tmplclock-c: container nodes refer to their subtree by an index range of the
// template's node array (MUSTACHE_NODE_RANGES), so every procedure that reads
// a subtree takes the whole array beside the node and cuts the range out of it.
#pragma once

#include <cstdint>
#include <span>

#include "mustache/mustache.hpp"
#include "mustache/renderer.hpp"

#ifndef MUSTACHE_NODE_RANGES
#error "the index-range procedures need the Node layout of MUSTACHE_NODE_RANGES"
#endif

namespace mustache {

/// Ends the program: a range outside its node array can only come from an
/// array that parse did not build, so it is a defect, never a template error.
[[noreturn]] void invalid_node_range(std::int64_t start, std::int64_t count, std::size_t length);

/// Checks that 0 <= start <= start + count <= length.
inline void check_node_range(std::int64_t start, std::int64_t count, std::size_t length) {
    const auto size = static_cast<std::int64_t>(length);
    if (start < 0 || count < 0 || start > size || count > size - start) [[unlikely]]
        invalid_node_range(start, count, length);
}

/// The run of `all_nodes` from `start`, `count` nodes long, checked to lie inside it.
template <class N>
std::span<N> cut(std::span<N> all_nodes, std::int64_t start, std::int64_t count) {
    check_node_range(start, count, all_nodes.size());
    return all_nodes.subspan(static_cast<std::size_t>(start), static_cast<std::size_t>(count));
}

/// The subtree of `container`, a node of `all_nodes`.
template <class N> std::span<N> cut(std::span<N> all_nodes, const Node& container) {
    return cut(all_nodes, container.children_start, container.children_count);
}

/// The index after the subtree of `nodes[i]` (its next sibling), checked to
/// lie inside `nodes`, so that every walk over a run moves forward and stays in it.
template <class N> std::size_t next_sibling(std::span<N> nodes, std::size_t i) {
    const std::int64_t count = nodes[i].children_count;
    check_node_range(static_cast<std::int64_t>(i) + 1, count, nodes.size());
    return i + 1 + static_cast<std::size_t>(count);
}

/// Strips the common indentation of every block body in the run of sibling
/// subtrees from `start` up to `end` of the whole node array `nodes`.
void deindent_blocks(std::span<Node> nodes, std::int64_t start, std::int64_t end,
                     Allocator allocator);

/// Renders `nodes`, a run of `all_nodes`, which is the whole node array of `tmpl`.
Error render_nodes(const Template& tmpl, std::span<const Node> all_nodes,
                   std::span<const Node> nodes, Context_Stack& context_stack,
                   const Partials& partials, String_Builder& sb, const Overrides& overrides);

/// The incoming overrides plus the direct blocks of `parent`, a node of
/// `all_nodes` (the node array of `tmpl`), not yet named.
Overrides merge_block_overrides(const Template& tmpl, std::span<const Node> all_nodes,
                                const Node& parent, const Overrides& overrides);

/// Warns about blocks under `parent`, a node of `all_nodes`, that `parent_tmpl` does not define.
void warn_unmatched_block_overrides(const Template& tmpl, std::span<const Node> all_nodes,
                                    const Node& parent, const Template& parent_tmpl);

} // namespace mustache
