#pragma once
// One drawing's output file and the emitter of its groups.
//
// Groups are buffered; a failed write is still reported with the code (3 for a code, 4 for a
// value, 2 for the sentinel) and the writing position that writing each item straight to the
// file would have given, because the buffer remembers where each item begins. Pending bytes
// reach the file when the output is closed and before any fatal report on the drawing's
// failure record.
//
// The output writes the groups it is given in the drawing's encoding (binary or ASCII, chosen
// when it is opened) and the form of its release (1-byte codes of release 10, or the 16-bit
// codes of the later releases); a String's text goes out in the release's text encoding. It
// knows nothing of the drawing's structure above it.
//
// A report that is thrown (FailureMode::Throw) leaves the output closed, with every byte
// written before the failure in the file; a new drawing may be opened on it afterwards.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "convert/files/output_file.h"
#include "convert/release_forms/group_encoding.h"
#include "reports/failure_record.h"
#include "writer/output/drawing_encoding.h"
#include "writer/output/text_encoding.h"

struct DrawingOutput {
  explicit DrawingOutput(FailureMode mode) : failures(mode), standing_mode(mode) {}
  DrawingOutput(const DrawingOutput&) = delete;
  DrawingOutput& operator=(const DrawingOutput&) = delete;

  FailureRecord failures;             // before the file, which reports on it, so it outlives it
  std::unique_ptr<OutputFile> file;   // none before the drawing is opened and after it is closed
  FailureMode standing_mode;          // how failures end outside a drawing that chose its own
  DrawingEncoding encoding = DrawingEncoding::Binary;
  ReleaseForm form = ReleaseForm::Release10;
  // The form a reader finds in the header's $ACADVER, in which an ASCII drawing's values are
  // written: a release-10 drawing that names R11/R12 is read, and so written, as the 1-byte form.
  ReleaseForm read_form = ReleaseForm::Release10;
  TextEncoding text = TextEncoding::AsGiven;
  bool flush_at_exit = false;         // the process's default drawing: written out at exit
  std::string encoded;                // a String's text in the release's encoding
  // The emitter of the encoding and the form, chosen when either changes.
  void (*emit)(OutputFile& file, const GroupRecord& record) = nullptr;
};

// How failures end for the drawings opened from here on and for operations outside a drawing.
void set_standing_failure_mode(DrawingOutput& out, FailureMode mode);

// Opens the drawing: created (readable and writable by its owner) or emptied when `append` is
// 0; when it is not, an existing file that is neither created nor emptied, every write landing
// at its end and writing positions counting the bytes it already held. An output that is still
// open is first written out and closed. Release 10 until set_output_form says otherwise.
// Failure: code 1, "Can't open file for writing : " followed by the whole name.
void open_drawing_output(DrawingOutput& out, const char* name, int append, FailureMode mode, DrawingEncoding encoding);

// Opens the drawing in memory: every byte is appended to `sink`, which must outlive the
// drawing, and writing positions count from its size at the start. Nothing can fail to be
// written; the drawing's other failures are reported as on a file.
void open_drawing_output_in_memory(DrawingOutput& out, std::string& sink, FailureMode mode, DrawingEncoding encoding);

// The 22-byte binary sentinel (nothing in an ASCII drawing). Failure: code 2, "Unable to write
// header to file"; with no output open, at once, with "Bad file number".
void emit_drawing_sentinel(DrawingOutput& out);

// The form and text encoding of the groups from here on, and the form a reader will take them
// for.
void set_output_form(DrawingOutput& out, ReleaseForm form, TextEncoding text, ReleaseForm read_form);

// One group whose value is of `kind` (not String): the code, then the value's bytes at `value`.
void emit_value_group(DrawingOutput& out, std::uint16_t code, ValueKind kind, const void* value);
// One String group of the `size` bytes at `text`, which hold no NUL and are followed by one, in
// the release's text encoding.
void emit_text_group(DrawingOutput& out, std::uint16_t code, const char* text, std::size_t size);
// One group of binary data (a Chunk of the later releases).
void emit_chunk_group(DrawingOutput& out, std::uint16_t code, std::string_view bytes);

// A release-10 group exactly as the code-range rule stores it at `value` (a NUL-terminated
// string, a double or an int16_t), with no encoding of its text.
void emit_release10_group(DrawingOutput& out, std::uint8_t code, const void* value);

// The writing position after every byte written so far, pending ones included.
std::int64_t drawing_end_position(DrawingOutput& out);
// Where the value of a group of `code` written next will begin.
std::int64_t next_value_position(DrawingOutput& out, std::uint16_t code);

// Replaces bytes written earlier, from writing position `at` on; a failure is reported as the
// failure of a value (code 4) at that position.
void rewrite_drawing_output(DrawingOutput& out, std::int64_t at, std::string_view bytes);

// Writes out what is pending and closes the drawing; a failed write is reported as above, and
// the drawing counts as closed afterwards. Does nothing when no output is open.
void close_drawing_output(DrawingOutput& out);

// Whether a drawing is open on `out`.
inline bool drawing_output_open(const DrawingOutput& out) { return out.file && out.file->is_open(); }
// Nothing when a drawing is open; with none, the report of a code that cannot be written
// (code 3, "Bad file number", no position).
void check_drawing_open(DrawingOutput& out);
