#pragma once
// Converting drawings between the ASCII and the binary encoding inside a program's own process.
//
// Every conversion runs as the programs run it (the same groups, the same release forms, the
// same bytes out) but prints nothing and never ends the process: its result says whether it
// completed and, when it did not, holds the report the program would have printed. No
// exception leaves these functions. Each conversion keeps its state to itself, so conversions
// may run at the same time on different threads, and one after another, without seeing each
// other; after a failure every descriptor the conversion opened is closed and every allocation
// freed. The output keeps what the conversion wrote before a failure, as the programs' does.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dxfconvert/report.h"
#include "dxfconvert/version.h"

namespace dxfconvert {

enum class Direction : std::uint8_t {
  Detect,         // binary to ASCII when the input begins with the binary sentinel, else ASCII to binary
  AsciiToBinary,  // what kestrel does
  BinaryToAscii,  // what ospreys does
};

struct ConversionOptions {
  Direction direction = Direction::Detect;
  // Threads for a large input in a regular file or in memory: 0, one for each core the process
  // may use; 1, the calling thread alone. Smaller inputs and pipes are converted on the calling
  // thread.
  unsigned threads = 0;
  // Told, as a memory conversion reads its input, how many of its bytes it has read: after each
  // block, on the thread that reads it (a thread of the conversion's own when it runs on more
  // than one). Ignored by the other conversions.
  void (*progress)(void* context, std::size_t read, std::size_t size) = nullptr;
  void* progress_context = nullptr;
  // The release ("AC1009", "AC1021": "AC" and four digits, as $ACADVER holds it) to convert a
  // drawing that names none by; empty: such a drawing is converted by the release-10 rules. A
  // drawing whose header names its release is converted by that one whatever is given here.
  // Any other text fails the conversion before anything is opened (the plain report
  // "Not a release : TEXT", NOT_A_RELEASE).
  std::string release{};
};

// Whether `text` may be a ConversionOptions::release.
bool is_release(std::string_view text);

// What a completed conversion tells beside its output.
enum class Warning : std::uint8_t {
  None,
  // The drawing names no release but holds group codes above 255, which the release-10 rules
  // it was converted by keep only the low 8 bits of (330 becomes 74). Only an ASCII drawing can
  // tell so: a binary one read by the release-10 rules has 1-byte codes.
  UnnamedReleaseCodesAbove255,
};

// A warning's text ("" for None): "names no release ($ACADVER) but holds group codes above 255:
// converted by the release-10 rules".
const char* warning_text(Warning warning);

enum class Status : std::uint8_t {
  Completed,  // the drawing's "EOF" group or the end of the input was written
  Failed,     // `report` says why; the output holds what was written before
};

struct ConversionResult {
  Status status = Status::Completed;
  Direction direction = Direction::AsciiToBinary;  // the direction converted (never Detect)
  Report report;                                   // when Failed (dxfconvert/report.h)
  Warning warning = Warning::None;                 // when Completed

  bool completed() const { return status == Status::Completed; }
  explicit operator bool() const { return completed(); }
};

// A file to a file, both by name: the input is opened first, then the output is created or
// emptied (a missing input leaves the output untouched). Two names of one file (the same text,
// or one existing file: a hard link, a symlink, a path spelled another way) are refused before
// anything is opened, with the programs' refusal as a plain report of code 41
// (SAME_FILE_REFUSED).
ConversionResult convert_file(const char* input_name, const char* output_name, const ConversionOptions& options = {});

// Bytes to bytes; `output` is replaced by what the conversion writes.
ConversionResult convert_memory(std::string_view input, std::string& output, const ConversionOptions& options = {});

// A descriptor to a descriptor (a file, a pipe, a socket), read and written from where they
// stand; both stay open and the caller's. Writing positions count from 0. Two descriptors of one
// regular file are refused as convert_file refuses two names of one file; a pipe or a socket
// open both ways is converted.
ConversionResult convert_descriptor(int input_fd, int output_fd, const ConversionOptions& options = {});

// Functions of the caller's that hand a conversion its input and take its output, both in order
// as pipes would (so a drawing of any size converts in the conversion's few buffers).
struct ByteStreams {
  // Up to `room` bytes of input into `into`: how many, 0 at the end, -1 with errno set when the
  // input failed (reported as a failed read there).
  std::ptrdiff_t (*pull)(void* context, char* into, std::size_t room) = nullptr;
  void* pull_context = nullptr;
  // Takes up to `size` bytes of output: how many (at least 1), or 0 or -1 with errno set when it
  // takes none (reported as a failed write there). Called with whole buffers, and with what is
  // pending before any report.
  std::ptrdiff_t (*push)(void* context, const char* data, std::size_t size) = nullptr;
  void* push_context = nullptr;
};

// From `streams.pull` to `streams.push`; writing positions count from 0.
ConversionResult convert_streams(const ByteStreams& streams, const ConversionOptions& options = {});

// The direction Direction::Detect takes for an input that begins with `first_bytes` (the first
// 22 bytes decide).
Direction detect_direction(std::string_view first_bytes);

}  // namespace dxfconvert
