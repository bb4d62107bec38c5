#include "convert/files/output_file.h"

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "frontend/fatal_report.h"
#include "frontend/system_error.h"

namespace {

// The open outputs of each thread; a report writes out the calling thread's.
thread_local OutputFile* live_outputs = nullptr;

// Items are at least one byte long, so a quarter of the buffer's bytes is enough item starts
// for the usual groups; a buffer full of one-byte items is written out early instead.
std::size_t item_capacity_for(std::size_t capacity) { return capacity / 4 + 1; }

}  // namespace

OutputFile::OutputFile(const WriteFailureReport& report, std::size_t capacity)
    : report_(report),
      buffer_(new (std::nothrow) char[capacity]),
      capacity_(capacity),
      items_(new (std::nothrow) std::uint32_t[item_capacity_for(capacity)]),
      item_capacity_(item_capacity_for(capacity)) {
  set_pending_output_flush(flush_live_outputs);
}

OutputFile::~OutputFile() {
  unlink();
  if (fd_ >= 0) ::close(fd_);
}

bool OutputFile::open_truncate(const char* name) {
  int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    record_system_error(errno);
    return false;
  }
  fd_ = fd;
  stored_ = 0;
  struct stat st {};
  positional_ = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  link();
  return true;
}

bool OutputFile::open_append(const char* name) {
  int fd = ::open(name, O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) {
    record_system_error(errno);
    return false;
  }
  off_t end = ::lseek(fd, 0, SEEK_END);
  fd_ = fd;
  stored_ = end > 0 ? end : 0;
  link();
  return true;
}

void OutputFile::append_slow(const char* data, std::size_t size) {
  while (size > 0) {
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
  std::size_t high = item_count_;
  while (low < high) {
    std::size_t mid = (low + high) / 2;
    if ((items_[mid] >> 2) <= offset) low = mid + 1;
    else high = mid;
  }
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
}

std::size_t OutputFile::store(const char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::write(fd_, data + done, size - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      stored_ += n;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) record_system_error(errno);
    break;
  }
  return done;
}

std::size_t OutputFile::write_at(const char* data, std::size_t size, std::int64_t offset) const {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pwrite(fd_, data + done, size - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    break;
  }
  return done;
}

void OutputFile::continue_at(std::int64_t position, bool cut) {
  stored_ = position;
  if ((cut && ::ftruncate(fd_, static_cast<off_t>(position)) != 0) ||
      ::lseek(fd_, static_cast<off_t>(position), SEEK_SET) < 0) {
    record_system_error(errno);
    report_failure(OutputItem::Value);
  }
}

void OutputFile::write_through(const char* data, std::size_t size, ItemLookup item_at, const void* context) {
  flush();
  const std::size_t done = store(data, size);
  if (done < size) report_failure(item_at(context, done));
}

void OutputFile::flush() {
  if (sink_ != nullptr) {
    const std::size_t at = sink_->size() - sink_start_;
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

void OutputFile::report_failure(OutputItem kind) {
  // Nothing pending survives the report: the bytes after the failed one never reached the file.
  used_ = 0;
  item_count_ = 0;
  if (kind == OutputItem::Header) fatal_error(report_.header_message, report_.header_code);
  ErrorPosition = -stored_;
  fatal_error(report_.message, kind == OutputItem::Code ? report_.code_code : report_.value_code);
}

void OutputFile::close() {
  flush();
  unlink();
  int fd = std::exchange(fd_, -1);
  if (fd >= 0 && ::close(fd) != 0 && errno != EINTR) {
    record_system_error(errno);
    ErrorPosition = -stored_;
    fatal_error(report_.message, report_.value_code);
  }
}

void OutputFile::link() {
  unlink();
  next_live_ = live_outputs;
  if (live_outputs != nullptr) live_outputs->prev_live_ = this;
  live_outputs = this;
}

void OutputFile::unlink() {
  if (prev_live_ != nullptr) prev_live_->next_live_ = next_live_;
  else if (live_outputs == this) live_outputs = next_live_;
  if (next_live_ != nullptr) next_live_->prev_live_ = prev_live_;
  next_live_ = prev_live_ = nullptr;
}

void flush_live_outputs() {
  for (OutputFile* out = live_outputs; out != nullptr; out = out->next_live_) out->flush();
}
