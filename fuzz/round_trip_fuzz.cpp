// ASCII -> binary -> ASCII -> binary. Arbitrary bytes are first read as an ASCII drawing; the
// binary that comes out (whole groups, even when the reading failed) is written as ASCII and
// read back. From there on nothing may change: a real's six-decimal text reads back as a double
// whose text is the same, so the second pass gives the same ASCII and the same binary bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "convert/ascii_to_binary.h"
#include "convert/binary_to_ascii.h"
#include "fuzz/in_process.h"

namespace {

std::string describe(const ConversionOutcome& outcome) {
  if (outcome.completed) return "completed";
  return "report " + std::to_string(outcome.report.code) + " at " + std::to_string(outcome.report.position);
}

// The written form always ends with a line feed, so reading it completes on an "EOF" group or
// runs out of lines after the last whole group: code 9 at the line after the last.
void expect_written_form_read(const ConversionOutcome& outcome, const std::string& ascii) {
  if (outcome.completed) return;
  std::int64_t lines = 0;
  for (char c : ascii) lines += c == '\n';
  if (outcome.report.code != 9 || outcome.report.position != lines + 1) {
    report_mismatch("reading the written form", "completed or report 9 at " + std::to_string(lines + 1), describe(outcome));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static MemoryFile ascii("ascii");
  static MemoryFile binary("binary");
  ascii.assign(std::string_view(reinterpret_cast<const char*>(data), size));
  run_conversion(convert_ascii_to_binary, ascii, binary);

  const ConversionOutcome first_write = run_conversion(convert_binary_to_ascii, binary, ascii);
  if (!first_write.completed) report_mismatch("writing the first binary as ascii", "completed", describe(first_write));
  const std::string written = ascii.contents();

  const ConversionOutcome first_read = run_conversion(convert_ascii_to_binary, ascii, binary);
  expect_written_form_read(first_read, written);
  const std::string first_binary = binary.contents();

  const ConversionOutcome second_write = run_conversion(convert_binary_to_ascii, binary, ascii);
  if (!second_write.completed) report_mismatch("writing the second binary as ascii", "completed", describe(second_write));
  const std::string rewritten = ascii.contents();
  if (rewritten != written) report_mismatch("ascii written twice", written, rewritten);

  const ConversionOutcome second_read = run_conversion(convert_ascii_to_binary, ascii, binary);
  if (describe(second_read) != describe(first_read)) report_mismatch("reading the ascii twice", describe(first_read), describe(second_read));
  const std::string second_binary = binary.contents();
  if (second_binary != first_binary) report_mismatch("binary read twice", first_binary, second_binary);
  return 0;
}
