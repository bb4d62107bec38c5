#pragma once
// The binary group reader: the sentinel once, then one group per call.

#include <cstdint>
#include <string>

#include "convert/group_encoding.h"
#include "convert/input_file.h"

inline constexpr const char* BINARY_READ_FAILURE = "Unable to read binary dxf.";

// The reader's state for one drawing. A group's value is lent until the next read: a String
// lies in the input's buffer when it fits there whole, otherwise in `long_string`.
struct BinaryReader {
  InputFile file;
  std::string long_string;
  double real_value = 0.0;
  std::int16_t integer_value = 0;
  std::size_t string_size = 0;  // the length of the last String value
};

// Checks the first 22 bytes: code 5 when the input yields none, 6 when they are not the
// sentinel.
void check_binary_sentinel(BinaryReader& reader);

// Whether another group starts here: the input has a byte left. A failed read here is the
// failed read of a code byte, reported as code 8 at the input's offset.
bool binary_group_follows(BinaryReader& reader);

// Reads one group into `record`; the caller has seen binary_group_follows. A drawing cut inside
// a String is code 7, inside a Real or Integer code 8, each at the bytes taken so far.
void read_binary_group(GroupRecord& record, BinaryReader& reader);
