/*
 * Reads a file through one fixed buffer, in which cursor_ to limit_ are the bytes not yet
 * consumed. refill() replaces the whole window, while extend() keeps the unconsumed bytes and
 * reads more behind them. Both add the bytes dropped from the front to window_start_, and both
 * return false at once while at_end_ or failed_ is set.
 */
#include "convert/input_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#include "frontend/system_error.h"

// The buffer is zeroed, so that a word loaded across the stop mark never reads an unset byte.
InputFile::InputFile(std::size_t capacity)
    : buffer_(new (std::nothrow) char[capacity + WINDOW_PADDING]()), capacity_(capacity) {
  cursor_ = limit_ = buffer_.get();
}

InputFile::~InputFile() { close(); }

bool InputFile::open(const char* name) {
  int fd = ::open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    record_system_error(errno);
    return false;
  }
  struct stat st {};
  // A directory can be opened read-only, and only read() would fail, so it is refused here.
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    record_system_error(EISDIR);
    return false;
  }
  fd_ = fd;
  return true;
}

void InputFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool InputFile::refill() {
  if (at_end_ || failed_) return false;
  window_start_ += limit_ - buffer_.get();
  cursor_ = limit_ = buffer_.get();
  for (;;) {
    ssize_t n = ::read(fd_, buffer_.get(), capacity_);
    if (n > 0) {
      limit_ = buffer_.get() + n;
      return true;
    }
    if (n == 0) {
      at_end_ = true;
      return false;
    }
    if (errno == EINTR) continue;
    record_system_error(errno);
    failed_ = true;
    return false;
  }
}

bool InputFile::extend() {
  if (at_end_ || failed_) return false;
  char* const end = buffer_.get() + capacity_;
  if (limit_ == end) {
    // A full buffer with nothing consumed gives false with neither at_end_ nor failed_ set.
    if (cursor_ == buffer_.get()) return false;
    const std::size_t kept = static_cast<std::size_t>(limit_ - cursor_);
    window_start_ += cursor_ - buffer_.get();
    // With capacity 8 and cursor_ at 3, five bytes move down, the ranges overlapping, and pointers
    // into the window go stale.
    std::memmove(buffer_.get(), cursor_, kept);
    cursor_ = buffer_.get();
    limit_ = cursor_ + kept;
  }
  for (;;) {
    ssize_t n = ::read(fd_, limit_, static_cast<std::size_t>(end - limit_));
    if (n > 0) {
      limit_ += n;
      return true;
    }
    if (n == 0) {
      at_end_ = true;
      return false;
    }
    if (errno == EINTR) continue;
    record_system_error(errno);
    failed_ = true;
    return false;
  }
}
