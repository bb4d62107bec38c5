/*
 * Input from memory, from a pull function or from a descriptor is read, measured and moved through
 * one InputSource. Memory is tried first, then the pull function, and the descriptor serves when
 * neither is set. The place reached is kept in `taken` for memory and in the kernel's file offset
 * for a descriptor.
 */
#include "convert/files/input_source.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

std::ptrdiff_t read_source(InputSource& source, char* into, std::size_t room) {
  if (source.in_memory()) {
    // This cannot wrap, since reading and move_source() both keep `taken` at or below `size`; at
    // the end the part is 0.
    const std::size_t part = std::min(room, source.size - source.taken);
    std::memcpy(into, source.bytes + source.taken, part);
    source.taken += part;
    if (source.progress != nullptr) source.progress(source.progress_context, source.taken, source.size);
    return static_cast<std::ptrdiff_t>(part);
  }
  if (source.pull != nullptr) return source.pull(source.pull_context, into, room);
  for (;;) {
    const ssize_t n = ::read(source.fd, into, room);
    if (n >= 0 || errno != EINTR) return n;
  }
}

std::int64_t source_length(const InputSource& source) {
  if (source.in_memory()) return static_cast<std::int64_t>(source.size);
  if (source.pull != nullptr) return -1;
  struct stat st {};
  if (source.fd < 0 || ::fstat(source.fd, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return st.st_size;
}

bool move_source(InputSource& source, std::int64_t delta) {
  if (source.in_memory()) {
    // With 10 bytes taken, -4 gives 6, while -11 gives -1 and is refused with `taken` unchanged.
    const std::int64_t at = static_cast<std::int64_t>(source.taken) + delta;
    if (at < 0 || at > static_cast<std::int64_t>(source.size)) {
      errno = EINVAL;
      return false;
    }
    source.taken = static_cast<std::size_t>(at);
    return true;
  }
  if (source.pull != nullptr) {
    errno = ESPIPE;  // what was handed over is gone, as a pipe's bytes are
    return false;
  }
  return ::lseek(source.fd, static_cast<off_t>(delta), SEEK_CUR) >= 0;
}
