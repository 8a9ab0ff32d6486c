#include "mustache/node.hpp"

namespace mustache {

void delete_template(const Template& tmpl) {
    const Node_Array& nodes = tmpl.nodes;
    if (nodes.data == nullptr) return;
    nodes.allocator->deallocate(nodes.data, static_cast<std::size_t>(nodes.capacity) * sizeof(Node),
                                alignof(Node));
}

void delete_partials(Partials& partials) {
    for (const auto& entry : partials)
        delete_template(entry.second);
    // Swapping with an empty table in the same allocator hands the old storage
    // to a temporary whose destruction returns it.
    Partials emptied(partials.get_allocator());
    partials.swap(emptied);
}

} // namespace mustache
