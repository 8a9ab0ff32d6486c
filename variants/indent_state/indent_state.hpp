// tmplclock-b's renderer: indentation of included templates applied to the
// output as it is written, instead of re-indenting and re-parsing the source.
#pragma once

#include "mustache/renderer.hpp"

namespace mustache {

/// The indentation applied to the output of one included template.
struct Indent_State {
    std::string_view indent; ///< the including tag's indent, borrowed
    bool at_line_start;      ///< `indent` is still owed before the next output of this line
};

/// render_nodes with the indentation in force, or none.
Error render_nodes(const Template& tmpl, std::span<const Node> nodes, Context_Stack& context_stack,
                   const Partials& partials, String_Builder& sb, const Overrides& overrides,
                   Indent_State* indent_state);

/// Appends `text` line by line, writing `indent` before a line only when
/// `at_line_start` is set and something of the line is written.
void write_indented(String_Builder& sb, std::string_view indent, std::string_view text,
                    bool& at_line_start);

} // namespace mustache
