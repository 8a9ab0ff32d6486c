// render_template: a partial or parent template, re-indented and re-parsed when
// its tag stood alone on an indented line.
#include "mustache/render_template.hpp"
#include "mustache/renderer.hpp"
#include "mustache/write_indented.hpp"

namespace mustache {

namespace {

// indent_lines: indent the source, not the output, and parse it again. The
// buffer is sized at once: growing it would leave each smaller copy behind in
// the scratch arena, on every render of every indented include. Kept out of
// render_template so that its buffer and parse result are not part of every
// nested include's stack frame.
[[gnu::noinline]] Error render_reindented(const Template& tmpl, Context_Stack& context_stack,
                                          const Partials& partials, String_Builder& sb,
                                          const Overrides& overrides, std::string_view indent) {
    const Allocator temp = context().temp_allocator;
    String_Builder indented(temp, indented_size(indent, tmpl.source));
    write_indented(indented, indent, tmpl.source);
    const Parse_Result parsed = parse(indented.view(), tmpl.name, temp, temp);
    if (parsed.err) return parsed.err;
    return render_nodes(parsed.tmpl, all_nodes(parsed.tmpl), context_stack, partials, sb,
                        overrides);
}

} // namespace

Error render_template(const Template& tmpl, Context_Stack& context_stack, const Partials& partials,
                      String_Builder& sb, const Overrides& overrides, std::string_view indent) {
    if (indent.empty() || tmpl.source.empty())
        return render_nodes(tmpl, all_nodes(tmpl), context_stack, partials, sb, overrides);
    return render_reindented(tmpl, context_stack, partials, sb, overrides, indent);
}

} // namespace mustache
