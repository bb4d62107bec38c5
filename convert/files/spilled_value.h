#pragma once
// The bytes of a value too long to hold, from an input that cannot be read again (a pipe): kept
// in a temporary file of their own, which has no name and is gone once closed, and read back in
// order. Memory stays one block whatever the value's length.

#include <cstddef>
#include <memory>

class SpilledValue {
 public:
  SpilledValue() = default;
  ~SpilledValue();
  SpilledValue(const SpilledValue&) = delete;
  SpilledValue& operator=(const SpilledValue&) = delete;

  // Starts a new value, dropping the last one's bytes; false when there is no file for it (no
  // temporary folder that takes one), and the value must be held after all.
  bool start();
  // Adds bytes to the value (after start()); false when the file cannot be written (no room),
  // which leaves the value unusable until the next start().
  bool append(const char* data, std::size_t size);
  // Goes back to the value's first byte for next_piece(); false when that fails.
  bool rewind();
  // The next bytes of the value, in the block; false at its end or when a read fails.
  bool next_piece(const char*& data, std::size_t& size);

 private:
  bool write_block();

  static constexpr std::size_t BLOCK = 64 * 1024;
  int fd_ = -1;
  std::unique_ptr<char[]> block_;
  std::size_t used_ = 0;  // bytes in the block not yet in the file
  bool failed_ = false;
};
