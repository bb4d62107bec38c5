// The lines of arbitrary bytes read through blocks of 1 to 16 bytes, so that lines, carriage
// returns, SUBs and NULs fall across block boundaries, or through one block that holds them all,
// so that the marks of the line stops find many lines at once; one at a time, or two at a time
// where the reader finds both in place: the same lines and the same end of input as the plain
// whole-input split. (The conversions read blocks far larger than a fuzz input.)

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "convert/files/input_file.h"
#include "convert/ascii/text_input.h"
#include "fuzz/in_process.h"

namespace {

std::string joined(const std::vector<std::string>& lines, bool last_unterminated) {
  std::string text;
  for (const std::string& line : lines) text += line + "|";
  return text + (last_unterminated ? " (ends without a line feed)" : "");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static MemoryFile file("lines");
  if (size == 0) return 0;
  const std::size_t capacity = (data[0] & 0x80) != 0 ? 65536 : 1 + data[0] % 16;
  const bool in_pairs = (data[0] & 0x40) != 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  file.assign(bytes);

  InputFile in(capacity);
  if (!in.open(file.name())) report_mismatch("opening", "opened", "not opened");
  TextInput input(in);
  std::vector<std::string> lines;
  bool last_unterminated = false;
  char* text = nullptr;
  std::size_t length = 0;
  char* second = nullptr;
  std::size_t second_length = 0;
  while (!input.at_end()) {
    if (in_pairs && input.read_line_pair(text, length, second, second_length)) {
      text[length] = '\0';  // writable: the reader's trimming ends the text there
      second[second_length] = '\0';
      lines.emplace_back(text, length);
      lines.emplace_back(second, second_length);
    } else if (input.read_line(text, length)) {
      text[length] = '\0';
      lines.emplace_back(text, length);
    } else {
      break;
    }
    last_unterminated = input.at_end();
  }
  if (!input.at_end() || input.failed()) report_mismatch("end of input", "ended", input.failed() ? "failed" : "not ended");

  const AsciiLines expected = split_ascii_lines(bytes);
  const std::string want = joined(expected.lines, expected.last_unterminated);
  const std::string got = joined(lines, last_unterminated);
  if (want != got) report_mismatch("lines", want, got);
  return 0;
}
