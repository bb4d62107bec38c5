// Arbitrary bytes as a binary drawing: the conversion never crashes, and it ends exactly as the
// plain whole-input reading says, with the same report and the same output bytes.
//
// The first byte chooses the frame of the rest: bit 0 puts a valid sentinel in front of it
// (half the inputs reach the group reader); with it, bit 1 also puts a long first group behind
// the sentinel that fills the reader's first block but for (first byte >> 2) bytes, so that the
// fuzzed groups cross from one block into the next at a place of the fuzzer's choosing (the
// drawing is then a release-10 one).
//
// With bit 0 and without bit 1, bits 2-3 may put an opening header behind the sentinel, so that
// the fuzzed groups are read in a later form: 1 the 1-byte codes naming AC1009, 2 the 2-byte
// codes naming AC1015, 3 the 1-byte codes naming AC1018 (a version of the 2-byte form, which
// the 2-byte reading cannot find). With an opening, bit 4 takes the next byte as k and adds a
// long group that ends the first block but for k bytes: a 999 comment in front of the opening
// with bit 5 (the opening then crosses into the next block while the form is being
// recognised), otherwise a String group behind it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "convert/conversion/binary_to_ascii.h"
#include "convert/release_forms/group_encoding.h"
#include "convert/files/input_file.h"
#include "convert/files/long_values.h"
#include "fuzz/in_process.h"

namespace {

constexpr std::size_t BLOCK = InputFile::DEFAULT_CAPACITY;

// A code in the 1-byte form (a byte, or 255 and the 16-bit code) or the 2-byte form.
std::string code_bytes(bool two_byte_codes, std::uint16_t code) {
  std::string bytes;
  if (!two_byte_codes && code < 255) return std::string(1, static_cast<char>(code));
  if (!two_byte_codes) bytes += '\xff';
  bytes += static_cast<char>(code & 0xff);
  bytes += static_cast<char>(code >> 8);
  return bytes;
}

std::string string_group(bool two_byte_codes, std::uint16_t code, std::string_view text) {
  return code_bytes(two_byte_codes, code) + std::string(text) + '\0';
}

std::string framed(const std::uint8_t* data, std::size_t size) {
  std::string bytes;
  if ((data[0] & 1) == 0) return bytes.append(reinterpret_cast<const char*>(data + 1), size - 1);
  bytes.assign(BINARY_SENTINEL, BINARY_SENTINEL_SIZE);
  std::size_t rest = 1;
  if ((data[0] & 2) != 0) {
    const std::size_t before_the_end = data[0] >> 2;
    bytes += string_group(false, 1, std::string(BLOCK - BINARY_SENTINEL_SIZE - 2 - before_the_end, 'x'));
  } else if (const unsigned opening = data[0] >> 2 & 3; opening != 0) {
    const bool two = opening == 2;
    const std::string header = string_group(two, 0, "SECTION") + string_group(two, 2, "HEADER") +
                               string_group(two, 9, "$ACADVER") +
                               string_group(two, 1, opening == 1 ? "AC1009" : opening == 2 ? "AC1015" : "AC1018");
    if ((data[0] & 16) != 0 && size >= 2) {
      const std::size_t before_the_end = data[1];
      rest = 2;
      if ((data[0] & 32) != 0) {
        const std::string code = code_bytes(two, 999);
        bytes += code + std::string(BLOCK - BINARY_SENTINEL_SIZE - code.size() - 1 - before_the_end, 'x') + '\0' + header;
      } else {
        const std::string code = code_bytes(two, 1);
        bytes += header + code + std::string(BLOCK - bytes.size() - header.size() - code.size() - 1 - before_the_end, 'x') + '\0';
      }
    } else {
      bytes += header;
    }
  }
  return bytes.append(reinterpret_cast<const char*>(data + rest), size - rest);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static MemoryFile input("binary-in");
  static MemoryFile output("ascii-out");
  if (size == 0) return 0;
  const std::string bytes = framed(data, size);
  input.assign(bytes);
  // Every other input with the least held, so that its values longer than that are read through
  // and read again piece by piece.
  ConversionSettings settings;
  if (size % 2 == 0) settings.values.held_bytes = LONG_VALUE_HELD_MIN;
  output.assign("");
  const ConversionOutcome outcome = run_conversion(convert_binary_to_ascii, input, output, settings);
  check_outcome("binary to ascii", expected_binary_to_ascii(bytes), outcome, output.contents());
  return 0;
}
