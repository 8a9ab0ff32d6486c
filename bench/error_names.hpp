// The names the driver prints for a failed system call or allocation.
#pragma once

#include <string_view>

namespace bench {

/// The name of the failure kind for a Linux error number: the driver's own
/// names for the common kinds ("Not_Exist", "Permission_Denied", ...), the
/// symbolic errno name ("EISDIR", "ENOSPC", ...) for every other number, and
/// "Unknown_Error" for a number Linux does not define.
std::string_view error_name(int error_number);

} // namespace bench
