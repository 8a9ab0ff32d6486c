// A memory resource that keeps a record of what passes through it, for tests
// that check where and how much the engine allocates. Free of GoogleTest, so
// the corpus dump can use it as well as the suites.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <memory_resource>
#include <new>
#include <optional>
#include <vector>

namespace test_support {

/// Passes allocations on to `upstream` (the heap by default) and records each:
/// the blocks still live, the counts, and every allocation and release in
/// order. Whatever is still live is released when the resource is destroyed,
/// since the engine leaves some memory to its owner. A release that matches
/// no live block, or one with another size or alignment than allocated, stops
/// the program with a message: the engine broke its allocator's contract.
class Counting_Resource : public std::pmr::memory_resource {
  public:
    struct Block {
        void* data;
        std::size_t bytes;
        std::size_t align;
    };
    struct Event {
        bool allocated; ///< false for a release
        std::size_t bytes;
        std::size_t align;
    };

    explicit Counting_Resource(std::pmr::memory_resource* upstream = std::pmr::new_delete_resource())
        : upstream_(upstream) {}
    Counting_Resource(const Counting_Resource&) = delete;
    Counting_Resource& operator=(const Counting_Resource&) = delete;
    ~Counting_Resource() override {
        for (const Block& b : live)
            upstream_->deallocate(b.data, b.bytes, b.align);
    }

    std::vector<Block> live;
    std::vector<Event> history;
    int allocations = 0; ///< allocations handed out
    int deallocations = 0;
    int refusals = 0; ///< allocations refused through `fail_after`
    /// When set, allocations once this many have been handed out throw std::bad_alloc.
    std::optional<int> fail_after;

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
        if (fail_after && allocations >= *fail_after) {
            ++refusals;
            throw std::bad_alloc();
        }
        void* p = upstream_->allocate(bytes, align);
        live.push_back({p, bytes, align});
        history.push_back({true, bytes, align});
        ++allocations;
        return p;
    }
    void do_deallocate(void* p, std::size_t bytes, std::size_t align) override {
        const auto it =
            std::find_if(live.begin(), live.end(), [&](const Block& b) { return b.data == p; });
        if (it == live.end()) fault("released a block that is not live");
        if (it->bytes != bytes) fault("released with another size than allocated");
        if (it->align != align) fault("released with another alignment than allocated");
        live.erase(it);
        history.push_back({false, bytes, align});
        ++deallocations;
        upstream_->deallocate(p, bytes, align);
    }
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
        return this == &other;
    }
    [[noreturn]] static void fault(const char* what) {
        std::fprintf(stderr, "Counting_Resource: %s\n", what);
        std::abort();
    }

    std::pmr::memory_resource* upstream_;
};

} // namespace test_support
