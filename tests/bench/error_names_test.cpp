/*
 * Walks a table of errno values and checks the text that bench::error_name gives for each, both
 * the descriptive names and the plain macro spellings.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string_view>

#include "bench/error_names.hpp"

namespace {

TEST(Error_Name, NamesTheKindOfFailure) {
    struct Case {
        int error_number;
        std::string_view name;
    };
    // EPERM and EACCES share one name, so a name cannot be turned back into its number. The last
    // four rows are numbers that name no Linux error: 41 is a gap inside the range, and EHWPOISON
    // + 1 lies just past its end.
    const Case cases[] = {
        {ENOENT, "Not_Exist"},
        {EPERM, "Permission_Denied"},
        {EACCES, "Permission_Denied"},
        {EEXIST, "Exist"},
        {EBADF, "Invalid_File"},
        {EPIPE, "Broken_Pipe"},
        {ETIMEDOUT, "Timeout"},
        {ENOMEM, "Out_Of_Memory"},
        {ENOSYS, "Unsupported"},
        {EISDIR, "EISDIR"},
        {ENOTDIR, "ENOTDIR"},
        {ENOSPC, "ENOSPC"},
        {EINTR, "EINTR"},
        {EAGAIN, "EAGAIN"},
        {ENAMETOOLONG, "ENAMETOOLONG"},
        {ELOOP, "ELOOP"},
        {EROFS, "EROFS"},
        {EMFILE, "EMFILE"},
        {EOPNOTSUPP, "EOPNOTSUPP"},
        {EDQUOT, "EDQUOT"},
        {EHWPOISON, "EHWPOISON"},
        {41, "Unknown_Error"},
        {0, "Unknown_Error"},
        {-1, "Unknown_Error"},
        {EHWPOISON + 1, "Unknown_Error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error_number);
        EXPECT_EQ(bench::error_name(c.error_number), c.name);
    }
}

} // namespace
