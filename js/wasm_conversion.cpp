// The conversions as the WebAssembly module exports them to its JavaScript wrapper (index.mjs):
// plain C functions on a conversion handle (library/conversion_handle.h, made by dxf_new), which
// keeps one conversion's result until the wrapper has read it out, copied it into JavaScript
// values and converts on the handle again. The wrapper keeps one handle for each instance, which
// goes with its instance.

#include <emscripten.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "convert/files/same_file.h"
#include "dxfconvert/conversion.h"
#include "library/conversion_handle.h"
#include "library/kept_report.h"
#include "dxfconvert/version.h"

namespace {

dxf_direction direction_of(dxfconvert::Direction direction) {
  return direction == dxfconvert::Direction::BinaryToAscii ? DXF_BINARY_TO_ASCII : DXF_ASCII_TO_BINARY;
}

// The 1 (ASCII to binary) or 2 (binary to ASCII) the wrapper tells directions by.
int direction_number(dxf_direction direction) { return direction == DXF_BINARY_TO_ASCII ? 2 : 1; }

// The wrapper's progress function for this conversion (Module.onConversionProgress), if any.
EM_JS(void, report_progress, (double read, double size), {
  if (Module.onConversionProgress) Module.onConversionProgress(read, size);
});

void progress(void*, std::size_t read, std::size_t size) {
  report_progress(static_cast<double>(read), static_cast<double>(size));
}

// The package's own report of a conversion that found no memory (code 51): a WebAssembly
// memory holds at most 4 GiB, the input, the output and the conversion's buffers together, so
// a drawing a program converts may not fit. Nothing of the output is kept: a drawing cut where
// the memory ran out is no drawing, and handing it back would take as much memory again; the
// writing position says how many of its bytes were converted (NO_MEMORY_IN_WEBASSEMBLY).

void fail_for_memory(dxf_handle& handle, const char* message, std::size_t written) {
  handle.output.clear();
  handle.output.shrink_to_fit();
  handle.warning = dxfconvert::Warning::None;
  keep_report(handle, dxfconvert::full_report(message, dxfconvert::NO_MEMORY_IN_WEBASSEMBLY, -static_cast<std::int64_t>(written), ENOMEM));
}

// The conversions report memory that ran out as the programs do, plainly and with no message:
// code 4 (the buffers at the start, or storage that ran out on the way) and, binary to ASCII,
// code 1 (a group's value); from memory to memory nothing else gives such a report.
bool ran_out_of_memory(const dxfconvert::Report& report) {
  return report.plain && report.message.empty() && (report.code == dxfconvert::NO_STORAGE || report.code == dxfconvert::VALUE_NOT_KEPT);
}

constexpr const char* NO_MEMORY_FOR_OUTPUT = "Not enough memory for the converted drawing.";

// A stream's chunks come from the wrapper's Module.onPull, which copies up to `room` bytes to
// `into` and gives their count (0 at the end); its output goes to Module.onPush, which takes all
// `size` bytes at `data`. Either gives a negative number, minus the condition's number as Linux
// numbers it (what Node's file functions tell), when the input or the output failed.
EM_JS(int, pull_chunk, (char* into, int room), { return Module.onPull(into >>> 0, room); });
EM_JS(int, push_buffer, (const char* data, int size), { return Module.onPush(data >>> 0, size); });

// The conditions a stream's end meets, from Linux's numbers to this module's own.
int condition_of(int linux_number) {
  switch (linux_number) {
    case 13: return EACCES;
    case 27: return EFBIG;
    case 28: return ENOSPC;
    case 32: return EPIPE;
    case 122: return EDQUOT;
    default: return EIO;
  }
}

std::ptrdiff_t pull_from_wrapper(void*, char* into, std::size_t room) {
  const int n = pull_chunk(into, static_cast<int>(std::min<std::size_t>(room, INT_MAX)));
  if (n < 0) errno = condition_of(-n);
  return n < 0 ? -1 : n;
}

std::ptrdiff_t push_to_wrapper(void*, const char* data, std::size_t size) {
  const int n = push_buffer(data, static_cast<int>(std::min<std::size_t>(size, INT_MAX)));
  if (n < 0) errno = condition_of(-n);
  return n < 0 ? -1 : n;
}

dxfconvert::ConversionOptions options_for(int direction, int release) {
  dxfconvert::ConversionOptions options;
  options.direction = direction == 1   ? dxfconvert::Direction::AsciiToBinary
                      : direction == 2 ? dxfconvert::Direction::BinaryToAscii
                                       : dxfconvert::Direction::Detect;
  options.threads = 1;
  if (release >= 0) {
    char text[16];
    std::snprintf(text, sizeof text, "AC%04d", release);
    options.release = text;
  }
  return options;
}

}  // namespace

extern "C" {

// The project's version, "major.minor.patch", as the package exports it.
EMSCRIPTEN_KEEPALIVE const char* dxf_version() { return DXFCONVERT_VERSION; }

// Converts the `size` bytes at `input` in `direction` (0 detect, 1 ASCII to binary, 2 binary to
// ASCII) on `handle`, whose last result it replaces; 1 when it completed, 0 when it failed.
// `with_progress` asks for progress calls; `release`, 0 to 9999, is the release ("AC" and its
// four digits) to convert a drawing that names none by, and -1 none.
EMSCRIPTEN_KEEPALIVE int dxf_convert(dxf_handle* handle, const char* input, std::size_t size, int direction,
                                     int with_progress, int release) {
  dxf_handle& h = *handle;
  h.output.clear();
  h.output.shrink_to_fit();
  h.failed = false;
  dxfconvert::ConversionOptions options = options_for(direction, release);
  if (with_progress != 0) options.progress = progress;
  const dxfconvert::ConversionResult result = dxfconvert::convert_memory(std::string_view(input, size), h.output, options);
  h.direction = direction_of(result.direction);
  h.warning = result.warning;
  if (!result && ran_out_of_memory(result.report)) {
    fail_for_memory(h, NO_MEMORY_FOR_OUTPUT, h.output.size());
    return 0;
  }
  if (!result) keep_report(h, result.report);
  return result ? 1 : 0;
}

// Converts what Module.onPull hands over to Module.onPush on `handle`, in `direction` and by
// `release` as dxf_convert takes them, in the conversion's few buffers whatever the drawing's
// size; 1 when it completed, 0 when it failed. Nothing is kept in the handle's output: what was
// written before a failure has gone to Module.onPush before the report.
EMSCRIPTEN_KEEPALIVE int dxf_convert_streams(dxf_handle* handle, int direction, int release) {
  dxf_handle& h = *handle;
  h.output.clear();
  h.output.shrink_to_fit();
  h.failed = false;
  const dxfconvert::ByteStreams streams{.pull = pull_from_wrapper, .push = push_to_wrapper};
  const dxfconvert::ConversionResult result = dxfconvert::convert_streams(streams, options_for(direction, release));
  h.direction = direction_of(result.direction);
  h.warning = result.warning;
  if (!result) keep_report(h, result.report);
  return result ? 1 : 0;
}

// Records on `handle` the refusal of one file as both the input and the output, in `direction`
// (1, 2), as the programs refuse it.
EMSCRIPTEN_KEEPALIVE void dxf_refuse_same_file(dxf_handle* handle, int direction) {
  handle->direction = direction == 2 ? DXF_BINARY_TO_ASCII : DXF_ASCII_TO_BINARY;
  handle->warning = dxfconvert::Warning::None;
  keep_report(*handle, same_file_report());
}

// Records on `handle` that a conversion in `direction` (1, 2) found no memory for its input (1)
// or for the copy of its output the wrapper takes (2); the report is read as any other.
EMSCRIPTEN_KEEPALIVE void dxf_fail_for_memory(dxf_handle* handle, int direction, int what) {
  handle->direction = direction == 2 ? DXF_BINARY_TO_ASCII : DXF_ASCII_TO_BINARY;
  const std::size_t written = what == 2 ? handle->output.size() : 0;
  fail_for_memory(*handle, what == 2 ? NO_MEMORY_FOR_OUTPUT : "Not enough memory for the drawing.", written);
}

// The direction a detecting conversion takes for a drawing that begins with the `size` bytes at
// `first` (1 ASCII to binary, 2 binary to ASCII).
EMSCRIPTEN_KEEPALIVE int dxf_detect(const char* first, std::size_t size) {
  return dxfconvert::detect_direction(std::string_view(first, size)) == dxfconvert::Direction::BinaryToAscii ? 2 : 1;
}

// The handle's last conversion: its direction (1 ASCII to binary, 2 binary to ASCII), its
// warning (0 when it has none) and its output.
EMSCRIPTEN_KEEPALIVE int dxf_converted_direction(const dxf_handle* handle) { return direction_number(handle->direction); }
EMSCRIPTEN_KEEPALIVE const char* dxf_warning(const dxf_handle* handle) {
  return handle->warning == dxfconvert::Warning::None ? nullptr : dxfconvert::warning_text(handle->warning);
}
EMSCRIPTEN_KEEPALIVE const char* dxf_output_bytes(const dxf_handle* handle) { return handle->output.data(); }
EMSCRIPTEN_KEEPALIVE std::size_t dxf_output_size(const dxf_handle* handle) { return handle->output.size(); }
// Frees the output once the wrapper has copied it.
EMSCRIPTEN_KEEPALIVE void dxf_release_output(dxf_handle* handle) {
  handle->output.clear();
  handle->output.shrink_to_fit();
}

// The handle's last failure's report, field by field; texts end in NUL and hold none.
EMSCRIPTEN_KEEPALIVE const char* dxf_report_message(const dxf_handle* handle) { return handle->report.message.c_str(); }
EMSCRIPTEN_KEEPALIVE int dxf_report_code(const dxf_handle* handle) { return handle->report.code; }
EMSCRIPTEN_KEEPALIVE int dxf_report_plain(const dxf_handle* handle) { return handle->report.plain ? 1 : 0; }
// A double holds every position a 32-bit memory can reach exactly.
EMSCRIPTEN_KEEPALIVE double dxf_report_position(const dxf_handle* handle) {
  return static_cast<double>(handle->report.position);
}
EMSCRIPTEN_KEEPALIVE int dxf_report_system_error(const dxf_handle* handle) { return handle->report.system_error; }
EMSCRIPTEN_KEEPALIVE const char* dxf_report_system_text(const dxf_handle* handle) {
  return handle->report.system_text.c_str();
}
EMSCRIPTEN_KEEPALIVE const char* dxf_report_stdout(const dxf_handle* handle) { return handle->stdout_text.c_str(); }
EMSCRIPTEN_KEEPALIVE const char* dxf_report_stderr(const dxf_handle* handle) { return handle->stderr_text.c_str(); }

}  // extern "C"
