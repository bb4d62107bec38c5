#pragma once
// Buffered output whose failure reports match writing every item at once.
//
// The caller marks where each item (a code, a value, a header) begins. When a write to the file
// stores nothing, the item holding the first byte that did not reach the file decides the
// report's code, and the bytes that did reach it are the writing position. A short write is
// continued; only a write that stores nothing fails. Whatever is pending is written out before
// any fatal report on the output's record, so a failed read leaves the file as item-by-item
// writing would; a report that is thrown leaves the output closed.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "reports/failure_record.h"
#include "reports/report_codes.h"

enum class OutputItem : std::uint8_t {
  Header = 0,  // the sentinel
  Code = 1,    // a group's code byte or code line
  Value = 2,   // a group's value or value line
};

// The messages and codes with which a failed write of each kind of item is reported.
struct WriteFailureReport {
  std::string_view message;         // for codes and values, reported at the writing position
  std::int16_t code_code;
  std::int16_t value_code;
  std::string_view header_message;  // for the header, reported with no position of its own
  std::int16_t header_code;         // 0: a failed header write is not reported by itself
};

// Takes up to `size` bytes of the output: how many (at least 1), or 0 or -1 with errno set when
// it stores nothing (a write that failed).
using PushFunction = std::ptrdiff_t (*)(void* context, const char* data, std::size_t size);

class OutputFile final : public PendingOutput {
 public:
  static constexpr std::size_t DEFAULT_CAPACITY = 256 * 1024;
  // Failures are reported on `failures`, which must outlive the output.
  OutputFile(FailureRecord& failures, const WriteFailureReport& report, std::size_t capacity = DEFAULT_CAPACITY);
  ~OutputFile();  // closes without writing out: a conversion closes explicitly
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // False when there was no memory for the buffers; nothing else may be called then.
  bool allocated() const { return buffer_ != nullptr && items_ != nullptr; }

  // Created or emptied; false (with the failure recorded) when it cannot be opened.
  bool open_truncate(const char* name);
  // An existing file, every write at its end; positions count from its current length.
  bool open_append(const char* name);
  // Writes to `fd`, which stays the caller's: it is never closed here. Positions count from 0.
  void use_descriptor(int fd);
  // Hands every byte to `push`, in order, as a write to a pipe would. Positions count from 0.
  void use_function(PushFunction push, void* context);
  // Open on a file, a descriptor, a function, or a sink that collect_into() gave.
  bool is_open() const { return fd_ >= 0 || push_ != nullptr || sink_ != nullptr; }
  FailureRecord& failures() const { return failures_; }

  // Collects every byte written from here on at the end of `sink` instead of a file; nothing
  // can fail then. The item that holds the byte `watched` bytes into what is collected from
  // here on is kept for watched_item(). Drops anything pending.
  void collect_into(std::string* sink, std::size_t watched = static_cast<std::size_t>(-1));
  OutputItem watched_item() const { return watched_kind_; }

  // Bytes of whole items that the caller holds, written straight to the file by write_through().
  struct Piece {
    const char* data;
    std::size_t size;
  };
  // What write_through() asks of the caller about its pieces.
  struct PieceCalls {
    const void* context;
    // Called once for each piece, in order, before a failure is reported in it or after it (or
    // once all are written): what the caller records as it reaches a piece, it records there.
    void (*reached)(const void* context, std::size_t piece);
    // The item of the byte `offset` into the piece.
    OutputItem (*item_at)(const void* context, std::size_t piece, std::size_t offset);
  };
  // Writes out what is pending, then the pieces straight to the file, as many at a time as one
  // call takes. When a write stores nothing, the item of the first byte that did not reach the
  // file decides the report, as flush() reports it.
  void write_through(const Piece* pieces, std::size_t count, const PieceCalls& calls);

  // Starts an item of `kind` at the current end of the pending bytes.
  void begin_item(OutputItem kind) {
    if (item_count_ == item_capacity_) flush();
    items_[item_count_++] = static_cast<std::uint32_t>(used_) << 2 | static_cast<std::uint32_t>(kind);
  }

  void append(const void* data, std::size_t size) {
    if (size <= capacity_ - used_) {
      std::memcpy(buffer_.get() + used_, data, size);
      used_ += size;
    } else {
      append_slow(static_cast<const char*>(data), size);
    }
  }

  void append_byte(char byte) {
    if (used_ == capacity_) flush();
    buffer_[used_++] = byte;
  }

  // The buffer's free room, for a writer that makes many items at once with its place in
  // registers: it writes bytes at `at` up to `end` and item starts at `item` up to `items_end`
  // (item_start()), then hands the record back with take_direct().
  struct DirectRoom {
    char* buffer;
    char* at;
    char* end;
    std::uint32_t* item;
    std::uint32_t* items_end;
  };
  DirectRoom direct_room() {
    return DirectRoom{buffer_.get(), buffer_.get() + used_, buffer_.get() + capacity_, items_.get() + item_count_,
                      items_.get() + item_capacity_};
  }
  // The start of an item of `kind` at `room.at`, as begin_item() records it.
  static std::uint32_t item_start(const DirectRoom& room, OutputItem kind) {
    return static_cast<std::uint32_t>(room.at - room.buffer) << 2 | static_cast<std::uint32_t>(kind);
  }
  void take_direct(const DirectRoom& room) {
    used_ = static_cast<std::size_t>(room.at - room.buffer);
    item_count_ = static_cast<std::size_t>(room.item - items_.get());
  }

  // Room for `size` bytes (at most `max_reserve()`), to be filled and then committed.
  char* reserve(std::size_t size) {
    if (size > capacity_ - used_) flush();
    return buffer_.get() + used_;
  }
  void commit(std::size_t size) { used_ += size; }
  std::size_t max_reserve() const { return capacity_; }

  // Writes out everything pending; a write that stores nothing ends in a fatal report.
  void flush();

  // Writes out and closes the file. A failed write is reported as by flush(); a failed close,
  // after which the last bytes may never reach the disk, as a failed write of a value.
  void close();

  // Bytes that have reached the file, counted from its start.
  std::int64_t position() const { return stored_; }

  // The position just after the last byte appended: what position() will be once everything
  // pending is written out.
  std::int64_t end_position() const {
    const std::int64_t out = sink_ != nullptr ? static_cast<std::int64_t>(sink_->size() - sink_start_) : stored_;
    return out + static_cast<std::int64_t>(used_);
  }

  // Replaces `size` bytes that were appended earlier, from position `at` on (as end_position
  // counted it), in place: pending bytes in the buffer, bytes already out in the file (or the
  // sink). Nothing moves and no item changes its kind. A rewrite of the file that stores
  // nothing is reported as a failed value write at `at`.
  void rewrite(std::int64_t at, const char* data, std::size_t size);
  // Closes without writing anything more (what a thrown report does to the output).
  void abandon();

 private:
  void append_slow(const char* data, std::size_t size);
  // Writes until all `size` bytes are stored or a write stores none (its condition recorded);
  // gives the bytes stored.
  std::size_t store(const char* data, std::size_t size);
  void rewrite_stored(std::int64_t at, const char* data, std::size_t size);
  OutputItem item_at(std::size_t offset) const;
  std::size_t next_item_start(std::size_t offset) const;
  [[noreturn]] void report_failure(OutputItem kind);
  void release_descriptor();

  FailureRecord& failures_;
  WriteFailureReport report_;
  int fd_ = -1;
  bool owns_fd_ = true;
  PushFunction push_ = nullptr;
  void* push_context_ = nullptr;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;
  std::size_t used_ = 0;
  std::unique_ptr<std::uint32_t[]> items_;  // item starts: offset << 2 | kind
  std::size_t item_capacity_ = 0;
  std::size_t item_count_ = 0;
  OutputItem carried_kind_ = OutputItem::Header;  // the item in progress when the buffer began
  std::int64_t stored_ = 0;
  std::string* sink_ = nullptr;  // collecting into memory instead of a file
  std::size_t sink_start_ = 0;   // the sink's size when collecting began
  std::size_t watched_ = static_cast<std::size_t>(-1);
  OutputItem watched_kind_ = OutputItem::Header;
};
