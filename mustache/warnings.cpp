#include <unistd.h>

#include <memory_resource>
#include <unordered_set>

#include "mustache/diagnostic.hpp"
#include "mustache/render_support.hpp"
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

void warn_unmatched_blocks(const Template& tmpl, std::span<const Node> subtree,
                           const Template& parent_tmpl, const std::source_location& location) {
    const std::pmr::vector<std::string_view> names = collect_block_names(parent_tmpl);
    // A set for the membership test keeps the check linear in the number of blocks.
    const std::pmr::unordered_set<std::string_view> defined(
        names.begin(), names.end(), names.size(), {}, {}, context().temp_allocator);
    for (const Node& node : subtree) {
        if (node.kind != Node_Kind::Block) continue;
        if (defined.contains(node.key)) continue;
        const std::string_view message = format_text_shortened(
            context().temp_allocator, "block override '", node.key,
            "' has no match in parent template '", display_name(parent_tmpl), "'");
        report_warning(message, suggest_correction(names, node.key), tmpl, node.pos, location);
    }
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
