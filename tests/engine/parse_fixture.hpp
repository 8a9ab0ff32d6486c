// Helpers for the parse-side tests: a scratch context, an allocator that
// records what is live, and one-line dumps of tokens and nodes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory_resource>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "mustache/node.hpp"
#include "mustache/tokenizer.hpp"

namespace parse_test {

/// Installs a fresh heap allocator and scratch arena as the current context.
class Scratch_Context : public testing::Test {
  protected:
    std::pmr::monotonic_buffer_resource scratch_;
    mustache::Context_Guard guard_{{std::pmr::new_delete_resource(), &scratch_, {}}};
};

/// Heap allocations with a record of every block still live; frees whatever
/// remains when destroyed, since the engine leaves some memory to its owner.
class Counting_Resource : public std::pmr::memory_resource {
  public:
    struct Block {
        void* data;
        std::size_t bytes;
        std::size_t align;
    };

    Counting_Resource() = default;
    Counting_Resource(const Counting_Resource&) = delete;
    Counting_Resource& operator=(const Counting_Resource&) = delete;
    ~Counting_Resource() override {
        for (const Block& b : live)
            std::pmr::new_delete_resource()->deallocate(b.data, b.bytes, b.align);
    }

    std::vector<Block> live;
    int allocations = 0;
    int deallocations = 0;

    std::size_t live_bytes() const {
        std::size_t total = 0;
        for (const Block& b : live)
            total += b.bytes;
        return total;
    }
    /// True when `p` lies inside a live block.
    bool owns(const void* p) const {
        const auto* byte = static_cast<const std::byte*>(p);
        return std::any_of(live.begin(), live.end(), [&](const Block& b) {
            const auto* begin = static_cast<const std::byte*>(b.data);
            return byte >= begin && byte < begin + b.bytes;
        });
    }

  private:
    void* do_allocate(std::size_t bytes, std::size_t align) override {
        void* p = std::pmr::new_delete_resource()->allocate(bytes, align);
        live.push_back({p, bytes, align});
        ++allocations;
        return p;
    }
    void do_deallocate(void* p, std::size_t bytes, std::size_t align) override {
        const auto it =
            std::find_if(live.begin(), live.end(), [&](const Block& b) { return b.data == p; });
        EXPECT_TRUE(it != live.end()) << "released a block that is not live";
        if (it == live.end()) return;
        EXPECT_EQ(it->bytes, bytes) << "released with another size than allocated";
        EXPECT_EQ(it->align, align) << "released with another alignment than allocated";
        live.erase(it);
        ++deallocations;
        std::pmr::new_delete_resource()->deallocate(p, bytes, align);
    }
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
        return this == &other;
    }
};

inline const char* kind_name(mustache::Token_Kind kind) {
    constexpr const char* NAMES[] = {"Text",  "Variable", "Unescaped", "Section", "Inverted",
                                     "Close", "Comment",  "Partial",   "Parent",  "Block"};
    return NAMES[static_cast<int>(kind)];
}

inline const char* kind_name(mustache::Node_Kind kind) {
    constexpr const char* NAMES[] = {"Text",     "Variable", "Unescaped", "Section",
                                     "Inverted", "Partial",  "Parent",    "Block"};
    return NAMES[static_cast<int>(kind)];
}

inline std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

/// One line per token: kind, "content", dynamic, indent="..." when set, @pos.
inline std::string dump(std::span<const mustache::Token> tokens) {
    std::string out;
    for (const mustache::Token& t : tokens) {
        out += kind_name(t.kind);
        out += " " + quoted(t.content);
        if (t.dynamic) out += " dynamic";
        if (!t.indent.empty()) out += " indent=" + quoted(t.indent);
        out += " @" + std::to_string(t.pos) + "\n";
    }
    return out;
}

/// One line per node: kind, "text" or key, filters, flags, [subtree size],
/// raw body, @pos. Also checks that every subtree is the run right after its node.
inline std::string dump(const mustache::Node_Array& nodes) {
    std::string out;
    for (std::int64_t i = 0; i < nodes.length; ++i) {
        const mustache::Node& n = nodes.data[i];
        out += kind_name(n.kind);
        out += " " + quoted(n.kind == mustache::Node_Kind::Text ? n.text : n.key);
        for (const mustache::Filter& f : n.filters) {
            out += " |" + std::string(f.op);
            for (std::string_view arg : f.args)
                out += " " + std::string(arg);
        }
        if (n.dynamic) out += " dynamic";
        if (!n.indent.empty()) out += " indent=" + quoted(n.indent);
        if (mustache::is_container(n.kind)) {
            out += " [" + std::to_string(mustache::subtree_size(n)) + "]";
            EXPECT_EQ(mustache::subtree_first(n, nodes), nodes.data + i + 1)
                << "subtree of node " << i;
            EXPECT_LE(i + 1 + mustache::subtree_size(n), nodes.length);
        }
        if (!n.raw_body.empty()) out += " raw=" + quoted(n.raw_body);
        out += " @" + std::to_string(n.pos) + "\n";
    }
    return out;
}

/// Joins lines, each followed by "\n".
inline std::string lines(std::initializer_list<std::string_view> items) {
    std::string out;
    for (std::string_view item : items)
        (out += item) += '\n';
    return out;
}

} // namespace parse_test
