/*
 * Checks template keys, partial names and block overrides, and turns each finding into a
 * diagnostic for the context's logger. The three warn_ functions find the fault, pick a suggestion
 * and pass both to report_warning, which adds the hint and the source position and calls the
 * logger. Line starts come from the thread's innermost Line_Index_Scope, which caches them per
 * template. Scopes form a stack linked through outer_, so they must end on the thread that made
 * them, in reverse order of their making.
 */
#include <unistd.h>

#include <functional>
#include <memory_resource>
#include <new>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "mustache/diagnostic.hpp"
#include "mustache/render_support.hpp"
#include "mustache/suggest.hpp"
#include "mustache/text.hpp"
#include "mustache/warnings.hpp"

namespace mustache {

namespace {

// A template by the storage of its source and name, never by their bytes,
// which would cost a pass over the source at each warning. A lambda's output
// is parsed under a name made afresh for each call, so text that a lambda
// rewrites in place never meets the lines of what it held before.
struct Template_Key {
    const char* source;
    std::size_t source_size;
    const char* name;
    std::size_t name_size;
    // The defaulted comparison compares the two pointers as addresses, so equal text stored in two
    // places makes two different keys.
    bool operator==(const Template_Key&) const = default;
};

struct Template_Key_Hash {
    std::size_t operator()(const Template_Key& key) const noexcept {
        const std::hash<const void*> hash_pointer;
        std::size_t seed = hash_pointer(key.source);
        // The seed so far is shifted into each step, so the order of the parts counts: a source
        // and a name that trade places normally hash differently.
        for (const std::size_t part : {key.source_size, hash_pointer(key.name), key.name_size})
            seed ^= part + 0x9e3779b97f4a7c15 + (seed << 6) + (seed >> 2);
        return seed;
    }
};

thread_local Line_Index_Scope* innermost_scope = nullptr;

} // namespace

struct Line_Index_Scope::Cache {
    explicit Cache(Allocator allocator) : lines(allocator) {}
    // The map passes its memory resource on to the vectors inside it. line_starts gives
    // find_line_starts that same resource, so that a found list can be moved into its entry
    // instead of copied.
    std::pmr::unordered_map<Template_Key, std::pmr::vector<std::int64_t>, Template_Key_Hash> lines;
};

Line_Index_Scope::Line_Index_Scope() : outer_(innermost_scope) {
    innermost_scope = this;
}

Line_Index_Scope::~Line_Index_Scope() {
    // The cache is still null if this scope was never asked for lines. Otherwise it is freed
    // through the resource that the map itself remembers, as the context's temp_allocator may have
    // changed since the cache was made.
    if (cache_ != nullptr)
        std::pmr::polymorphic_allocator<>(cache_->lines.get_allocator().resource())
            .delete_object(cache_);
    innermost_scope = outer_;
}

Line_Index_Scope* Line_Index_Scope::current() {
    return innermost_scope;
}

Line_Starts Line_Index_Scope::line_starts(const Template& tmpl) {
    try {
        if (cache_ == nullptr) {
            const Allocator temp = context().temp_allocator;
            cache_ = std::pmr::polymorphic_allocator<>(temp).new_object<Cache>(temp);
        }
        // A key already present keeps its entry. A new key gets an empty vector first, so a
        // bad_alloc during the search leaves that empty entry behind, and later calls return it.
        const auto [entry, added] = cache_->lines.try_emplace(
            {tmpl.source.data(), tmpl.source.size(), tmpl.name.data(), tmpl.name.size()});
        // Lines that did not fit are not sought again at the template's next warning.
        if (added)
            entry->second = find_line_starts(tmpl.source, cache_->lines.get_allocator().resource());
        return entry->second;
    } catch (const std::bad_alloc&) {
        return {};
    }
}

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
    // current() is evaluated here, so the log names this function and not report_warning, which
    // has no default for its location.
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
    // The names are kept as a vector as well as a set: the set answers whether a block is defined,
    // and the vector is what suggest_correction searches for each unmatched one.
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
    // Colour depends on stderr being a terminal, asked again for each warning, and not on where
    // the logger sends the text.
    const bool color = isatty(STDERR_FILENO) == 1;
    const std::string_view name = display_name(tmpl);
    Line_Index_Scope* const scope = Line_Index_Scope::current();
    // The text is built even when nobody takes it, so every warning costs the same.
    const std::string_view text =
        scope != nullptr
            ? format_error(name, tmpl.source, scope->line_starts(tmpl), pos, color, message, hint)
            : format_error(name, tmpl.source, pos, color, message, hint);
    const Logger& logger = ctx.logger;
    // This check comes before the call through logger.procedure, so a logger that does not take
    // warnings is never called.
    if (!logger_accepts(logger, LOG_WARNING)) return;
    logger.procedure(logger.data, LOG_WARNING, text, logger.options, location);
}

std::string_view display_name(const Template& tmpl) {
    return tmpl.name.empty() ? std::string_view("<input>") : tmpl.name;
}

} // namespace mustache
