#include "writer/output/drawing_output.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "convert/ascii_to_binary/binary_emitter.h"
#include "convert/files/output_file.h"
#include "reports/fatal_report.h"
#include "writer/structure/drawing_structure.h"
#include "writer/output/writer_failures.h"

namespace {

constexpr WriteFailureReport WRITER_WRITE_FAILURE = {
    "Error writing binary dxf file.", 3, 4, "Unable to write header to file", 2};
constexpr const char* OPEN_FAILURE = "Can't open file for writing : ";
constexpr std::int16_t GROUP_OF_ANOTHER_KIND = 47;

// The output file, or none; whether the flush at the end of the process is in place; the form
// its groups take (release 10 until an R2000 header is written); and how failures end outside a
// drawing that chose for itself.
struct OutputHandleState {
  std::unique_ptr<OutputFile> file;
  bool exit_flush_registered = false;
  ReleaseForm form = ReleaseForm::Release10;
  FailureMode mode = FailureMode::EndProcess;
};

// Defined before the handle, so that it outlives the handle's output.
FailureRecord WriterFailures(FailureMode::EndProcess);
OutputHandleState OutputHandle;

[[noreturn]] void report_open_failure(const char* name) {
  fatal_error(writer_failures(), std::string(OPEN_FAILURE) + name, 1);
}

// A report closes the output it could not write to (or any output, when it was thrown); the
// handle then names no drawing.
bool output_open() { return OutputHandle.file && OutputHandle.file->is_open(); }

// The drawing has ended in a report: the writer's own mode holds again.
void forget_drawing() {
  OutputHandle.file.reset();
  writer_failures().mode = OutputHandle.mode;
}

// Makes a report outside any open drawing: it ends whatever drawing chose its own mode first.
template <typename Report>
[[noreturn]] void end_drawing_then(Report report) {
  try {
    report();
  } catch (const ReportedFailure&) {
    forget_drawing();
    throw;
  }
  std::abort();  // unreachable: a report does not return
}

// Runs a write of the open drawing; a report thrown by it ends the drawing.
template <typename Write>
void write_to_drawing(Write write) {
  try {
    write(*OutputHandle.file);
  } catch (const ReportedFailure&) {
    forget_drawing();
    throw;
  }
}

// Registered after the handle was constructed, so it runs before the handle is destroyed.
void close_output_at_exit() { close_output(); }

bool exit_flush_in_place() {
  if (!OutputHandle.exit_flush_registered) {
    OutputHandle.exit_flush_registered = std::atexit(close_output_at_exit) == 0;
  }
  return OutputHandle.exit_flush_registered;
}

}  // namespace

FailureRecord& writer_failures() { return WriterFailures; }

void set_writer_failure_mode(FailureMode mode) {
  OutputHandle.mode = mode;
  writer_failures().mode = mode;
}

void open_output(const char* name, int append) { open_output(name, append, OutputHandle.mode); }

void open_output(const char* name, int append, FailureMode mode) {
  const char* shown = name != nullptr ? name : "";
  close_output();
  FailureRecord& failures = writer_failures();
  failures.mode = mode;
  failures.position = 0;  // a new drawing: no earlier drawing's writing position
  std::unique_ptr<OutputFile> file(new (std::nothrow) OutputFile(failures, WRITER_WRITE_FAILURE));
  if (!file || !file->allocated() || !exit_flush_in_place()) {
    // Without its buffers, or without the flush at exit, the output could not keep its bytes.
    record_system_error(failures, ENOMEM);
    end_drawing_then([&] { report_open_failure(shown); });
  }
  bool opened = append != 0 ? file->open_append(shown) : file->open_truncate(shown);
  if (!opened) {
    file.reset();
    end_drawing_then([&] { report_open_failure(shown); });
  }
  OutputHandle.file = std::move(file);
  OutputHandle.form = ReleaseForm::Release10;
  reset_drawing_structure();
}

void write_sentinel() {
  if (!output_open()) {
    FailureRecord& failures = writer_failures();
    record_system_error(failures, EBADF);
    end_drawing_then([&] { fatal_error(failures, WRITER_WRITE_FAILURE.header_message, WRITER_WRITE_FAILURE.header_code); });
  }
  write_to_drawing([](OutputFile& file) { emit_binary_sentinel(file); });
}

namespace {

// The open output for a group; with none, the report of a code that cannot be written.
OutputFile& open_file_for_group() {
  if (!output_open()) {
    FailureRecord& failures = writer_failures();
    record_system_error(failures, EBADF);
    failures.position = 0;  // no output, so no writing position
    end_drawing_then([&] { fatal_error(failures, WRITER_WRITE_FAILURE.message, WRITER_WRITE_FAILURE.code_code); });
  }
  return *OutputHandle.file;
}

void write_later_string(OutputFile& file, std::uint8_t code, const char* text) {
  GroupRecord record{code, ValueKind::String, text, std::strlen(text)};
  check_section_group(code, text);
  emit_binary_record_in<ReleaseForm::TwoByteCodes>(file, record);
  follow_section_group(code, text);
}

}  // namespace

void write_group(std::uint8_t code, const void* value) {
  open_file_for_group();
  if (OutputHandle.form == ReleaseForm::Release10) {
    write_to_drawing([&](OutputFile& out) { emit_binary_group(out, code, value); });
    return;
  }
  // The value's storage follows the code-range rule; the later table must read it the same way.
  const ValueKind kind = kind_of_code(code);
  write_to_drawing([&](OutputFile& out) {
    if (kind_of_later_code(code) != kind) {
      fatal_error_plain(writer_failures(),
                        "Group code " + std::to_string(code) + " has another kind of value in an R2000 drawing",
                        GROUP_OF_ANOTHER_KIND);
    }
    if (kind == ValueKind::String) {
      write_later_string(out, code, static_cast<const char*>(value));
      return;
    }
    emit_binary_record_in<ReleaseForm::TwoByteCodes>(out, GroupRecord{code, kind, value, 0});
  });
}

void write_later_group(const GroupRecord& record) {
  open_file_for_group();
  write_to_drawing([&](OutputFile& out) { emit_binary_record_in<ReleaseForm::TwoByteCodes>(out, record); });
}

void set_output_form(ReleaseForm form) { OutputHandle.form = form; }

std::int64_t output_end_position() { return open_file_for_group().end_position(); }

void rewrite_output(std::int64_t at, std::string_view bytes) {
  open_file_for_group();
  write_to_drawing([&](OutputFile& out) { out.rewrite(at, bytes.data(), bytes.size()); });
}

void begin_section() { write_group(0, "SECTION"); }

void close_output() {
  // The handle names no drawing from here on, whether or not the last write succeeds.
  std::unique_ptr<OutputFile> file = std::move(OutputHandle.file);
  if (file && file->is_open()) {
    try {
      file->close();
    } catch (const ReportedFailure&) {
      writer_failures().mode = OutputHandle.mode;
      throw;
    }
  }
  writer_failures().mode = OutputHandle.mode;
}
