#include "fuzz_input.hpp"

#include <algorithm>

namespace fuzz {

namespace {

// A marker line found in the input: the bytes it covers and its header.
struct Marker {
    std::size_t begin; ///< the line feed before "%%", or 0 at the start
    std::size_t end;   ///< just past the line feed that ends it, or the input's end
    std::string_view header; ///< after "%%", up to the end of the line
};

// The next marker at or after `from` (a line start), if any.
bool next_marker(std::string_view bytes, std::size_t from, Marker& marker) {
    for (std::size_t at = from; at < bytes.size();) {
        const bool line_start = at == 0 || bytes[at - 1] == '\n';
        if (line_start && bytes.substr(at).starts_with("%%")) {
            const std::size_t eol = std::min(bytes.find('\n', at), bytes.size());
            marker.begin = at == 0 ? 0 : at - 1;
            marker.end = eol == bytes.size() ? eol : eol + 1;
            marker.header = bytes.substr(at + 2, eol - at - 2);
            return true;
        }
        const std::size_t lf = bytes.find('\n', at);
        if (lf == std::string_view::npos) return false;
        at = lf + 1;
    }
    return false;
}

} // namespace

Input split_input(std::string_view bytes) {
    Input input;
    Marker marker;
    if (!next_marker(bytes, 0, marker)) {
        input.page = bytes;
        return input;
    }
    input.page = bytes.substr(0, marker.begin);
    while (true) {
        const std::string_view header = marker.header;
        Marker next;
        const bool more = next_marker(bytes, marker.end, next);
        const std::size_t stop = more ? next.begin : bytes.size();
        // A marker that ends the input, or is followed at once by another, has an empty body.
        const std::string_view body =
            marker.end >= stop ? std::string_view() : bytes.substr(marker.end, stop - marker.end);
        if (header.starts_with('>')) {
            const std::string_view name = header.substr(1);
            const bool seen = std::any_of(input.partials.begin(), input.partials.end(),
                                          [&](const Named_Source& p) { return p.name == name; });
            if (!seen && input.partials.size() < MAX_PARTIALS) input.partials.push_back({name, body});
        } else if (header == "lambda") {
            input.lambda_text = body;
        } else if (header == "data") {
            input.data = body;
        }
        if (!more) return input;
        marker = next;
    }
}

} // namespace fuzz
