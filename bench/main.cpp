#include <span>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "bench/driver.hpp"

namespace {

// The scratch arena hands every block and large buffer back to the heap after
// each render. By default glibc then returns that memory to the kernel (large
// buffers are mmapped and unmapped, the heap top is trimmed), and the next
// render takes a page fault for every page again. Telling the heap to keep
// what it is given back makes a timed render measure the engine, not the kernel.
void keep_freed_memory_in_the_heap() {
#ifdef __GLIBC__
    constexpr int MMAP_THRESHOLD = 32 * 1024 * 1024; // glibc's largest: serve from the heap
    constexpr int TRIM_THRESHOLD = 1024 * 1024 * 1024; // never trim the heap top
    mallopt(M_MMAP_THRESHOLD, MMAP_THRESHOLD);
    mallopt(M_TRIM_THRESHOLD, TRIM_THRESHOLD);
#endif
}

} // namespace

int main(int argc, char** argv) {
    keep_freed_memory_in_the_heap();
    return bench::run(std::span<const char* const>(argv, static_cast<std::size_t>(argc)));
}
