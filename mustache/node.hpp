// The parsed form of a template: nodes in one flat pre-order array, their
// filters, and the subtree helpers that hide the node layout (a span of the
// subtree, or in tmplclock-c an index range selected by MUSTACHE_NODE_RANGES).
// Internal to the engine, its variants and its tests.
#pragma once

#include <cstdint>
#include <new>
#include <span>
#include <string_view>
#include <type_traits>

#include "mustache/mustache.hpp"

namespace mustache {

/// Bounded list stored inline with its count. Slots past `count` are left
/// uninitialized, so a node with no filters does not pay for writing eight.
template <class T, std::size_t N> struct Inline_List {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

    union {
        T items[N];
    };
    std::int64_t count = 0;

    Inline_List() {}

    static constexpr std::int64_t capacity = N;
    void push(const T& item) { ::new (static_cast<void*>(items + count++)) T(item); }
    const T* begin() const { return items; }
    const T* end() const { return items + count; }
    const T& operator[](std::int64_t i) const { return items[i]; }
    bool empty() const { return count == 0; }
};

inline constexpr std::int64_t MAX_FILTERS = 8;
inline constexpr std::int64_t MAX_FILTER_ARGS = 2;

/// One filter of a pipe expression; views of the template source.
struct Filter {
    std::string_view op;
    Inline_List<std::string_view, MAX_FILTER_ARGS> args;
};

enum class Node_Kind : std::int64_t {
    Text = 0,
    Variable = 1,
    Unescaped = 2,
    Section = 3,
    Inverted = 4,
    Partial = 5,
    Parent = 6,
    Block = 7,
};

/// One parsed element. A template's nodes form one flat pre-order array; a
/// container (Section, Inverted, Parent, Block) at index i covers the nodes
/// i + 1 .. i + n, n being the size of its subtree (`children`, or in
/// tmplclock-c `children_count`), so its next sibling is at i + 1 + n.
struct Node {
    Node_Kind kind = Node_Kind::Text;
    std::string_view text;
    std::string_view key;
    Inline_List<Filter, MAX_FILTERS> filters;
    bool dynamic = false;
    std::string_view indent;
#ifdef MUSTACHE_NODE_RANGES
    // tmplclock-c: the subtree as an index range of the template's node array,
    // which stays correct when the array moves; the reader needs the array beside.
    std::int64_t children_start = -1; ///< i + 1 for a container at index i, -1 otherwise
    std::int64_t children_count = 0;  ///< number of nodes in the subtree
#else
    std::span<const Node> children;
#endif
    std::string_view raw_body;
    std::int64_t pos = 0;
};

/// True for Section, Inverted, Parent and Block.
inline bool is_container(Node_Kind kind) {
    return kind == Node_Kind::Section || kind == Node_Kind::Inverted || kind == Node_Kind::Parent ||
           kind == Node_Kind::Block;
}

/// Every node of a template, in pre-order.
inline std::span<const Node> all_nodes(const Template& tmpl) {
    return {tmpl.nodes.data, static_cast<std::size_t>(tmpl.nodes.length)};
}

/// The number of nodes in a container's subtree (0 for other nodes).
inline std::int64_t subtree_size(const Node& node) {
#ifdef MUSTACHE_NODE_RANGES
    return node.children_count;
#else
    return static_cast<std::int64_t>(node.children.size());
#endif
}

/// The first node of a container's subtree inside `nodes`.
inline const Node* subtree_first(const Node& node, const Node_Array& nodes) {
#ifdef MUSTACHE_NODE_RANGES
    return node.children_start < 0 ? nullptr : nodes.data + node.children_start;
#else
    (void)nodes;
    return node.children.data();
#endif
}

/// Records that the container at index `self` covers every node appended after it.
inline void set_subtree(Node& container, const Node_Array& nodes, std::int64_t self) {
#ifdef MUSTACHE_NODE_RANGES
    container.children_start = self + 1;
    container.children_count = nodes.length - (self + 1);
#else
    container.children = {nodes.data + self + 1, static_cast<std::size_t>(nodes.length - self - 1)};
#endif
}

} // namespace mustache
