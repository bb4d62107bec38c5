#include "writer/drawing_output.h"

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "convert/ascii_to_binary/binary_emitter.h"
#include "convert/files/output_file.h"
#include "frontend/fatal_report.h"
#include "frontend/system_error.h"

namespace {

constexpr WriteFailureReport WRITER_WRITE_FAILURE = {
    "Error writing binary dxf file.", 3, 4, "Unable to write header to file", 2};
constexpr const char* OPEN_FAILURE = "Can't open file for writing : ";

// The output file, or none; and whether the flush at the end of the process is in place.
struct OutputHandleState {
  std::unique_ptr<OutputFile> file;
  bool exit_flush_registered = false;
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
}

void write_sentinel() {
  if (!OutputHandle.file) {
    record_system_error(EBADF);
    fatal_error(WRITER_WRITE_FAILURE.header_message, WRITER_WRITE_FAILURE.header_code);
  }
  emit_binary_sentinel(*OutputHandle.file);
}

void write_group(std::uint8_t code, const void* value) {
  if (!OutputHandle.file) {
    record_system_error(EBADF);
    ErrorPosition = 0;  // no output, so no writing position
    fatal_error(WRITER_WRITE_FAILURE.message, WRITER_WRITE_FAILURE.code_code);
  }
  emit_binary_group(*OutputHandle.file, code, value);
}

void begin_section() { write_group(0, "SECTION"); }

void close_output() {
  // The handle names no drawing from here on, whether or not the last write succeeds.
  std::unique_ptr<OutputFile> file = std::move(OutputHandle.file);
  if (file) file->close();
}
