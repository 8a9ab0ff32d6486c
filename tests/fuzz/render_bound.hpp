// An upper bound of the work of one render, so that the fuzz target can pass
// over templates whose render would take exponential time: a partial that
// includes itself twice runs 2^512 bodies before the nesting bound stops it.
#pragma once

#include <cstdint>
#include <span>

#include "fuzz_data.hpp"
#include "mustache/mustache.hpp"

namespace fuzz {

/// Renders whose bound is above this many units are passed over: under the
/// sanitizers, those that pass take at most a few tenths of a second.
inline constexpr double RENDER_BUDGET = 1e6;

/// What a render of a page can reach besides the page itself.
struct Render_Scope {
    const mustache::Partials& partials;
    /// The parsed texts that lambdas return (the section lambda that returns
    /// its body needs none: its output has the section's own nodes).
    std::span<const mustache::Template> lambda_outputs;
    const Data_Set& data;
};

/// Units of work: about one node visited, 64 bytes written, parsed or scanned,
/// or one step of a did-you-mean edit distance.
/// The bound assumes that every section iterates the longest list, that every
/// tag warns, that a key is a lambda whenever a lambda is stored under its last
/// name, and that every block is overridden by the costliest block of its name.
/// Counting stops once it passes `limit`; the result is then above `limit` but
/// no longer a bound.
double render_cost_bound(const mustache::Template& page, const Render_Scope& scope, double limit);

} // namespace fuzz
