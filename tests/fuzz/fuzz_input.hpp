// The fuzz input format, shared by the fuzz target and the corpus replay.
//
// An input is text cut into sections by marker lines. A marker line starts with
// "%%" at the very start of the input or right after a line feed; the line feed
// before it and the one ending it belong to the marker, so a section that must
// end in a line feed is followed by an empty line before the next marker.
//
//   text before the first marker   the template, named "page"
//   %%>NAME                        a partial (or parent) named NAME, the rest of
//                                  the line verbatim (it may be empty); at most
//                                  MAX_PARTIALS, and of two with one name the
//                                  first counts
//   %%lambda                       the text the lambdas `lam` and `wrap` return
//   %%data                         entries added to the root map (fuzz_data.hpp)
//   %% anything else               a section that is ignored
//
// A later %%lambda or %%data section replaces an earlier one.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace fuzz {

inline constexpr std::size_t MAX_PARTIALS = 8;

/// What the lambdas return when the input has no %%lambda section.
inline constexpr std::string_view DEFAULT_LAMBDA_TEXT = "{{#list}}<{{name}}>{{/list}}";

struct Named_Source {
    std::string_view name;
    std::string_view source;
};

/// The sections of one input, all views of it.
struct Input {
    std::string_view page;
    std::vector<Named_Source> partials; ///< input order, names distinct
    std::string_view lambda_text = DEFAULT_LAMBDA_TEXT;
    std::string_view data;
};

Input split_input(std::string_view bytes);

} // namespace fuzz
