// Arbitrary bytes as a binary drawing: the conversion never crashes, and it ends exactly as the
// plain whole-input reading says, with the same report and the same output bytes.
//
// The first byte chooses whether the rest follows a valid sentinel (an odd byte) or stands as
// it is, so that half the inputs reach the group reader.

#include <cstddef>
#include <cstdint>
#include <string>

#include "convert/binary_to_ascii.h"
#include "convert/group_encoding.h"
#include "fuzz/in_process.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static MemoryFile input("binary-in");
  static MemoryFile output("ascii-out");
  if (size == 0) return 0;
  std::string bytes;
  if ((data[0] & 1) != 0) bytes.assign(BINARY_SENTINEL, BINARY_SENTINEL_SIZE);
  bytes.append(reinterpret_cast<const char*>(data + 1), size - 1);
  input.assign(bytes);
  output.assign("");
  const ConversionOutcome outcome = run_conversion(convert_binary_to_ascii, input, output);
  check_outcome("binary to ascii", expected_binary_to_ascii(bytes), outcome, output.contents());
  return 0;
}
