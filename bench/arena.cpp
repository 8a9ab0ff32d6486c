/*
 * Small requests are carved in order from the current block, and large ones get heap memory of
 * their own, recorded in the out-of-band list. When the current block has no room left, it moves
 * to the used list and another takes its place. Nothing is given back until a reset, which empties
 * the lists into the heap. A refused heap request travels up as false or nullptr, and only the
 * throwing entry point turns it into std::bad_alloc.
 */
#include "bench/arena.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace bench {

namespace {

// The mask clears the low bits, so the alignment must be a power of two: 13 at 16 gives 28 & ~15 =
// 16, while 16 stays 16.
std::size_t round_up(std::size_t size, std::size_t alignment) {
    return (size + alignment - 1) & ~(alignment - 1);
}

std::size_t padding(const char* address, std::size_t alignment) {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    return round_up(at, alignment) - at;
}

// Memory is not zero-filled: every caller of a memory_resource constructs what
// it uses, and clearing each render's megabytes would dominate its cost.
char* heap_allocate(std::size_t size, std::size_t alignment) {
    if (alignment <= alignof(std::max_align_t)) return static_cast<char*>(std::malloc(size));
    return static_cast<char*>(std::aligned_alloc(alignment, round_up(size, alignment)));
}

void free_all(Pointer_List& list) {
    for (std::size_t i = 0; i < list.count; ++i)
        std::free(list.items[i]);
    list.count = 0;
}

} // namespace

bool Pointer_List::push(void* item) {
    if (count == capacity) {
        const std::size_t grown = std::max<std::size_t>(2 * capacity, 8);
        auto* storage = static_cast<void**>(std::realloc(items, grown * sizeof(void*)));
        // A failed realloc leaves the old storage valid, so items is replaced only after this
        // check.
        if (storage == nullptr) return false;
        items = storage;
        capacity = grown;
    }
    items[count++] = item;
    return true;
}

void Pointer_List::release() {
    std::free(items);
    items = nullptr;
    count = 0;
    capacity = 0;
}

void* Growing_Arena::do_allocate(std::size_t size, std::size_t alignment) {
    void* memory = try_allocate(size, alignment);
    if (memory == nullptr) throw std::bad_alloc();
    return memory;
}

void* Growing_Arena::try_allocate(std::size_t size, std::size_t alignment) {
    if (size >= ARENA_OUT_OF_BAND_THRESHOLD) return allocate_out_of_band(size, alignment);
    const std::size_t align = std::max(alignment, ARENA_MIN_ALIGNMENT);
    const std::size_t rounded = round_up(size, align);
    // Only a huge alignment can make a small request outgrow a block.
    if (rounded + align > ARENA_BLOCK_SIZE) return allocate_out_of_band(size, alignment);

    // Padding is measured from the real address, not from position_, because the block may have
    // been allocated for a smaller alignment than this request needs.
    std::size_t skip = block_ == nullptr ? 0 : padding(block_ + position_, align);
    // With 512 bytes left, a 600-byte request rounds to 608 and takes a new block; the 512 bytes
    // stay unused until reset.
    if (block_ == nullptr || skip + rounded > bytes_left_) {
        if (!take_block(align)) return nullptr;
        skip = padding(block_, align);
    }
    char* result = block_ + position_ + skip;
    position_ += skip + rounded;
    bytes_left_ -= skip + rounded;
    return result;
}

void* Growing_Arena::allocate_out_of_band(std::size_t size, std::size_t alignment) {
    char* memory = heap_allocate(size, alignment);
    if (memory == nullptr) return nullptr;
    if (!out_of_band_.push(memory)) {
        // An address missing from the list would never be found by reset, so it is freed here.
        std::free(memory);
        return nullptr;
    }
    return memory;
}

bool Growing_Arena::take_block(std::size_t alignment) {
    if (block_ != nullptr) {
        if (!used_.push(block_)) return false;
        // used_ now owns the block. Clearing block_ keeps reset from freeing it twice if the heap
        // refuses the next one.
        block_ = nullptr;
    }
    char* block;
    if (spare_.count > 0) {
        block = static_cast<char*>(spare_.items[--spare_.count]);
    } else {
        block = heap_allocate(ARENA_BLOCK_SIZE, alignment);
        if (block == nullptr) return false;
    }
    block_ = block;
    position_ = 0;
    bytes_left_ = ARENA_BLOCK_SIZE;
    return true;
}

void Growing_Arena::reset() {
    // Blocks pass through the spare list, which then goes back to the heap
    // whole; a block the list cannot take is freed at once.
    const auto retire = [this](void* block) {
        if (!spare_.push(block)) std::free(block);
    };
    if (block_ != nullptr) retire(block_);
    block_ = nullptr;
    for (std::size_t i = 0; i < used_.count; ++i)
        retire(used_.items[i]);
    used_.count = 0;
    free_all(out_of_band_);
    position_ = 0;
    bytes_left_ = 0;
    free_all(spare_);
}

void Growing_Arena::destroy() {
    // The lists are the only record of what must be freed, so their contents go before their
    // storage. A second call finds everything empty and does nothing.
    reset();
    used_.release();
    spare_.release();
    out_of_band_.release();
}

std::size_t Growing_Arena::block_count() const {
    return (block_ != nullptr ? 1 : 0) + used_.count + spare_.count;
}

} // namespace bench
