// The conversions as the WebAssembly module exports them to its JavaScript wrapper (index.mjs):
// plain C functions over one conversion's result at a time, which the wrapper reads out and
// copies into JavaScript values before it converts again. A WebAssembly instance runs one call
// at a time, so one result record serves it.

#include <emscripten.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "dxfconvert/conversion.h"
#include "dxfconvert/version.h"

namespace {

struct LastConversion {
  std::string output;
  dxfconvert::ConversionResult result;
  std::string stdout_text;
  std::string stderr_text;
};

LastConversion& last() {
  static LastConversion conversion;
  return conversion;
}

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

void fail_for_memory(LastConversion& conversion, const char* message, std::size_t written) {
  conversion.output.clear();
  conversion.output.shrink_to_fit();
  conversion.result.status = dxfconvert::Status::Failed;
  conversion.result.report = dxfconvert::full_report(message, dxfconvert::NO_MEMORY_IN_WEBASSEMBLY, -static_cast<std::int64_t>(written), ENOMEM);
  conversion.stdout_text = conversion.result.report.stdout_text();
  conversion.stderr_text = conversion.result.report.stderr_text();
}

// The conversions report memory that ran out as the programs do, plainly and with no message:
// code 4 (the buffers at the start, or storage that ran out on the way) and, binary to ASCII,
// code 1 (a group's value); from memory to memory nothing else gives such a report.
bool ran_out_of_memory(const dxfconvert::Report& report) {
  return report.plain && report.message.empty() && (report.code == dxfconvert::NO_STORAGE || report.code == dxfconvert::VALUE_NOT_KEPT);
}

constexpr const char* NO_MEMORY_FOR_OUTPUT = "Not enough memory for the converted drawing.";

}  // namespace

extern "C" {

// The project's version, "major.minor.patch", as the package exports it.
EMSCRIPTEN_KEEPALIVE const char* dxf_version() { return DXFCONVERT_VERSION; }

// Converts the `size` bytes at `input` in `direction` (0 detect, 1 ASCII to binary, 2 binary to
// ASCII); 1 when it completed, 0 when it failed. `with_progress` asks for progress calls;
// `release`, 0 to 9999, is the release ("AC" and its four digits) to convert a drawing that
// names none by, and -1 none.
EMSCRIPTEN_KEEPALIVE int dxf_convert(const char* input, std::size_t size, int direction, int with_progress,
                                     int release) {
  LastConversion& conversion = last();
  conversion.output.clear();
  conversion.output.shrink_to_fit();
  dxfconvert::ConversionOptions options;
  options.direction = direction == 1   ? dxfconvert::Direction::AsciiToBinary
                      : direction == 2 ? dxfconvert::Direction::BinaryToAscii
                                       : dxfconvert::Direction::Detect;
  options.threads = 1;
  if (with_progress != 0) options.progress = progress;
  if (release >= 0) {
    char text[16];
    std::snprintf(text, sizeof text, "AC%04d", release);
    options.release = text;
  }
  conversion.result = dxfconvert::convert_memory(std::string_view(input, size), conversion.output, options);
  if (!conversion.result && ran_out_of_memory(conversion.result.report)) {
    fail_for_memory(conversion, NO_MEMORY_FOR_OUTPUT, conversion.output.size());
    return 0;
  }
  conversion.stdout_text = conversion.result ? "" : conversion.result.report.stdout_text();
  conversion.stderr_text = conversion.result ? "" : conversion.result.report.stderr_text();
  return conversion.result ? 1 : 0;
}

// Records that a conversion in `direction` (1, 2) found no memory for its input (1) or for the
// copy of its output the wrapper takes (2); the report is read as any other.
EMSCRIPTEN_KEEPALIVE void dxf_fail_for_memory(int direction, int what) {
  LastConversion& conversion = last();
  conversion.result.direction = direction == 2 ? dxfconvert::Direction::BinaryToAscii : dxfconvert::Direction::AsciiToBinary;
  const std::size_t written = what == 2 ? conversion.output.size() : 0;
  fail_for_memory(conversion, what == 2 ? NO_MEMORY_FOR_OUTPUT : "Not enough memory for the drawing.", written);
}

// The direction a detecting conversion takes for a drawing that begins with the `size` bytes at
// `first` (1 ASCII to binary, 2 binary to ASCII).
EMSCRIPTEN_KEEPALIVE int dxf_detect(const char* first, std::size_t size) {
  return dxfconvert::detect_direction(std::string_view(first, size)) == dxfconvert::Direction::BinaryToAscii ? 2 : 1;
}

// The last conversion's direction (1 ASCII to binary, 2 binary to ASCII) and output.
EMSCRIPTEN_KEEPALIVE int dxf_direction() {
  return last().result.direction == dxfconvert::Direction::BinaryToAscii ? 2 : 1;
}
// The last conversion's warning, 0 when it has none.
EMSCRIPTEN_KEEPALIVE const char* dxf_warning() {
  const dxfconvert::Warning warning = last().result.warning;
  return warning == dxfconvert::Warning::None ? nullptr : dxfconvert::warning_text(warning);
}
EMSCRIPTEN_KEEPALIVE const char* dxf_output() { return last().output.data(); }
EMSCRIPTEN_KEEPALIVE std::size_t dxf_output_size() { return last().output.size(); }
// Frees the output once the wrapper has copied it.
EMSCRIPTEN_KEEPALIVE void dxf_release_output() {
  last().output.clear();
  last().output.shrink_to_fit();
}

// The last failure's report, field by field; texts end in NUL and hold none.
EMSCRIPTEN_KEEPALIVE const char* dxf_report_message() { return last().result.report.message.c_str(); }
EMSCRIPTEN_KEEPALIVE int dxf_report_code() { return last().result.report.code; }
EMSCRIPTEN_KEEPALIVE int dxf_report_plain() { return last().result.report.plain ? 1 : 0; }
// A double holds every position a 32-bit memory can reach exactly.
EMSCRIPTEN_KEEPALIVE double dxf_report_position() { return static_cast<double>(last().result.report.position); }
EMSCRIPTEN_KEEPALIVE int dxf_report_system_error() { return last().result.report.system_error; }
EMSCRIPTEN_KEEPALIVE const char* dxf_report_system_text() { return last().result.report.system_text.c_str(); }
EMSCRIPTEN_KEEPALIVE const char* dxf_report_stdout() { return last().stdout_text.c_str(); }
EMSCRIPTEN_KEEPALIVE const char* dxf_report_stderr() { return last().stderr_text.c_str(); }

}  // extern "C"
