/*
 * Passes a value through one 64 KiB block into an unnamed temporary file and back. The calls go
 * start(), append() as often as needed, rewind(), then next_piece() until it gives false. Writing
 * and reading share the block, so a piece lasts only until the next call that fills it. The file
 * is kept and emptied for the next value.
 */
#include "convert/files/spilled_value.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {

// A file with no name in the temporary folder; -1 when none can be made.
int unnamed_file() {
  const char* folder = std::getenv("TMPDIR");
  if (folder == nullptr || *folder == '\0') folder = "/tmp";
  int fd = ::open(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  // Reached where the folder's file system has no O_TMPFILE. The name is removed at once; the open
  // descriptor keeps the bytes alive.
  std::string name = std::string(folder) + "/dxf-value-XXXXXX";
  fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) ::unlink(name.c_str());
  return fd;
}

}  // namespace

SpilledValue::~SpilledValue() {
  if (fd_ >= 0) ::close(fd_);
}

bool SpilledValue::start() {
  used_ = 0;
  failed_ = false;
  if (block_ == nullptr) block_.reset(new (std::nothrow) char[BLOCK]);
  if (fd_ < 0) fd_ = unnamed_file();
  if (block_ == nullptr || fd_ < 0) return false;
  return ::ftruncate(fd_, 0) == 0 && ::lseek(fd_, 0, SEEK_SET) == 0;
}

bool SpilledValue::write_block() {
  std::size_t done = 0;
  while (done < used_) {
    const ssize_t n = ::write(fd_, block_.get() + done, used_ - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  // Reset only after the whole block is stored.
  used_ = 0;
  return true;
}

bool SpilledValue::append(const char* data, std::size_t size) {
  if (failed_) return false;
  while (size > 0) {
    // A full block is written only when more bytes come: 100 KiB added to an empty block writes 64
    // KiB and leaves 36 KiB pending.
    if (used_ == BLOCK && !write_block()) {
      failed_ = true;
      return false;
    }
    const std::size_t part = std::min(size, BLOCK - used_);
    std::memcpy(block_.get() + used_, data, part);
    used_ += part;
    data += part;
    size -= part;
  }
  return true;
}

bool SpilledValue::rewind() {
  // The last, partly filled block must reach the file before reading, which overwrites the block.
  if (failed_ || fd_ < 0 || !write_block() || ::lseek(fd_, 0, SEEK_SET) != 0) return false;
  return true;
}

bool SpilledValue::next_piece(const char*& data, std::size_t& size) {
  for (;;) {
    const ssize_t n = ::read(fd_, block_.get(), BLOCK);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data = block_.get();
    size = static_cast<std::size_t>(n);
    return true;
  }
}
