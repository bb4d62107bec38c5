#pragma once
// Buffered reading of an input file, or of bytes in memory, counting the bytes the reader has
// taken.
//
// The reader takes bytes from the window [cursor(), limit()); when it is used up, refill()
// reads the next block. The byte at limit() is writable and belongs to the window, so a scanner
// can plant a stop mark there, and the WINDOW_PADDING bytes from limit() on may be read, so a
// scanner that loads a word at a time need not stop short of the mark. The end of the input is
// where a read returns no byte (a pipe never reports its length), and a failed read sets the
// error indicator.
//
// Bytes in memory are read into the window as a file's are (see input_source.h): the scanners
// write their stop mark at the window's end and read past it, which the caller's bytes, read
// only and with nothing after them, do not allow; a block at a time the copy stays in the cache
// and costs what a read of a file costs.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "convert/files/input_source.h"
#include "convert/files/long_values.h"
#include "reports/failure_record.h"

class InputFile {
 public:
  static constexpr std::size_t DEFAULT_CAPACITY = 256 * 1024;
  static constexpr std::size_t WINDOW_PADDING = 16;
  // Of the capacity and the held limit `settings` give; without them, the defaults'.
  InputFile() : InputFile(LongValueSettings{}) {}
  explicit InputFile(const LongValueSettings& settings);
  explicit InputFile(std::size_t capacity);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  // Takes over `other`'s file, buffer and window (bytes read and not yet taken included);
  // `other` is left with this input's.
  InputFile& operator=(InputFile&& other) noexcept;

  // The record that the input's failures are recorded on; set before the input is used.
  void report_to(FailureRecord& failures) { failures_ = &failures; }
  FailureRecord& failures() const { return *failures_; }

  // The longest value the readers of this input hold whole (convert/files/long_values.h). It
  // goes with the input when another takes it over, so a reader built before it knows it.
  std::size_t held_value_bytes() const { return held_bytes_; }
  void hold_values_up_to(std::size_t bytes) { held_bytes_ = bytes; }

  // False when there was no memory for the buffer.
  bool allocated() const { return buffer_ != nullptr; }

  // Read-only; false (with the failure recorded) when it cannot be opened or is a directory.
  bool open(const char* name);
  // Reads from `fd`, which stays the caller's: it is never closed here.
  void use_descriptor(int fd);
  // Reads what `pull` hands over, in order, as from a pipe.
  void use_function(PullFunction pull, void* context);
  // Reads the `size` bytes at `bytes`, which stay the caller's and must outlive the input;
  // `progress` (when not null) is told of the bytes taken after each read.
  void use_memory(const char* bytes, std::size_t size,
                  void (*progress)(void* context, std::size_t taken, std::size_t size) = nullptr,
                  void* progress_context = nullptr);
  void close();

  // The input's length when all its bytes are there to be read (a regular file, memory); -1 for
  // a pipe, a FIFO, a device or an unopened input.
  std::int64_t regular_file_size() const { return source_length(source_); }
  // Where the bytes behind the window come from, read on from there.
  const InputSource& source() const { return source_; }

  // How a part of the input held in memory ends, once its bytes are used up.
  enum class ViewEnd : std::uint8_t {
    More,     // more of the drawing follows elsewhere: refill() is false and sets nothing
    End,      // the end of the input
    Failure,  // a read of the input failed there, with `failure` as its condition
  };
  // Makes [data, data + size) the window, a part of the input that begins `offset` bytes into
  // it; data[size] and the WINDOW_PADDING bytes after it must be writable. Nothing is read from
  // a file.
  void view(char* data, std::size_t size, std::int64_t offset, ViewEnd end, int failure);

  char* cursor() const { return cursor_; }
  char* limit() const { return limit_; }
  // Marks the bytes before `to` as taken.
  void advance_to(char* to) { cursor_ = to; }

  // Reads the next block into the window; false at the end of the input or on a failed read.
  // The window must be used up.
  bool refill();

  // Reads more of the input behind the window, keeping every byte in it (the window may move to
  // the buffer's start, and a buffer that the window fills grows); false at the end of the
  // input, on a failed read, or when there is no memory for a larger buffer.
  bool extend();

  // Whether bytes already taken can be read again (seek_to): a regular file, or a part of the
  // input held in memory.
  bool rereadable() const { return viewing_ || regular_file_size() >= 0; }
  // Goes back (or on) to `offset` bytes into the input, to read from there again; false (with
  // the failure recorded) when the file cannot be repositioned.
  bool seek_to(std::int64_t offset);

  bool at_end() const { return at_end_; }
  bool failed() const { return failed_; }

  // Bytes taken from the input so far.
  std::int64_t consumed() const { return window_start_ + (cursor_ - base_); }

 private:
  // One read into the buffer's room after the window; false at the end or on a failure.
  bool read_behind_window();

  FailureRecord* failures_ = nullptr;
  InputSource source_;
  bool owns_fd_ = true;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_;
  std::size_t held_bytes_ = ::held_value_bytes(LongValueSettings{});
  char* base_ = nullptr;  // where window_start_ lies: the buffer, or a view's first byte
  char* cursor_ = nullptr;
  char* limit_ = nullptr;
  std::int64_t window_start_ = 0;  // offset in the input of the buffer's first byte
  bool at_end_ = false;
  bool failed_ = false;
  bool viewing_ = false;
  ViewEnd view_end_ = ViewEnd::End;
  int view_failure_ = 0;
};
