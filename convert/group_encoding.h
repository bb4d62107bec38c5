#pragma once
// The two encodings of a group share one rule: the code alone decides the kind of the value.

#include <cstddef>
#include <cstdint>

enum class ValueKind : std::uint8_t {
  String = 0,   // bytes up to a terminating NUL
  Real = 1,     // an IEEE 754 double
  Integer = 2,  // a signed 16-bit integer
};

// The code-range rule: 0-9 String, 10-59 Real, 60-209 Integer, 210-255 Real.
constexpr ValueKind kind_of_code(std::uint8_t code) {
  if (code <= 9) return ValueKind::String;
  if (code <= 59) return ValueKind::Real;
  if (code < 210) return ValueKind::Integer;
  return ValueKind::Real;
}

// Bytes of a value in the binary encoding; a String's are its length plus the NUL.
constexpr std::size_t binary_value_size(ValueKind kind) { return kind == ValueKind::Real ? 8 : 2; }

// One group as a reader delivers it. `value` points at storage the reader lends until its next
// call: a NUL-terminated string, a double or an int16_t, as `kind` says.
struct GroupRecord {
  std::uint8_t code = 0;
  ValueKind kind = ValueKind::String;
  const void* value = nullptr;
};

// The 21 characters of the binary sentinel; written and read with their NUL, 22 bytes.
inline constexpr char BINARY_SENTINEL[] = "AutoCAD Binary DXF\r\n\x1a";
inline constexpr std::size_t BINARY_SENTINEL_SIZE = sizeof BINARY_SENTINEL;
static_assert(BINARY_SENTINEL_SIZE == 22);
