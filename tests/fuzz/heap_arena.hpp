// A scratch arena for the fuzz target in which every allocation is a heap block
// of its own, so that AddressSanitizer knows the bounds of each one.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <memory_resource>
#include <new>
#include <unordered_map>

namespace fuzz {

class Heap_Arena : public std::pmr::memory_resource {
  public:
    Heap_Arena() = default;
    Heap_Arena(const Heap_Arena&) = delete;
    Heap_Arena& operator=(const Heap_Arena&) = delete;
    ~Heap_Arena() override { release(); }

    /// Blocks allocated and not yet released.
    std::size_t live() const { return blocks_.size(); }

    /// Frees every live block, as the reset of an arena would.
    void release() {
        for (const auto& [p, b] : blocks_)
            ::operator delete(p, std::align_val_t(b.align));
        blocks_.clear();
    }

  private:
    struct Block {
        std::size_t bytes;
        std::size_t align;
    };

    void* do_allocate(std::size_t bytes, std::size_t align) override {
        void* p = ::operator new(bytes, std::align_val_t(align));
        blocks_.emplace(p, Block{bytes, align});
        return p;
    }

    // A release frees at once, so that a later use of the block is caught; it
    // must name a live block with its own size and alignment.
    void do_deallocate(void* p, std::size_t bytes, std::size_t align) override {
        const auto found = blocks_.find(p);
        if (found == blocks_.end() || found->second.bytes != bytes ||
            found->second.align != align) {
            std::fprintf(stderr, "fuzz check failed: release of %zu bytes at %p, not a live block "
                                 "of that size and alignment\n",
                         bytes, p);
            std::abort();
        }
        ::operator delete(p, std::align_val_t(align));
        blocks_.erase(found);
    }

    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
        return this == &other;
    }

    std::unordered_map<void*, Block> blocks_;
};

} // namespace fuzz
