// Rendering a whole included template; tmplclock-b links a form of its own.
#pragma once

#include <string_view>

#include "mustache/renderer.hpp"

namespace mustache {

/// Renders a whole partial or parent template, re-indented when `indent` is set.
Error render_template(const Template& tmpl, Context_Stack& context_stack, const Partials& partials,
                      String_Builder& sb, const Overrides& overrides, std::string_view indent);

} // namespace mustache
