// tmplclock-c's block overrides of parent tags: an override records the index
// range of its block and the node array it belongs to, and the parent's
// subtree is cut from the array being rendered.
#include "mustache/blocks.hpp"
#include "mustache/render_support.hpp"
#include "mustache/warnings.hpp"
#include "variants/index_ranges/index_ranges.hpp"

namespace mustache {

Overrides merge_block_overrides(const Template& tmpl, std::span<const Node> all_nodes,
                                const Node& parent, const Overrides& overrides) {
    Overrides merged(overrides, context().temp_allocator);
    const std::span<const Node> children = cut(all_nodes, parent);
    for (std::size_t i = 0; i < children.size(); i = next_sibling(children, i)) {
        const Node& child = children[i];
        // An override from further out, or an earlier block of this tag, wins.
        if (child.kind == Node_Kind::Block)
            merged.try_emplace(child.key, Block_Override{all_nodes, child.children_start,
                                                         child.children_count, tmpl});
    }
    return merged;
}

void warn_unmatched_block_overrides(const Template& tmpl, std::span<const Node> all_nodes,
                                    const Node& parent, const Template& parent_tmpl) {
    warn_unmatched_blocks(tmpl, cut(all_nodes, parent), parent_tmpl);
}

} // namespace mustache
