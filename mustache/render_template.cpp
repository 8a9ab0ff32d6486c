// render_template: a partial or parent template, re-indented and re-parsed when
// its tag stood alone on an indented line.
#include "mustache/renderer.hpp"

namespace mustache {

Error render_template(const Template& tmpl, Context_Stack& context_stack, const Partials& partials,
                      String_Builder& sb, const Overrides& overrides, std::string_view indent) {
    if (indent.empty() || tmpl.source.empty())
        return render_nodes(tmpl, tmpl.nodes.view(), context_stack, partials, sb, overrides);
    // indent_lines: indent the source, not the output, and parse it again.
    const Allocator temp = context().temp_allocator;
    String_Builder indented(temp);
    write_indented(indented, indent, tmpl.source);
    const Parse_Result parsed = parse(indented.view(), tmpl.name, temp, temp);
    if (parsed.err) return parsed.err;
    return render_nodes(parsed.tmpl, parsed.tmpl.nodes.view(), context_stack, partials, sb,
                        overrides);
}

} // namespace mustache
