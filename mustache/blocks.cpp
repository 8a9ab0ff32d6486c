// Block overrides of parent tags: merging the tables and warning about
// overrides that the parent template does not define.
#include <unordered_set>

#include "mustache/blocks.hpp"
#include "mustache/render_support.hpp"
#include "mustache/suggest.hpp"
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
    const std::pmr::vector<std::string_view> names = collect_block_names(parent_tmpl);
    // A set for the membership test keeps the check linear in the number of blocks.
    const std::pmr::unordered_set<std::string_view> defined(
        names.begin(), names.end(), names.size(), {}, {}, context().temp_allocator);
    for (const Node& node : parent.children) {
        if (node.kind != Node_Kind::Block) continue;
        if (defined.contains(node.key)) continue;
        const std::string_view message = format_text_shortened(
            context().temp_allocator, "block override '", node.key,
            "' has no match in parent template '", display_name(parent_tmpl), "'");
        report_warning(message, suggest_correction(names, node.key), tmpl, node.pos,
                       std::source_location::current());
    }
}

} // namespace mustache
