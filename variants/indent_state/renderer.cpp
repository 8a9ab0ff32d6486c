// tmplclock-b's node interpreter. It differs from the main renderer only in
// how partials and parents included on an indented line are indented: their
// nodes render as parsed, and an Indent_State inserts the indentation into the
// output at each line start. Its Run threads that state through the shared
// handlers and changes how texts, variables, indented blocks and included
// templates write.
#include <cstring>

#include "mustache/render_handlers.hpp"
#include "mustache/write_indented.hpp"
#include "variants/indent_state/indent_state.hpp"

namespace mustache {

namespace {

// The lines of write_indented, inline so that a Text node of an indented
// include writes them without a call.
inline void write_lines(String_Builder& sb, std::string_view indent, std::string_view text,
                        bool& at_line_start) {
    if (indent.empty() || text.empty()) {
        sb.append(text);
        return;
    }
    reserve_indented(sb, indent, text);
    // The flag is kept in a local while the lines are written.
    bool line_start = at_line_start;
    std::size_t start = 0;
    while (start < text.size()) {
        if (line_start) sb.append(indent);
        const void* newline = std::memchr(text.data() + start, '\n', text.size() - start);
        if (newline == nullptr) {
            sb.append(std::string_view(text.data() + start, text.size() - start));
            line_start = false;
            break;
        }
        const auto end =
            static_cast<std::size_t>(static_cast<const char*>(newline) - text.data()) + 1;
        sb.append(std::string_view(text.data() + start, end - start));
        line_start = true;
        start = end;
    }
    at_line_start = line_start;
}

struct Run {
    const Template& tmpl;
    Context_Stack& stack;
    const Partials& partials;
    String_Builder& sb;
    const Overrides& overrides;
    Indent_State* indent_state;

    std::span<const Node> body(const Node& container) const { return container.children; }

    Error render(std::span<const Node> nodes) const {
        return render_nodes(tmpl, nodes, stack, partials, sb, overrides, indent_state);
    }

    Error render_block_body(const Node& block) const {
        if (const auto found = overrides.find(block.key); found != overrides.end())
            return render_nodes(found->second.tmpl, found->second.nodes, stack, partials, sb,
                                overrides, indent_state);
        return render(block.children);
    }

    // An indented block is indented by its own indent alone; a pending
    // indentation of the including template stays pending.
    Run into(String_Builder& output) const {
        return {tmpl, stack, partials, output, overrides, nullptr};
    }

    // The block's output starts a line of its own.
    void write_indented_block(std::string_view indent, std::string_view text) const {
        bool at_line_start = true;
        write_indented(sb, indent, text, at_line_start);
    }

    void write_text(std::string_view text) const {
        if (indent_state == nullptr) {
            sb.append(text);
            return;
        }
        write_lines(sb, indent_state->indent, text, indent_state->at_line_start);
    }

    Error render_variable(const Node& node) const {
        // The tag takes the pending indentation even when it writes nothing.
        if (indent_state != nullptr && indent_state->at_line_start) {
            sb.append(indent_state->indent);
            indent_state->at_line_start = false;
        }
        // Lambda output renders with no indentation in force.
        return mustache::render_variable(tmpl, node, stack, partials, sb, overrides);
    }

    Overrides merge_block_overrides(const Node& parent) const {
        return mustache::merge_block_overrides(tmpl, parent, overrides);
    }

    void warn_unmatched_block_overrides(const Node& parent, const Template& parent_tmpl) const {
        mustache::warn_unmatched_block_overrides(tmpl, parent, parent_tmpl);
    }

    // After an included template the output is no longer at a line start.
    void included(const Error& err) const {
        if (!err && indent_state != nullptr) indent_state->at_line_start = false;
    }
};

} // namespace

Error render_nodes(const Template& tmpl, std::span<const Node> nodes, Context_Stack& context_stack,
                   const Partials& partials, String_Builder& sb, const Overrides& overrides,
                   Indent_State* indent_state) {
    const Depth_Guard depth;
    if (Error err = depth.check(nodes)) return err;
    const Run run{tmpl, context_stack, partials, sb, overrides, indent_state};
    for (std::size_t i = 0; i < nodes.size(); i += 1 + nodes[i].children.size())
        if (Error err = render_node(run, nodes[i])) return err;
    return {};
}

Error render_nodes(const Template& tmpl, std::span<const Node> nodes, Context_Stack& context_stack,
                   const Partials& partials, String_Builder& sb, const Overrides& overrides) {
    return render_nodes(tmpl, nodes, context_stack, partials, sb, overrides, nullptr);
}

Error render_template(const Template& tmpl, Context_Stack& context_stack, const Partials& partials,
                      String_Builder& sb, const Overrides& overrides, std::string_view indent) {
    if (indent.empty())
        return render_nodes(tmpl, all_nodes(tmpl), context_stack, partials, sb, overrides,
                            nullptr);
    sb.append(indent);
    Indent_State state{indent, false};
    return render_nodes(tmpl, all_nodes(tmpl), context_stack, partials, sb, overrides, &state);
}

void write_indented(String_Builder& sb, std::string_view indent, std::string_view text,
                    bool& at_line_start) {
    write_lines(sb, indent, text, at_line_start);
}

} // namespace mustache
