// Arbitrary bytes as an ASCII drawing: the conversion never crashes, and it ends exactly as the
// plain whole-input reading says, with the same report and the same output bytes.
//
// An input that begins with a NUL byte stands for the rest of it (after one more byte, k) put
// behind a long first group that fills the reader's first block but for k bytes, so that the
// fuzzed lines cross from one block into the next at a place of the fuzzer's choosing.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "convert/ascii_to_binary.h"
#include "convert/input_file.h"
#include "fuzz/in_process.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static MemoryFile input("ascii-in");
  static MemoryFile output("binary-out");
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (size >= 2 && data[0] == 0) {
    const std::size_t before_the_end = data[1];
    bytes = "1\n" + std::string(InputFile::DEFAULT_CAPACITY - 3 - before_the_end, 'x') + "\n" + bytes.substr(2);
  }
  input.assign(bytes);
  output.assign("");
  const ConversionOutcome outcome = run_conversion(convert_ascii_to_binary, input, output);
  check_outcome("ascii to binary", expected_ascii_to_binary(bytes), outcome, output.contents());
  return 0;
}
