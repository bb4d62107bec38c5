// Arbitrary bytes as an ASCII drawing: the conversion never crashes, and it ends exactly as the
// plain whole-input reading says, with the same report and the same output bytes.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "convert/ascii_to_binary.h"
#include "fuzz/in_process.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static MemoryFile input("ascii-in");
  static MemoryFile output("binary-out");
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  input.assign(bytes);
  output.assign("");
  const ConversionOutcome outcome = run_conversion(convert_ascii_to_binary, input, output);
  check_outcome("ascii to binary", expected_ascii_to_binary(bytes), outcome, output.contents());
  return 0;
}
