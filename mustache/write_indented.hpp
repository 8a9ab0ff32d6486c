// Indented output: the indent written before every line of a text.
// tmplclock-c and -d link a byte-by-byte form.
#pragma once

#include <string_view>

#include "mustache/text.hpp"

namespace mustache {

/// Appends `text` with `indent` before every line (never after a final '\n').
void write_indented(String_Builder& sb, std::string_view indent, std::string_view text);

} // namespace mustache
