/*
 * Tests how Growing_Arena places requests: small ones one after another in blocks, large or widely
 * aligned ones out of band. The tests read the placement from the returned addresses and from
 * block_count and out_of_band_count. They also cover reset and destroy, requests that cannot be
 * met, deallocate, and use as the memory resource of a standard container. Each test has its own
 * arena, so the counts start at zero.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory_resource>
#include <vector>

#include "bench/arena.hpp"

namespace {

using bench::ARENA_BLOCK_SIZE;
using bench::ARENA_OUT_OF_BAND_THRESHOLD;
using bench::Growing_Arena;

std::uintptr_t address(const void* p) {
    return reinterpret_cast<std::uintptr_t>(p);
}

TEST(Growing_Arena, AlignsEveryResultToAtLeastSixteen) {
    struct Case {
        std::size_t size;
        std::size_t alignment;
        std::size_t expected_alignment;
    };
    // The expected alignment is the larger of 16 and the one asked for: {3, 2} still gives 16,
    // while {40, 32} gives 32. The sizes run from one byte to 9000, so that one arena serves the
    // mixture in sequence.
    const Case cases[] = {
        {1, 1, 16},    {3, 2, 16},     {24, 8, 16},        {17, 16, 16},
        {40, 32, 32},  {5, 64, 64},    {100, 256, 256},    {6553, 4096, 4096},
        {7000, 1, 16}, {7000, 64, 64}, {9000, 4096, 4096},
    };
    Growing_Arena arena;
    // A one-byte request first, so the next aligned position is not the block start.
    (void)arena.allocate(1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " alignment " << c.alignment);
        const void* p = arena.allocate(c.size, c.alignment);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(address(p) % c.expected_alignment, 0u);
    }
}

TEST(Growing_Arena, SmallRequestsDoNotOverlapAndFillBlocksInOrder) {
    Growing_Arena arena;
    // 1 byte consumes 16; 17 bytes consume 32.
    const char* a = static_cast<char*>(arena.allocate(1, 1));
    const char* b = static_cast<char*>(arena.allocate(17, 1));
    const char* c = static_cast<char*>(arena.allocate(8, 8));
    // Sizes are rounded up to multiples of 16, so b lies 16 bytes after a, and c lies 32 after b
    // because 17 does not fit in 16.
    EXPECT_EQ(b - a, 16);
    EXPECT_EQ(c - b, 32);
    EXPECT_EQ(arena.block_count(), 1u);
}

TEST(Growing_Arena, RequestsAtTheThresholdGoOutOfBand) {
    Growing_Arena arena;
    (void)arena.allocate(ARENA_OUT_OF_BAND_THRESHOLD - 1, 1);
    EXPECT_EQ(arena.block_count(), 1u);
    EXPECT_EQ(arena.out_of_band_count(), 0u);

    void* big = arena.allocate(ARENA_OUT_OF_BAND_THRESHOLD, 1);
    void* bigger = arena.allocate(1 << 20, 8);
    // The block count stays at the 1 left by the request just below the threshold, so the two
    // large requests neither opened a block nor used one up.
    EXPECT_EQ(arena.block_count(), 1u);
    EXPECT_EQ(arena.out_of_band_count(), 2u);
    // Out-of-band memory is whole and writable.
    std::memset(big, 0x5a, ARENA_OUT_OF_BAND_THRESHOLD);
    std::memset(bigger, 0x5a, 1 << 20);
}

TEST(Growing_Arena, HugeAlignmentOfASmallRequestGoesOutOfBand) {
    Growing_Arena arena;
    const void* p = arena.allocate(16, ARENA_BLOCK_SIZE);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(address(p) % ARENA_BLOCK_SIZE, 0u);
    // No block is opened even for 16 bytes, which shows that the alignment alone decides the path
    // here.
    EXPECT_EQ(arena.block_count(), 0u);
    EXPECT_EQ(arena.out_of_band_count(), 1u);
}

TEST(Growing_Arena, TakesANewBlockWhenTheCurrentOneIsFull) {
    Growing_Arena arena;
    // 6000 is 375 times 16, so the pieces need no padding and ten of them take exactly 60000
    // bytes.
    const std::size_t piece = 6000; // 10 fit in one block, the 11th does not
    const char* first = static_cast<char*>(arena.allocate(piece, 16));
    for (int i = 1; i < 10; ++i)
        (void)arena.allocate(piece, 16);
    EXPECT_EQ(arena.block_count(), 1u);
    const char* eleventh = static_cast<char*>(arena.allocate(piece, 16));
    EXPECT_EQ(arena.block_count(), 2u);
    // The new block may lie below or above the first in memory, so either side is accepted as long
    // as the piece stays outside the first block's range.
    EXPECT_TRUE(eleventh + piece <= first || eleventh >= first + ARENA_BLOCK_SIZE);
}

TEST(Growing_Arena, ResetReturnsEveryBlockAndOutOfBandAllocation) {
    Growing_Arena arena;
    for (int i = 0; i < 40; ++i)
        (void)arena.allocate(5000, 16);
    for (int i = 0; i < 3; ++i)
        (void)arena.allocate(10000, 16);
    // Each 5000-byte request takes 5008 bytes after rounding, so forty need 200320 bytes and must
    // spread over several blocks. The exact number is left open, while the out-of-band count is
    // exact.
    ASSERT_GT(arena.block_count(), 2u);
    ASSERT_EQ(arena.out_of_band_count(), 3u);

    arena.reset();
    EXPECT_EQ(arena.block_count(), 0u);
    EXPECT_EQ(arena.out_of_band_count(), 0u);

    // Still usable, starting from a fresh block.
    ASSERT_NE(arena.allocate(100, 16), nullptr);
    EXPECT_EQ(arena.block_count(), 1u);
    arena.destroy();
    EXPECT_EQ(arena.block_count(), 0u);
    EXPECT_EQ(arena.out_of_band_count(), 0u);
}

// Under AddressSanitizer (GCC says so by __SANITIZE_ADDRESS__, clang by
// __has_feature), let an impossible request fail as it does without it.
#if defined(__SANITIZE_ADDRESS__)
#define ARENA_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ARENA_TEST_ASAN 1
#endif
#endif
#ifdef ARENA_TEST_ASAN
// The sanitizer's runtime looks this function up by its exact C name at startup. Without the
// option it would stop the program at the huge request below instead of returning null.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
#endif

TEST(Growing_Arena, ExhaustionThrowsOrGivesNull) {
    Growing_Arena arena;
    // 2^62 bytes are more than any allocator can supply, yet far enough below the limit of size_t
    // that adding a little for rounding does not wrap to a small size.
    const std::size_t huge = std::size_t{1} << 62;
    EXPECT_EQ(arena.try_allocate(huge, 16), nullptr);
    EXPECT_THROW((void)arena.allocate(huge, 16), std::bad_alloc);
    EXPECT_EQ(arena.out_of_band_count(), 0u);
}

TEST(Growing_Arena, DeallocateKeepsTheMemory) {
    Growing_Arena arena;
    auto* p = static_cast<char*>(arena.allocate(64, 16));
    std::memset(p, 7, 64);
    arena.deallocate(p, 64, 16);
    const auto* q = static_cast<char*>(arena.allocate(64, 16));
    // A fresh address for q shows that the freed piece is not handed out again, and the last byte
    // of p still holds what was written before deallocate.
    EXPECT_NE(p, q);
    EXPECT_EQ(p[63], 7);
}

TEST(Growing_Arena, ServesStandardContainersThatGrow) {
    Growing_Arena arena;
    // The vector comes after the arena so that it is destroyed first. Its growth ends with a
    // buffer of at least 40000 bytes, so it moves from small requests to out-of-band ones.
    std::pmr::vector<std::int64_t> numbers(&arena);
    for (std::int64_t i = 0; i < 5000; ++i)
        numbers.push_back(i);
    std::int64_t sum = 0;
    for (const std::int64_t n : numbers)
        sum += n;
    EXPECT_EQ(sum, 5000 * 4999 / 2);
}

} // namespace
