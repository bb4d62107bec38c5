/*
 * Maps errno numbers to fixed report texts, several sharing one, and leaves the rest to strerror.
 */
#include "reports/system_error.h"

#include <cerrno>
#include <cstring>

std::string system_error_text(int errno_value) {
  switch (errno_value) {
    case 0: return "Error 0";
    case ENOENT: return "No such file or directory";
    case EMFILE:
    case ENFILE: return "Too many open files";
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY: return "Permission denied";
    case EBADF: return "Bad file number";
    case ENOMEM: return "Not enough memory";
    case ERANGE: return "Result too large";
    // The returned string copies strerror's text, which a later call may overwrite.
    default: return std::strerror(errno_value);
  }
}
