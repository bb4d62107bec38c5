// Arbitrary bytes as a binary drawing: the conversion never crashes, and it ends exactly as the
// plain whole-input reading says, with the same report and the same output bytes.
//
// The first byte chooses the frame of the rest: bit 0 puts a valid sentinel in front of it
// (half the inputs reach the group reader); with it, bit 1 also puts a long first group behind
// the sentinel that fills the reader's first block but for (first byte >> 2) bytes, so that the
// fuzzed groups cross from one block into the next at a place of the fuzzer's choosing.

#include <cstddef>
#include <cstdint>
#include <string>

#include "convert/binary_to_ascii.h"
#include "convert/group_encoding.h"
#include "convert/input_file.h"
#include "fuzz/in_process.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static MemoryFile input("binary-in");
  static MemoryFile output("ascii-out");
  if (size == 0) return 0;
  std::string bytes;
  if ((data[0] & 1) != 0) {
    bytes.assign(BINARY_SENTINEL, BINARY_SENTINEL_SIZE);
    if ((data[0] & 2) != 0) {
      const std::size_t before_the_end = data[0] >> 2;
      bytes += '\x01';
      bytes.append(InputFile::DEFAULT_CAPACITY - BINARY_SENTINEL_SIZE - 2 - before_the_end, 'x');
      bytes += '\0';
    }
  }
  bytes.append(reinterpret_cast<const char*>(data + 1), size - 1);
  input.assign(bytes);
  output.assign("");
  const ConversionOutcome outcome = run_conversion(convert_binary_to_ascii, input, output);
  check_outcome("binary to ascii", expected_binary_to_ascii(bytes), outcome, output.contents());
  return 0;
}
