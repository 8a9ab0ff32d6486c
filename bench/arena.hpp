// The benchmark's growing arena: serves requests from large heap blocks and
// frees nothing until it is reset, so a render never pays for single frees.
#pragma once

#include <cstddef>
#include <memory_resource>

namespace bench {

inline constexpr std::size_t ARENA_BLOCK_SIZE = 65536;
/// Requests of this size or more get a heap allocation of their own.
inline constexpr std::size_t ARENA_OUT_OF_BAND_THRESHOLD = 6554;
inline constexpr std::size_t ARENA_MIN_ALIGNMENT = 16;

/// A list of heap addresses kept in heap storage: the arena's bookkeeping.
struct Pointer_List {
    void** items = nullptr;
    std::size_t count = 0;
    std::size_t capacity = 0;

    /// False when the storage cannot grow; the list is then unchanged.
    bool push(void* item);
    /// Returns the storage to the heap; the list is then empty.
    void release();
};

/// Growing arena over the C heap. Memory is not zero-filled (callers construct
/// what they use); deallocate does nothing; reset returns every block and every
/// out-of-band allocation to the heap. A request the heap cannot satisfy throws
/// std::bad_alloc, as every memory_resource does; try_allocate gives nullptr.
class Growing_Arena final : public std::pmr::memory_resource {
  public:
    Growing_Arena() = default;
    ~Growing_Arena() override { destroy(); }
    Growing_Arena(const Growing_Arena&) = delete;
    Growing_Arena& operator=(const Growing_Arena&) = delete;

    /// An allocation that gives nullptr instead of throwing when the heap is exhausted.
    void* try_allocate(std::size_t size, std::size_t alignment);

    /// Returns all memory to the heap; the arena stays usable and holds nothing.
    void reset();
    /// Resets, then releases the bookkeeping lists' own storage.
    void destroy();

    /// Blocks held (current, used and spare).
    std::size_t block_count() const;
    /// Out-of-band allocations held.
    std::size_t out_of_band_count() const { return out_of_band_.count; }

  private:
    void* do_allocate(std::size_t size, std::size_t alignment) override;
    void do_deallocate(void*, std::size_t, std::size_t) override {}
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
        return this == &other;
    }

    void* allocate_out_of_band(std::size_t size, std::size_t alignment);
    bool take_block(std::size_t alignment);

    char* block_ = nullptr; ///< the current block
    std::size_t position_ = 0;
    std::size_t bytes_left_ = 0;
    Pointer_List used_;  ///< full blocks retired from service
    Pointer_List spare_; ///< blocks that hold nothing
    Pointer_List out_of_band_;
};

} // namespace bench
