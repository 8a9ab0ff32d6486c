#include <unistd.h>

#include "mustache/diagnostic.hpp"
#include "mustache/suggest.hpp"
#include "mustache/text.hpp"
#include "mustache/warnings.hpp"

namespace mustache {

void warn_unknown_key(const Template& tmpl, std::span<const Value> context_stack,
                      const Node& node) {
    if (node.key.starts_with('.')) return;
    const Key_Path_Check check = validate_key_path(node.key, context_stack);
    if (!check.broken) return;
    const std::string_view suggestion = check.candidates.empty()
                                            ? std::string_view{}
                                            : suggest_correction(check.candidates, check.part);
    const std::string_view message =
        format_text_shortened(context().temp_allocator, "unknown key '", node.key, "'");
    report_warning(message, suggestion, tmpl, node.pos, std::source_location::current());
}

void warn_missing_partial(const Template& tmpl, const Partials& partials, const Node& node,
                          std::string_view name) {
    const Candidates candidates = collect_partial_names(partials);
    const std::string_view suggestion = suggest_correction(candidates, name);
    const std::string_view message =
        format_text_shortened(context().temp_allocator, "partial '", name, "' not found");
    report_warning(message, suggestion, tmpl, node.pos, std::source_location::current());
}

void report_warning(std::string_view message, std::string_view suggestion, const Template& tmpl,
                    std::int64_t pos, const std::source_location& location) {
    const Context& ctx = context();
    const std::string_view hint =
        suggestion.empty()
            ? std::string_view{}
            : format_text_shortened(ctx.temp_allocator, "did you mean '", suggestion, "'?");
    const bool color = isatty(STDERR_FILENO) == 1;
    // The text is built even when nobody takes it, so every warning costs the same.
    const std::string_view text =
        format_error(display_name(tmpl), tmpl.source, pos, color, message, hint);
    const Logger& logger = ctx.logger;
    if (!logger_accepts(logger, LOG_WARNING)) return;
    logger.procedure(logger.data, LOG_WARNING, text, logger.options, location);
}

std::string_view display_name(const Template& tmpl) {
    return tmpl.name.empty() ? std::string_view("<input>") : tmpl.name;
}

} // namespace mustache
