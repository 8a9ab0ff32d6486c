// Block overrides of parent tags: merging the tables and warning about
// overrides that the parent template does not define.
#include "mustache/blocks.hpp"
#include "mustache/render_support.hpp"
#include "mustache/warnings.hpp"

namespace mustache {

Overrides merge_block_overrides(const Template& tmpl, const Node& parent,
                                const Overrides& overrides) {
    Overrides merged(overrides, context().temp_allocator);
    const std::span<const Node> children = parent.children;
    for (std::size_t i = 0; i < children.size(); i += 1 + children[i].children.size()) {
        const Node& child = children[i];
        // An override from further out, or an earlier block of this tag, wins.
        if (child.kind == Node_Kind::Block)
            merged.try_emplace(child.key, Block_Override{child.children, tmpl});
    }
    return merged;
}

void warn_unmatched_block_overrides(const Template& tmpl, const Node& parent,
                                    const Template& parent_tmpl) {
    warn_unmatched_blocks(tmpl, parent.children, parent_tmpl);
}

} // namespace mustache
