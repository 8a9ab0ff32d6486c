// Whole-file reading and writing with plain system calls.
#pragma once

#include <string_view>

#include "mustache/context.hpp"

namespace bench {

struct File_Text {
    std::string_view text;
    int error = 0; ///< 0, or the errno of the failed step (ENOMEM when memory ran out)
};

/// Reads the whole file at the NUL-terminated `path` into memory from
/// `allocator`. A regular file of known size is read into one exact buffer;
/// anything else in 1024-byte chunks until end of file (or a broken pipe).
/// On failure the text is empty.
File_Text read_entire_file(const char* path, mustache::Allocator allocator);

/// Creates or truncates the file at the NUL-terminated `path` (0644 when
/// new) and writes `text` whole. Returns 0, or the errno of the first step
/// that failed: open, then write, then close.
int write_entire_file(const char* path, std::string_view text);

} // namespace bench
