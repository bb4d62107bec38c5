/*
 * Bytes gather in a buffer beside a list of where each item begins, and flush() moves them to a
 * descriptor, a push function or a string sink. When a write stores nothing, the item starts tell
 * which item holds the first missing byte, and that picks the report's code. Each way of opening
 * attaches the output to the failure record, and close() or abandon() detaches it. Positions are
 * the bytes already out plus those still pending.
 */
#include "convert/files/output_file.h"

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/uio.h>
#include <unistd.h>
#include <algorithm>
#include <utility>

#include "reports/fatal_report.h"

namespace {

// Items are at least one byte long, so a quarter of the buffer's bytes is enough item starts
// for the usual groups; a buffer full of one-byte items is written out early instead.
std::size_t item_capacity_for(std::size_t capacity) { return capacity / 4 + 1; }

}  // namespace

// The two functions handed to the base let the output be flushed or abandoned through a plain
// PendingOutput. Both buffers are allocated without throwing, so a shortage of memory leaves a
// null pointer for allocated() to find.
OutputFile::OutputFile(FailureRecord& failures, const WriteFailureReport& report, std::size_t capacity)
    : PendingOutput([](PendingOutput& out) { static_cast<OutputFile&>(out).flush(); },
                    [](PendingOutput& out) { static_cast<OutputFile&>(out).abandon(); }),
      failures_(failures),
      report_(report),
      buffer_(new (std::nothrow) char[capacity]),
      capacity_(capacity),
      items_(new (std::nothrow) std::uint32_t[item_capacity_for(capacity)]),
      item_capacity_(item_capacity_for(capacity)) {}

OutputFile::~OutputFile() {
  failures_.detach(*this);
  release_descriptor();
}

void OutputFile::release_descriptor() {
  push_ = nullptr;
  const int fd = std::exchange(fd_, -1);
  if (fd >= 0 && owns_fd_) ::close(fd);
}

bool OutputFile::open_truncate(const char* name) {
  int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    record_system_error(failures_, errno);
    return false;
  }
  // The old descriptor is released only once the new one is open, so a failed open leaves the
  // output as it was.
  release_descriptor();
  fd_ = fd;
  owns_fd_ = true;
  stored_ = 0;
  failures_.attach(*this);
  return true;
}

bool OutputFile::open_append(const char* name) {
  int fd = ::open(name, O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) {
    record_system_error(failures_, errno);
    return false;
  }
  off_t end = ::lseek(fd, 0, SEEK_END);
  release_descriptor();
  fd_ = fd;
  owns_fd_ = true;
  stored_ = end > 0 ? end : 0;
  failures_.attach(*this);
  return true;
}

void OutputFile::use_descriptor(int fd) {
  release_descriptor();
  fd_ = fd;
  owns_fd_ = false;
  stored_ = 0;
  failures_.attach(*this);
}

void OutputFile::use_function(PushFunction push, void* context) {
  release_descriptor();
  push_ = push;
  push_context_ = context;
  stored_ = 0;
  failures_.attach(*this);
}

void OutputFile::append_slow(const char* data, std::size_t size) {
  while (size > 0) {
    // Flushing waits until room is needed: with 2 bytes free and 5 to add, 2 fill the buffer, it
    // is flushed, and 3 stay pending.
    if (used_ == capacity_) flush();
    std::size_t part = std::min(size, capacity_ - used_);
    std::memcpy(buffer_.get() + used_, data, part);
    used_ += part;
    data += part;
    size -= part;
  }
}

OutputItem OutputFile::item_at(std::size_t offset) const {
  // The last item that starts at or before `offset`; item starts ascend.
  std::size_t low = 0;
  // With starts 0, 4 and 9 and offset 6, the search ends at low = 2, so the item starting at 4 is
  // taken.
  std::size_t high = item_count_;
  while (low < high) {
    std::size_t mid = (low + high) / 2;
    if ((items_[mid] >> 2) <= offset) low = mid + 1;
    else high = mid;
  }
  // No item starts by here, so the byte belongs to the item that was under way when the buffer was
  // last emptied.
  if (low == 0) return carried_kind_;
  return static_cast<OutputItem>(items_[low - 1] & 3);
}

std::size_t OutputFile::next_item_start(std::size_t offset) const {
  for (std::size_t i = 0; i < item_count_; ++i) {
    if ((items_[i] >> 2) > offset) return items_[i] >> 2;
  }
  return used_;
}

void OutputFile::collect_into(std::string* sink, std::size_t watched) {
  sink_ = sink;
  sink_start_ = sink->size();
  watched_ = watched;
  watched_kind_ = OutputItem::Header;
  used_ = 0;
  item_count_ = 0;
  carried_kind_ = OutputItem::Header;
  failures_.attach(*this);
}

std::size_t OutputFile::store(const char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const std::ptrdiff_t n = push_ != nullptr ? push_(push_context_, data + done, size - done)
                                              : ::write(fd_, data + done, size - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      stored_ += n;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) record_system_error(failures_, errno);
    break;
  }
  return done;
}

void OutputFile::write_through(const Piece* pieces, std::size_t count, const PieceCalls& calls) {
  flush();
  std::size_t reached = 0;  // pieces the caller was told of
  if (sink_ != nullptr) {
    for (; reached < count; ++reached) {
      calls.reached(calls.context, reached);
      sink_->append(pieces[reached].data, pieces[reached].size);
    }
    return;
  }
  // A run of pieces goes in one call: the kernel's cost of a buffered write falls with its
  // size, and the pieces are of the sizes the caller's work comes in, not of the file's pages.
  constexpr std::size_t MOST_AT_ONCE = 16;
  std::size_t piece = 0;  // the first not wholly stored
  std::size_t done = 0;   // its bytes stored
  for (;;) {
    // This also steps over empty pieces, so the first part given to writev() has bytes in it and a
    // result of 0 means that nothing was stored.
    while (piece < count && done == pieces[piece].size) {
      ++piece;
      done = 0;
    }
    if (piece == count) break;
    iovec parts[MOST_AT_ONCE];
    int used = 0;
    for (std::size_t i = piece; i < count && used < static_cast<int>(MOST_AT_ONCE); ++i) {
      const std::size_t skip = i == piece ? done : 0;
      parts[used++] = iovec{const_cast<char*>(pieces[i].data + skip), pieces[i].size - skip};
    }
    const ssize_t n = ::writev(fd_, parts, used);
    if (n > 0) {
      stored_ += n;
      // A short write may end inside a piece: with pieces of 10 and 20 bytes and 15 stored,
      // `piece` becomes 1 and `done` 5, and the next call starts there.
      for (std::size_t left = static_cast<std::size_t>(n); left > 0;) {
        const std::size_t part = std::min(left, pieces[piece].size - done);
        done += part;
        left -= part;
        if (done == pieces[piece].size && left > 0) {
          ++piece;
          done = 0;
        }
      }
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    const int error = n < 0 ? errno : 0;
    // The failing piece is included, so the caller has recorded what belongs to it before the
    // report, which does not return.
    for (; reached <= piece; ++reached) calls.reached(calls.context, reached);
    record_system_error(failures_, error);
    report_failure(calls.item_at(calls.context, piece, done));
  }
  for (; reached < count; ++reached) calls.reached(calls.context, reached);
}

void OutputFile::flush() {
  if (sink_ != nullptr) {
    const std::size_t at = sink_->size() - sink_start_;
    // The first test keeps the unsigned subtraction from wrapping. With 100 bytes collected, 30
    // pending and byte 110 watched, the kind of the item at buffer offset 10 is kept.
    if (watched_ >= at && watched_ - at < used_) watched_kind_ = item_at(watched_ - at);
    sink_->append(buffer_.get(), used_);
    if (item_count_ > 0) carried_kind_ = static_cast<OutputItem>(items_[item_count_ - 1] & 3);
    used_ = 0;
    item_count_ = 0;
    return;
  }
  std::size_t done = 0;
  while (done < used_) {
    done += store(buffer_.get() + done, used_ - done);
    if (done == used_) break;
    OutputItem kind = item_at(done);
    if (kind == OutputItem::Header && report_.header_code == 0) {
      // An unreported header: what did not reach the file is dropped, the next item is tried.
      done = next_item_start(done);
      continue;
    }
    report_failure(kind);
  }
  if (item_count_ > 0) carried_kind_ = static_cast<OutputItem>(items_[item_count_ - 1] & 3);
  used_ = 0;
  item_count_ = 0;
}

void OutputFile::rewrite(std::int64_t at, const char* data, std::size_t size) {
  // The position of the first byte still in the buffer. With the end at 100 and 30 bytes pending
  // it is 70, so 10 bytes at 65 are split: 5 go to the file or sink and 5 to the start of the
  // buffer.
  const std::int64_t out = end_position() - static_cast<std::int64_t>(used_);
  while (size > 0 && at < out) {
    const std::size_t part = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(size), out - at));
    if (sink_ != nullptr) {
      sink_->replace(sink_start_ + static_cast<std::size_t>(at), part, data, part);
    } else {
      rewrite_stored(at, data, part);
    }
    at += static_cast<std::int64_t>(part);
    data += part;
    size -= part;
  }
  if (size > 0) std::memcpy(buffer_.get() + (at - out), data, size);
}

void OutputFile::rewrite_stored(std::int64_t at, const char* data, std::size_t size) {
  // An output opened for appending writes at its end whatever the offset asked, so appending
  // is set aside for the rewrite.
  const int flags = ::fcntl(fd_, F_GETFL);
  const bool appending = flags >= 0 && (flags & O_APPEND) != 0;
  if (appending) ::fcntl(fd_, F_SETFL, flags & ~O_APPEND);
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::pwrite(fd_, data + done, size - done, static_cast<off_t>(at) + static_cast<off_t>(done));
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) record_system_error(failures_, errno);
    break;
  }
  // Appending is restored before the report below, which does not come back here. The flag belongs
  // to the open file, so descriptors duplicated from this one see it too.
  if (appending) ::fcntl(fd_, F_SETFL, flags);
  if (done < size) {
    failures_.position = -(at + static_cast<std::int64_t>(done));
    fatal_error(failures_, report_.message, report_.value_code);
  }
}

void OutputFile::report_failure(OutputItem kind) {
  // Nothing pending survives the report: the bytes after the failed one never reached the file.
  used_ = 0;
  item_count_ = 0;
  if (kind == OutputItem::Header) fatal_error(failures_, report_.header_message, report_.header_code);
  failures_.position = -stored_;
  fatal_error(failures_, report_.message, kind == OutputItem::Code ? report_.code_code : report_.value_code);
}

void OutputFile::close() {
  flush();
  failures_.detach(*this);
  push_ = nullptr;
  // The descriptor is given up before the close is tried, so the destructor cannot close the same
  // number again after another file has been given it. An interrupted close is not counted as a
  // failure.
  const int fd = std::exchange(fd_, -1);
  if (fd >= 0 && owns_fd_ && ::close(fd) != 0 && errno != EINTR) {
    record_system_error(failures_, errno);
    failures_.position = -stored_;
    fatal_error(failures_, report_.message, report_.value_code);
  }
  sink_ = nullptr;
}

void OutputFile::abandon() {
  used_ = 0;
  item_count_ = 0;
  failures_.detach(*this);
  release_descriptor();
  sink_ = nullptr;
}
