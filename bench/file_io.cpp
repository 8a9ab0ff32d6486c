/*
 * Moves whole files between descriptors and memory with raw system calls, repeating those a signal
 * interrupts. Reading asks for the file's size first, then fills one exact buffer or grows one
 * chunk by chunk. Failures come back as errno values, and an allocator's exception is turned into
 * one too, so callers have a single kind of error to check.
 */
#include "bench/file_io.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace bench {

namespace {

constexpr std::size_t CHUNK_SIZE = 1024;

ssize_t read_some(int fd, char* buffer, std::size_t size) {
    ssize_t n;
    do {
        n = ::read(fd, buffer, size);
    } while (n < 0 && errno == EINTR);
    return n;
}

// Exhaustion is reported as ENOMEM (the "Out_Of_Memory" line), not thrown on.
char* allocate_text(mustache::Allocator allocator, std::size_t size) {
    try {
        return static_cast<char*>(allocator->allocate(size, 1));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Reads into exactly `size` bytes; end of file ends the text early.
File_Text read_sized(int fd, std::size_t size, mustache::Allocator allocator) {
    char* data = allocate_text(allocator, size);
    if (data == nullptr) return {{}, ENOMEM};
    std::size_t length = 0;
    // A read may return less than asked: 5000 bytes can arrive as 4096 and then 904. Bytes added
    // to the file after its size was taken are not read.
    while (length < size) {
        const ssize_t n = read_some(fd, data + length, size - length);
        if (n < 0) return {{}, errno};
        if (n == 0) break;
        length += static_cast<std::size_t>(n);
    }
    return {{data, length}, 0};
}

// For files of unknown size: 1024-byte chunks appended to a growing buffer.
File_Text read_chunked(int fd, mustache::Allocator allocator) {
    char chunk[CHUNK_SIZE];
    char* data = nullptr;
    std::size_t length = 0;
    std::size_t capacity = 0;
    for (;;) {
        const ssize_t n = read_some(fd, chunk, sizeof chunk);
        // A broken pipe counts as end of file, so the text gathered so far is kept.
        if (n < 0 && errno == EPIPE) break;
        if (n < 0) return {{}, errno};
        if (n == 0) break;
        const auto count = static_cast<std::size_t>(n);
        if (capacity - length < count) {
            // Full chunks give capacities of 1024, 2048 and 4096. Including length + count
            // guarantees that the chunk fits even where doubling falls short.
            const std::size_t grown = std::max({2 * capacity, std::size_t{8}, length + count});
            char* bigger = allocate_text(allocator, grown);
            if (bigger == nullptr) return {{}, ENOMEM};
            if (length > 0) std::memcpy(bigger, data, length);
            // A memory_resource must be given the size and alignment of the original allocation,
            // hence the old capacity and not the length.
            if (data != nullptr) allocator->deallocate(data, capacity, 1);
            data = bigger;
            capacity = grown;
        }
        std::memcpy(data + length, chunk, count);
        length += count;
    }
    return {{data, length}, 0};
}

} // namespace

File_Text read_entire_file(const char* path, mustache::Allocator allocator) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return {{}, errno};
    struct stat status;
    // A size of 0 counts as unknown, because files such as those under /proc report 0 and still
    // have content.
    const bool sized = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0;
    const File_Text result =
        sized ? read_sized(fd, static_cast<std::size_t>(status.st_size), allocator)
              : read_chunked(fd, allocator);
    ::close(fd); // a failed close loses nothing that was read
    return result;
}

int write_entire_file(const char* path, std::string_view text) {
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) return errno;
    int error = 0;
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that makes no progress would otherwise loop for ever.
            error = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    // Closing can report a delayed write error, but an earlier error is kept because it came
    // first.
    if (::close(fd) != 0 && error == 0) error = errno;
    return error;
}

} // namespace bench
