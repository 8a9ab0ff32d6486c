// tmplclock-c's node interpreter. A container holds its subtree as an index
// range, so its Run cuts each body out of the template's whole node array,
// which travels with the run as all_nodes; the handlers are the main form's.
#include "mustache/render_handlers.hpp"
#include "mustache/write_indented.hpp"
#include "variants/index_ranges/index_ranges.hpp"

namespace mustache {

namespace {

// The renderer's shared arguments, fixed for one run of nodes.
struct Run {
    const Template& tmpl;
    std::span<const Node> all_nodes; ///< the node array of `tmpl`
    Context_Stack& stack;
    const Partials& partials;
    String_Builder& sb;
    const Overrides& overrides;

    std::span<const Node> body(const Node& container) const { return cut(all_nodes, container); }

    Error render(std::span<const Node> nodes) const {
        return render_nodes(tmpl, all_nodes, nodes, stack, partials, sb, overrides);
    }

    // An override's range belongs to the template that defined it, so its body
    // is cut from that template's array and rendered as that template.
    Error render_block_body(const Node& block) const {
        const auto found = overrides.find(block.key);
        if (found == overrides.end()) return render(body(block));
        const Block_Override& o = found->second;
        return render_nodes(o.tmpl, o.all_nodes,
                            cut(o.all_nodes, o.children_start, o.children_count), stack, partials,
                            sb, overrides);
    }

    Run into(String_Builder& output) const {
        return {tmpl, all_nodes, stack, partials, output, overrides};
    }

    void write_indented_block(std::string_view indent, std::string_view text) const {
        write_indented(sb, indent, text);
    }

    void write_text(std::string_view text) const { sb.append(text); }

    Error render_variable(const Node& node) const {
        return mustache::render_variable(tmpl, node, stack, partials, sb, overrides);
    }

    Overrides merge_block_overrides(const Node& parent) const {
        return mustache::merge_block_overrides(tmpl, all_nodes, parent, overrides);
    }

    void warn_unmatched_block_overrides(const Node& parent, const Template& parent_tmpl) const {
        mustache::warn_unmatched_block_overrides(tmpl, all_nodes, parent, parent_tmpl);
    }

    void included(const Error&) const {}
};

} // namespace

Error render_nodes(const Template& tmpl, std::span<const Node> all_nodes,
                   std::span<const Node> nodes, Context_Stack& context_stack,
                   const Partials& partials, String_Builder& sb, const Overrides& overrides) {
    const Depth_Guard depth;
    if (Error err = depth.check(nodes)) return err;
    const Run run{tmpl, all_nodes, context_stack, partials, sb, overrides};
    for (std::size_t i = 0; i < nodes.size(); i = next_sibling(nodes, i))
        if (Error err = render_node(run, nodes[i])) return err;
    return {};
}

// The main form's signature: a run of the template's own array, which is
// where every render of a whole template (and lambda output) begins.
Error render_nodes(const Template& tmpl, std::span<const Node> nodes, Context_Stack& context_stack,
                   const Partials& partials, String_Builder& sb, const Overrides& overrides) {
    return render_nodes(tmpl, all_nodes(tmpl), nodes, context_stack, partials, sb, overrides);
}

} // namespace mustache
