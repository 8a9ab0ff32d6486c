// The benchmark driver: loads the four templates, builds the data, then
// either times the page renders or writes one render to a dump file.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "bench/arena.hpp"
#include "mustache/mustache.hpp"

namespace bench {

/// Untimed renders before the first clock reading.
inline constexpr int WARMUP_RENDERS = 3;

/// Reads and parses `name` under the templates directory fixed at build time,
/// keeping the path (the template's name) and the text in the context's
/// `allocator`. Ends the process with a "failed to read" or "parse error in"
/// line on any failure.
mustache::Template parse_file(std::string_view name);

/// The render that the benchmark repeats, with everything it reads.
struct Page_Render {
    const mustache::Template& page;
    mustache::Value data;
    const mustache::Partials& partials;
    Growing_Arena& scratch_arena;

    /// Renders the page into the scratch arena.
    mustache::Render_Result render() const;
};

/// The whole program: `args` as the process received them. Returns the exit
/// status 0; every fatal error ends the process with status 1 instead.
int run(std::span<const char* const> args);

} // namespace bench
