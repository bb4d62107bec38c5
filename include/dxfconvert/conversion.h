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
  // Any other text fails the conversion before anything is opened (NOT_A_RELEASE).
  std::string release{};
};

// The code of the plain report "Not a release : TEXT" of a ConversionOptions::release that is
// not "AC" and four digits.
inline constexpr std::int16_t NOT_A_RELEASE = 50;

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

// A failure, as the program prints it.
struct Report {
  bool plain = false;         // a report with no position line and no system error line
  std::string message;        // "Unable to read ascii dxf.", "Unable to open file : in.dxf", ...
  std::int16_t code = 0;      // the number printed after the message
  std::int64_t position = 0;  // negative: writing position -position; positive: reading position; 0: none
  int system_error = 0;       // the errno number of the last failing condition; 0 when none
  std::string system_text;    // its text as the report shows it ("Error 0" for none)

  // The bytes the program writes to standard output and to standard error for it.
  std::string stdout_text() const;
  std::string stderr_text() const;
};

enum class Status : std::uint8_t {
  Completed,  // the drawing's "EOF" group or the end of the input was written
  Failed,     // `report` says why; the output holds what was written before
};

struct ConversionResult {
  Status status = Status::Completed;
  Direction direction = Direction::AsciiToBinary;  // the direction converted (never Detect)
  Report report;                                   // when Failed
  Warning warning = Warning::None;                 // when Completed

  bool completed() const { return status == Status::Completed; }
  explicit operator bool() const { return completed(); }
};

// A file to a file, both by name: the input is opened first, then the output is created or
// emptied (a missing input leaves the output untouched). Two names of one file (the same text,
// or one existing file: a hard link, a symlink, a path spelled another way) are refused before
// anything is opened, with the programs' refusal as a plain report of code 41.
ConversionResult convert_file(const char* input_name, const char* output_name, const ConversionOptions& options = {});

// Bytes to bytes; `output` is replaced by what the conversion writes.
ConversionResult convert_memory(std::string_view input, std::string& output, const ConversionOptions& options = {});

// A descriptor to a descriptor (a file, a pipe, a socket), read and written from where they
// stand; both stay open and the caller's. Writing positions count from 0. Two descriptors of one
// regular file are refused as convert_file refuses two names of one file; a pipe or a socket
// open both ways is converted.
ConversionResult convert_descriptor(int input_fd, int output_fd, const ConversionOptions& options = {});

// The direction Direction::Detect takes for an input that begins with `first_bytes` (the first
// 22 bytes decide).
Direction detect_direction(std::string_view first_bytes);

}  // namespace dxfconvert
