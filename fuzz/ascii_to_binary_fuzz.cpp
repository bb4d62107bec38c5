// Arbitrary bytes as an ASCII drawing: the conversion never crashes, and it ends exactly as the
// plain whole-input reading says, with the same report and the same output bytes.
//
// The first bytes may choose a frame for the rest:
// - a NUL, then a byte k: the rest is put behind a long first group that fills the reader's
//   first block but for k bytes, so that the fuzzed lines cross from one block into the next
//   at a place of the fuzzer's choosing (the drawing is then a release-10 one);
// - the byte 1, then a byte m: the rest is put behind an opening header that names a release
//   (bits 0-1 of m: AC1009, AC1012, AC1015 or AC1008), so that the fuzzed groups are read in
//   that release's form. With bit 2 of m, a third byte k and a long group end the first block
//   but for k bytes: a 999 comment in front of the opening with bit 3 (the opening itself then
//   crosses into the next block while the release is still being recognised), otherwise a
//   String group behind it.
// Any other input is the drawing as it stands.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "convert/conversion/ascii_to_binary.h"
#include "convert/files/input_file.h"
#include "convert/files/long_values.h"
#include "fuzz/in_process.h"

namespace {

constexpr const char* FRAME_VERSIONS[] = {"AC1009", "AC1012", "AC1015", "AC1008"};
constexpr std::size_t BLOCK = InputFile::DEFAULT_CAPACITY;

std::string framed(const std::uint8_t* data, std::size_t size) {
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  if (size >= 2 && data[0] == 0) {
    const std::size_t before_the_end = data[1];
    return "1\n" + std::string(BLOCK - 3 - before_the_end, 'x') + "\n" + std::string(all.substr(2));
  }
  if (size < 2 || data[0] != 1) return std::string(all);
  const unsigned mode = data[1];
  const std::string opening = std::string("0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\n") + FRAME_VERSIONS[mode & 3] + "\n";
  if ((mode & 4) == 0 || size < 3) return opening + std::string(all.substr(2));
  const std::size_t before_the_end = data[2];
  const std::string rest(all.substr(3));
  if ((mode & 8) != 0) return "999\n" + std::string(BLOCK - 5 - before_the_end, 'x') + "\n" + opening + rest;
  return opening + "1\n" + std::string(BLOCK - opening.size() - 3 - before_the_end, 'x') + "\n" + rest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static MemoryFile input("ascii-in");
  static MemoryFile output("binary-out");
  const std::string bytes = framed(data, size);
  input.assign(bytes);
  // Every other input with the least held, so that its values longer than that are read through
  // and read again piece by piece.
  ConversionSettings settings;
  if (size % 2 == 0) settings.values.held_bytes = LONG_VALUE_HELD_MIN;
  output.assign("");
  const ConversionOutcome outcome = run_conversion(convert_ascii_to_binary, input, output, settings);
  check_outcome("ascii to binary", expected_ascii_to_binary(bytes), outcome, output.contents());
  return 0;
}
