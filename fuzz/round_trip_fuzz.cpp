// ASCII -> binary -> ASCII -> binary. Arbitrary bytes are first read as an ASCII drawing; the
// binary that comes out (whole groups, even when the reading failed) is written as ASCII and
// read back. From there on nothing may change: a real's six-decimal text reads back as a double
// whose text is the same, so the second pass gives the same ASCII and the same binary bytes. A
// drawing of a later form keeps its binary byte for byte already from the first pass: its reals
// are written as the shortest text that reads back to the same double, and its strings (by the
// caret rule in the 2-byte form) as lines that read back to the same bytes.
//
// An input that starts with the byte 1 stands for the rest of it (after one more byte, m) behind
// an opening header that names AC1009, AC1012, AC1015 or AC1008 by bits 0-1 of m.
//
// Only a release-10 binary can look like a drawing of a later form to ospreys (a code line of
// 256 is the code byte 0, for one): such a drawing is read differently from the way kestrel
// wrote it, and whether the passes agree is not a property of the conversions. The fuzzer
// checks that ospreys recognises the form kestrel wrote in (where kestrel completed, so that the
// header's $ACADVER is in the binary) and leaves the other case to the binary-to-ascii target,
// which holds ospreys' reading against the whole-input one.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "convert/conversion/ascii_to_binary.h"
#include "convert/conversion/binary_to_ascii.h"
#include "fuzz/in_process.h"

namespace {

constexpr const char* FRAME_VERSIONS[] = {"AC1009", "AC1012", "AC1015", "AC1008"};

std::string describe(const ConversionOutcome& outcome) {
  if (outcome.completed) return "completed";
  return "report " + std::to_string(outcome.report.code) + " at " + std::to_string(outcome.report.position);
}

const char* form_name(ReleaseForm form) {
  switch (form) {
    case ReleaseForm::Release10: return "release 10";
    case ReleaseForm::OneByteCodes: return "1-byte codes";
    case ReleaseForm::TwoByteCodes: return "2-byte codes";
  }
  return "?";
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
  std::string input(reinterpret_cast<const char*>(data), size);
  if (size >= 2 && data[0] == 1) {
    input = std::string("0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\n") + FRAME_VERSIONS[data[1] & 3] + "\n" + input.substr(2);
  }
  ascii.assign(input);
  const ConversionOutcome converted = run_conversion(convert_ascii_to_binary, ascii, binary);
  const std::string original_binary = binary.contents();

  // A header may name its release after other variables, so a reading that failed in the header
  // may have cut the binary before $ACADVER: ospreys then has no version to find. A completed
  // conversion wrote the whole header.
  const ReleaseForm read_as = expected_ascii_release(input);
  const ReleaseForm written_as = expected_binary_release(original_binary);
  if (written_as != read_as) {
    if (read_as != ReleaseForm::Release10 && converted.completed) {
      report_mismatch("the form of kestrel's binary", form_name(read_as), form_name(written_as));
    }
    return 0;
  }

  const ConversionOutcome first_write = run_conversion(convert_binary_to_ascii, binary, ascii);
  if (!first_write.completed) report_mismatch("writing the first binary as ascii", "completed", describe(first_write));
  const std::string written = ascii.contents();

  const ConversionOutcome first_read = run_conversion(convert_ascii_to_binary, ascii, binary);
  expect_written_form_read(first_read, written);
  const std::string first_binary = binary.contents();
  if (written_as != ReleaseForm::Release10 && first_binary != original_binary) {
    report_mismatch("a later form's binary through ascii", original_binary, first_binary);
  }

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
