#include "writer/drawing_output.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "convert/ascii_to_binary/binary_emitter.h"
#include "convert/files/output_file.h"
#include "frontend/fatal_report.h"
#include "frontend/system_error.h"
#include "writer/drawing_structure.h"

namespace {

constexpr WriteFailureReport WRITER_WRITE_FAILURE = {
    "Error writing binary dxf file.", 3, 4, "Unable to write header to file", 2};
constexpr const char* OPEN_FAILURE = "Can't open file for writing : ";
constexpr std::int16_t GROUP_OF_ANOTHER_KIND = 47;

// The output file, or none; whether the flush at the end of the process is in place; and the
// form its groups take (release 10 until an R2000 header is written).
struct OutputHandleState {
  std::unique_ptr<OutputFile> file;
  bool exit_flush_registered = false;
  ReleaseForm form = ReleaseForm::Release10;
};

OutputHandleState OutputHandle;

[[noreturn]] void report_open_failure(const char* name) {
  fatal_error(std::string(OPEN_FAILURE) + name, 1);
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

void open_output(const char* name, int append) {
  const char* shown = name != nullptr ? name : "";
  close_output();
  std::unique_ptr<OutputFile> file(new (std::nothrow) OutputFile(WRITER_WRITE_FAILURE));
  if (!file || !file->allocated() || !exit_flush_in_place()) {
    // Without its buffers, or without the flush at exit, the output could not keep its bytes.
    record_system_error(ENOMEM);
    report_open_failure(shown);
  }
  bool opened = append != 0 ? file->open_append(shown) : file->open_truncate(shown);
  if (!opened) report_open_failure(shown);
  OutputHandle.file = std::move(file);
  OutputHandle.form = ReleaseForm::Release10;
  reset_drawing_structure();
}

void write_sentinel() {
  if (!OutputHandle.file) {
    record_system_error(EBADF);
    fatal_error(WRITER_WRITE_FAILURE.header_message, WRITER_WRITE_FAILURE.header_code);
  }
  emit_binary_sentinel(*OutputHandle.file);
}

namespace {

// The open output for a group; with none, the report of a code that cannot be written.
OutputFile& open_file_for_group() {
  if (!OutputHandle.file) {
    record_system_error(EBADF);
    ErrorPosition = 0;  // no output, so no writing position
    fatal_error(WRITER_WRITE_FAILURE.message, WRITER_WRITE_FAILURE.code_code);
  }
  return *OutputHandle.file;
}

}  // namespace

void write_group(std::uint8_t code, const void* value) {
  OutputFile& file = open_file_for_group();
  if (OutputHandle.form == ReleaseForm::Release10) {
    emit_binary_group(file, code, value);
    return;
  }
  // The value's storage follows the code-range rule; the later table must read it the same way.
  const ValueKind kind = kind_of_code(code);
  if (kind_of_later_code(code) != kind) {
    fatal_error_plain("Group code " + std::to_string(code) + " has another kind of value in an R2000 drawing",
                      GROUP_OF_ANOTHER_KIND);
  }
  GroupRecord record{code, kind, value, 0};
  if (kind == ValueKind::String) {
    const char* text = static_cast<const char*>(value);
    record.size = std::strlen(text);
    check_section_group(code, text);
    emit_binary_record_in<ReleaseForm::TwoByteCodes>(file, record);
    follow_section_group(code, text);
    return;
  }
  emit_binary_record_in<ReleaseForm::TwoByteCodes>(file, record);
}

void write_later_group(const GroupRecord& record) {
  emit_binary_record_in<ReleaseForm::TwoByteCodes>(open_file_for_group(), record);
}

void set_output_form(ReleaseForm form) { OutputHandle.form = form; }

std::int64_t output_end_position() { return open_file_for_group().end_position(); }

void rewrite_output(std::int64_t at, std::string_view bytes) {
  open_file_for_group().rewrite(at, bytes.data(), bytes.size());
}

void begin_section() { write_group(0, "SECTION"); }

void close_output() {
  // The handle names no drawing from here on, whether or not the last write succeeds.
  std::unique_ptr<OutputFile> file = std::move(OutputHandle.file);
  if (file) file->close();
}
