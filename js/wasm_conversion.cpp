// The conversions as the WebAssembly module exports them to its JavaScript wrapper (index.mjs):
// plain C functions over one conversion's result at a time, which the wrapper reads out and
// copies into JavaScript values before it converts again. A WebAssembly instance runs one call
// at a time, so one result record serves it.

#include <emscripten.h>

#include <cstddef>
#include <cstdint>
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

}  // namespace

extern "C" {

// The project's version, "major.minor.patch", as the package exports it.
EMSCRIPTEN_KEEPALIVE const char* dxf_version() { return DXFCONVERT_VERSION; }

// Converts the `size` bytes at `input` in `direction` (0 detect, 1 ASCII to binary, 2 binary to
// ASCII); 1 when it completed, 0 when it failed. `with_progress` asks for progress calls.
EMSCRIPTEN_KEEPALIVE int dxf_convert(const char* input, std::size_t size, int direction, int with_progress) {
  LastConversion& conversion = last();
  conversion.output.clear();
  conversion.output.shrink_to_fit();
  dxfconvert::ConversionOptions options;
  options.direction = direction == 1   ? dxfconvert::Direction::AsciiToBinary
                      : direction == 2 ? dxfconvert::Direction::BinaryToAscii
                                       : dxfconvert::Direction::Detect;
  options.threads = 1;
  if (with_progress != 0) options.progress = progress;
  conversion.result = dxfconvert::convert_memory(std::string_view(input, size), conversion.output, options);
  conversion.stdout_text = conversion.result ? "" : conversion.result.report.stdout_text();
  conversion.stderr_text = conversion.result ? "" : conversion.result.report.stderr_text();
  return conversion.result ? 1 : 0;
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
