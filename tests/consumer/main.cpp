// A program of another project: it sees the engine only through its public
// header. It renders a page with a partial over a list of records, collects
// the warning of an unknown key, and exits non-zero on any mismatch.
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <memory_resource>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "mustache/mustache.hpp"

struct Item {
    std::string_view name;
    std::int64_t count;
};
struct Order {
    std::string_view customer;
    std::vector<Item> items;
};
MUSTACHE_RECORD(Item, name, count)
MUSTACHE_RECORD(Order, customer, items)

namespace {

void collect_warning(void* data, std::int64_t /*level*/, std::string_view text,
                     std::uint64_t /*options*/, const std::source_location& /*location*/) {
    static_cast<std::vector<std::string>*>(data)->emplace_back(text);
}

bool check(bool ok, const char* what, std::string_view got) {
    if (!ok) std::fprintf(stderr, "%s, got:\n%.*s\n", what, static_cast<int>(got.size()), got.data());
    return ok;
}

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

} // namespace

int main() {
    // Node arrays and the partials table on the heap, so that a missing
    // delete_template or delete_partials shows as a leak under LeakSanitizer.
    const mustache::Allocator heap = std::pmr::new_delete_resource();
    std::pmr::monotonic_buffer_resource scratch;
    std::vector<std::string> warnings;
    const mustache::Context_Guard guard(
        {heap, &scratch, {collect_warning, &warnings, mustache::LOG_WARNING, 0}});

    const std::string_view page_source = "Order for {{customer}}\n"
                                         "{{#items}}\n"
                                         "  {{>item}}\n"
                                         "{{/items}}\n"
                                         "Note: {{custmer}}\n";
    const std::string_view item_source = "- {{name}} x{{count}}\n";

    auto [page, page_err] = mustache::parse(page_source, "page", heap, &scratch);
    if (!check(!page_err, "parsing the page failed", page_err ? page_err->msg : "")) return 1;
    mustache::Partials partials(heap);
    auto [item, item_err] = mustache::parse(item_source, "item", heap, &scratch);
    if (!check(!item_err, "parsing the partial failed", item_err ? item_err->msg : "")) return 1;
    partials.emplace("item", item);

    const Order order{"Ada <3", {{"tea", 2}, {"cake & cream", 1}}};
    const auto [out, render_err] =
        mustache::render(page, mustache::value_of(order), partials, &scratch);
    bool ok = check(!render_err, "rendering failed", render_err ? render_err->msg : "");
    ok = check(out == "Order for Ada &lt;3\n"
                      "  - tea x2\n"
                      "  - cake &amp; cream x1\n"
                      "Note: \n",
               "wrong output", out) &&
         ok;

    const std::string_view warning =
        warnings.empty() ? std::string_view() : std::string_view(warnings.front());
    ok = check(warnings.size() == 1 && contains(warning, "unknown key 'custmer'") &&
                   contains(warning, "page:5:") && contains(warning, "did you mean 'customer'?"),
               "expected one warning of the unknown key 'custmer'", warning) &&
         ok;

    mustache::delete_template(page);
    mustache::delete_partials(partials);

    // Narrows on purpose: built with -Werror, this fails to compile when the
    // engine's -Wconversion reaches its users.
    const int output_length = std::ssize(out);
    return ok && output_length > 0 ? 0 : 1;
}
