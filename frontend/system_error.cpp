#include "frontend/system_error.h"

#include <cerrno>
#include <cstring>

namespace {
// Each thread keeps its own: a worker of a parallel conversion records conditions that only
// count once the writing thread reaches its part of the drawing.
thread_local int last_recorded = 0;
}

void record_system_error(int errno_value) {
  if (errno_value != 0) last_recorded = errno_value;
}

int recorded_system_error() { return last_recorded; }

void reset_recorded_system_error() { last_recorded = 0; }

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
    default: return std::strerror(errno_value);
  }
}
