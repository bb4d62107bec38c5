/*
 * Feeds readers from a file, a caller's function or memory through one buffer, or from a view of
 * bytes already in place. base_ marks the byte at input offset window_start_, and whatever moves
 * the window adjusts both, so that consumed() stays right. refill() replaces a used-up window,
 * extend() keeps its unread bytes and seek_to() repositions; an end or failure, once met, stops
 * further reads until seek_to() or view() clears it.
 */
#include "convert/files/input_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>


// The buffer is zeroed, so that a word loaded across the stop mark never reads an unset byte.
InputFile::InputFile(std::size_t capacity)
    : buffer_(new (std::nothrow) char[capacity + WINDOW_PADDING]()), capacity_(capacity) {
  base_ = cursor_ = limit_ = buffer_.get();
}

InputFile::InputFile(const LongValueSettings& settings) : InputFile(settings.input_bytes) {
  // The leading :: is needed because the member of the same name hides the free function.
  held_bytes_ = ::held_value_bytes(settings);
}

InputFile::~InputFile() { close(); }

bool InputFile::open(const char* name) {
  int fd = ::open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    record_system_error(*failures_, errno);
    return false;
  }
  struct stat st {};
  // A directory can be opened read-only and would fail only when read, so it is turned away here.
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    record_system_error(*failures_, EISDIR);
    return false;
  }
  close();
  source_.fd = fd;
  owns_fd_ = true;
  return true;
}

void InputFile::use_descriptor(int fd) {
  // Closing comes first, while owns_fd_ still speaks of the old descriptor; otherwise an owned one
  // would be left open.
  close();
  source_.fd = fd;
  owns_fd_ = false;
}

void InputFile::use_function(PullFunction pull, void* context) {
  close();
  source_ = InputSource{.pull = pull, .pull_context = context};
}

void InputFile::use_memory(const char* bytes, std::size_t size,
                           void (*progress)(void* context, std::size_t taken, std::size_t size),
                           void* progress_context) {
  close();
  source_ = InputSource{.bytes = bytes, .size = size, .progress = progress, .progress_context = progress_context};
}

void InputFile::close() {
  if (source_.fd >= 0 && owns_fd_) ::close(source_.fd);
  source_ = InputSource{};
}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
  // Everything is swapped, so the cursors still point into the buffer they travel with, and
  // `other` later closes and frees what this input had.
  std::swap(failures_, other.failures_);
  std::swap(source_, other.source_);
  std::swap(owns_fd_, other.owns_fd_);
  std::swap(buffer_, other.buffer_);
  std::swap(capacity_, other.capacity_);
  std::swap(held_bytes_, other.held_bytes_);
  std::swap(base_, other.base_);
  std::swap(cursor_, other.cursor_);
  std::swap(limit_, other.limit_);
  std::swap(window_start_, other.window_start_);
  std::swap(at_end_, other.at_end_);
  std::swap(failed_, other.failed_);
  std::swap(viewing_, other.viewing_);
  std::swap(view_end_, other.view_end_);
  std::swap(view_failure_, other.view_failure_);
  return *this;
}

void InputFile::view(char* data, std::size_t size, std::int64_t offset, ViewEnd end, int failure) {
  viewing_ = true;
  base_ = cursor_ = data;
  limit_ = data + size;
  window_start_ = offset;
  view_end_ = end;
  view_failure_ = failure;
  at_end_ = failed_ = false;
}

bool InputFile::seek_to(std::int64_t offset) {
  at_end_ = failed_ = false;
  const std::int64_t window_size = limit_ - base_;
  // The window's end counts as inside: the cursor then equals the limit and the next refill()
  // reads on from there.
  if (offset >= window_start_ && offset - window_start_ <= window_size) {
    cursor_ = base_ + (offset - window_start_);
    return true;
  }
  if (viewing_) return false;
  // The source stands after the window's last byte, wherever the input began in its file.
  if (!move_source(source_, offset - (window_start_ + window_size))) {
    record_system_error(*failures_, errno);
    failed_ = true;
    return false;
  }
  // The emptied window begins at the new offset, so consumed() is right before anything is read.
  window_start_ = offset;
  base_ = cursor_ = limit_ = buffer_.get();
  return true;
}

bool InputFile::refill() {
  if (at_end_ || failed_) return false;
  // With ViewEnd::More neither flag is set, which is how a caller tells a part's end from the
  // input's.
  if (viewing_) {
    if (view_end_ == ViewEnd::End) at_end_ = true;
    if (view_end_ == ViewEnd::Failure) {
      record_system_error(*failures_, view_failure_);
      failed_ = true;
    }
    return false;
  }
  // Counts the whole old window as taken, which is why it must be used up.
  window_start_ += limit_ - buffer_.get();
  cursor_ = limit_ = buffer_.get();
  return read_behind_window();
}

bool InputFile::read_behind_window() {
  const std::ptrdiff_t n = read_source(source_, limit_, static_cast<std::size_t>(buffer_.get() + capacity_ - limit_));
  if (n > 0) {
    limit_ += n;
    return true;
  }
  if (n == 0) {
    at_end_ = true;
    return false;
  }
  record_system_error(*failures_, errno);
  failed_ = true;
  return false;
}

bool InputFile::extend() {
  if (at_end_ || failed_ || viewing_) return false;
  char* const end = buffer_.get() + capacity_;
  // Room must be made whenever the window reaches the buffer's end, since a read of zero bytes
  // would look like the end of the input.
  if (limit_ == end && cursor_ == buffer_.get()) {
    // The window fills the buffer: a larger one keeps every byte of it.
    const std::size_t grown = 2 * capacity_;
    std::unique_ptr<char[]> larger(new (std::nothrow) char[grown + WINDOW_PADDING]());
    if (larger == nullptr) return false;
    std::memcpy(larger.get(), buffer_.get(), capacity_);
    buffer_ = std::move(larger);
    capacity_ = grown;
    base_ = cursor_ = buffer_.get();
    limit_ = cursor_ + grown / 2;
  } else if (limit_ == end) {
    const std::size_t kept = static_cast<std::size_t>(limit_ - cursor_);
    // With 30 of 100 bytes taken, the start moves on by 30 and the 70 unread bytes move to the
    // front, so consumed() does not change.
    window_start_ += cursor_ - buffer_.get();
    std::memmove(buffer_.get(), cursor_, kept);
    base_ = cursor_ = buffer_.get();
    limit_ = cursor_ + kept;
  }
  return read_behind_window();
}
