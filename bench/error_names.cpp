/*
 * Turns an errno value into the word that ends an error line. A switch handles the numbers that
 * have a descriptive name, and the rest go to a linear search of a table of symbolic names. Both
 * return views of string literals, so a lookup allocates nothing and still works when memory has
 * run out.
 */
#include "bench/error_names.hpp"

#include <cerrno>

namespace bench {

namespace {

// One table row. The search returns the first row whose number matches, so row order matters only
// if two rows share a number. Aliases do share one on Linux: EWOULDBLOCK equals EAGAIN and is
// printed as "EAGAIN".
struct Errno_Name {
    // Positive, as errno holds it; a negated number would match no row.
    int number;
    std::string_view name;
};

// Every Linux error number under its symbolic name.
// clang-format off
constexpr Errno_Name ERRNO_NAMES[] = {
    {EPERM, "EPERM"}, {ENOENT, "ENOENT"}, {ESRCH, "ESRCH"}, {EINTR, "EINTR"}, {EIO, "EIO"},
    {ENXIO, "ENXIO"}, {E2BIG, "E2BIG"}, {ENOEXEC, "ENOEXEC"}, {EBADF, "EBADF"}, {ECHILD, "ECHILD"},
    {EAGAIN, "EAGAIN"}, {ENOMEM, "ENOMEM"}, {EACCES, "EACCES"}, {EFAULT, "EFAULT"},
    {ENOTBLK, "ENOTBLK"}, {EBUSY, "EBUSY"}, {EEXIST, "EEXIST"}, {EXDEV, "EXDEV"},
    {ENODEV, "ENODEV"}, {ENOTDIR, "ENOTDIR"}, {EISDIR, "EISDIR"}, {EINVAL, "EINVAL"},
    {ENFILE, "ENFILE"}, {EMFILE, "EMFILE"}, {ENOTTY, "ENOTTY"}, {ETXTBSY, "ETXTBSY"},
    {EFBIG, "EFBIG"}, {ENOSPC, "ENOSPC"}, {ESPIPE, "ESPIPE"}, {EROFS, "EROFS"}, {EMLINK, "EMLINK"},
    {EPIPE, "EPIPE"}, {EDOM, "EDOM"}, {ERANGE, "ERANGE"}, {EDEADLK, "EDEADLK"},
    {ENAMETOOLONG, "ENAMETOOLONG"}, {ENOLCK, "ENOLCK"}, {ENOSYS, "ENOSYS"},
    {ENOTEMPTY, "ENOTEMPTY"}, {ELOOP, "ELOOP"}, {ENOMSG, "ENOMSG"}, {EIDRM, "EIDRM"},
    {ECHRNG, "ECHRNG"}, {EL2NSYNC, "EL2NSYNC"}, {EL3HLT, "EL3HLT"}, {EL3RST, "EL3RST"},
    {ELNRNG, "ELNRNG"}, {EUNATCH, "EUNATCH"}, {ENOCSI, "ENOCSI"}, {EL2HLT, "EL2HLT"},
    {EBADE, "EBADE"}, {EBADR, "EBADR"}, {EXFULL, "EXFULL"}, {ENOANO, "ENOANO"},
    {EBADRQC, "EBADRQC"}, {EBADSLT, "EBADSLT"}, {EBFONT, "EBFONT"}, {ENOSTR, "ENOSTR"},
    {ENODATA, "ENODATA"}, {ETIME, "ETIME"}, {ENOSR, "ENOSR"}, {ENONET, "ENONET"},
    {ENOPKG, "ENOPKG"}, {EREMOTE, "EREMOTE"}, {ENOLINK, "ENOLINK"}, {EADV, "EADV"},
    {ESRMNT, "ESRMNT"}, {ECOMM, "ECOMM"}, {EPROTO, "EPROTO"}, {EMULTIHOP, "EMULTIHOP"},
    {EDOTDOT, "EDOTDOT"}, {EBADMSG, "EBADMSG"}, {EOVERFLOW, "EOVERFLOW"}, {ENOTUNIQ, "ENOTUNIQ"},
    {EBADFD, "EBADFD"}, {EREMCHG, "EREMCHG"}, {ELIBACC, "ELIBACC"}, {ELIBBAD, "ELIBBAD"},
    {ELIBSCN, "ELIBSCN"}, {ELIBMAX, "ELIBMAX"}, {ELIBEXEC, "ELIBEXEC"}, {EILSEQ, "EILSEQ"},
    {ERESTART, "ERESTART"}, {ESTRPIPE, "ESTRPIPE"}, {EUSERS, "EUSERS"}, {ENOTSOCK, "ENOTSOCK"},
    {EDESTADDRREQ, "EDESTADDRREQ"}, {EMSGSIZE, "EMSGSIZE"}, {EPROTOTYPE, "EPROTOTYPE"},
    {ENOPROTOOPT, "ENOPROTOOPT"}, {EPROTONOSUPPORT, "EPROTONOSUPPORT"},
    {ESOCKTNOSUPPORT, "ESOCKTNOSUPPORT"}, {EOPNOTSUPP, "EOPNOTSUPP"},
    {EPFNOSUPPORT, "EPFNOSUPPORT"}, {EAFNOSUPPORT, "EAFNOSUPPORT"}, {EADDRINUSE, "EADDRINUSE"},
    {EADDRNOTAVAIL, "EADDRNOTAVAIL"}, {ENETDOWN, "ENETDOWN"}, {ENETUNREACH, "ENETUNREACH"},
    {ENETRESET, "ENETRESET"}, {ECONNABORTED, "ECONNABORTED"}, {ECONNRESET, "ECONNRESET"},
    {ENOBUFS, "ENOBUFS"}, {EISCONN, "EISCONN"}, {ENOTCONN, "ENOTCONN"}, {ESHUTDOWN, "ESHUTDOWN"},
    {ETOOMANYREFS, "ETOOMANYREFS"}, {ETIMEDOUT, "ETIMEDOUT"}, {ECONNREFUSED, "ECONNREFUSED"},
    {EHOSTDOWN, "EHOSTDOWN"}, {EHOSTUNREACH, "EHOSTUNREACH"}, {EALREADY, "EALREADY"},
    {EINPROGRESS, "EINPROGRESS"}, {ESTALE, "ESTALE"}, {EUCLEAN, "EUCLEAN"}, {ENOTNAM, "ENOTNAM"},
    {ENAVAIL, "ENAVAIL"}, {EISNAM, "EISNAM"}, {EREMOTEIO, "EREMOTEIO"}, {EDQUOT, "EDQUOT"},
    {ENOMEDIUM, "ENOMEDIUM"}, {EMEDIUMTYPE, "EMEDIUMTYPE"}, {ECANCELED, "ECANCELED"},
    {ENOKEY, "ENOKEY"}, {EKEYEXPIRED, "EKEYEXPIRED"}, {EKEYREVOKED, "EKEYREVOKED"},
    {EKEYREJECTED, "EKEYREJECTED"}, {EOWNERDEAD, "EOWNERDEAD"},
    {ENOTRECOVERABLE, "ENOTRECOVERABLE"}, {ERFKILL, "ERFKILL"}, {EHWPOISON, "EHWPOISON"},
};
// clang-format on

} // namespace

// The switch wins over the table: ENOENT gives "Not_Exist" although it also has a row, while
// EISDIR matches no case and gives "EISDIR". Changing the row of a number handled by the switch
// therefore has no effect on what is printed.
std::string_view error_name(int error_number) {
    switch (error_number) {
    case ENOENT:
        return "Not_Exist";
    // Both numbers give one name, so the printed line does not tell them apart.
    case EPERM:
    case EACCES:
        return "Permission_Denied";
    case EEXIST:
        return "Exist";
    case EBADF:
        return "Invalid_File";
    // A write to a pipe without readers returns this only if SIGPIPE is ignored, blocked or
    // handled; by default the signal ends the process first.
    case EPIPE:
        return "Broken_Pipe";
    case ETIMEDOUT:
        return "Timeout";
    // Also used without a failed system call: the file reader returns ENOMEM when its allocator
    // throws, and run passes it after catching std::bad_alloc.
    case ENOMEM:
        return "Out_Of_Memory";
    case ENOSYS:
        return "Unsupported";
    default:
        break;
    }
    // The driver looks up a name only when it is about to end the process, so a linear scan is
    // fast enough.
    for (const Errno_Name& entry : ERRNO_NAMES)
        if (entry.number == error_number) return entry.name;
    // Reached by numbers found in neither place, including 0 and negative ones, so the result is
    // never empty.
    return "Unknown_Error";
}

} // namespace bench
