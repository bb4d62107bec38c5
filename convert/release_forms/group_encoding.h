#pragma once
// The encodings of a group share one rule per release form: the code alone decides the kind
// of the value. A release-10 drawing follows the code-range rule of 1-byte codes; the drawings
// of later releases follow the table of group-code value types below.

#include <array>
#include <cstddef>
#include <cstdint>

enum class ValueKind : std::uint8_t {
  String = 0,     // bytes up to a terminating NUL
  Real = 1,       // an IEEE 754 double
  Integer = 2,    // a signed 16-bit integer
  Integer32 = 3,  // a signed 32-bit integer (later releases)
  Integer64 = 4,  // a signed 64-bit integer (later releases)
  Boolean = 5,    // one byte (later releases)
  Chunk = 6,      // binary data: in binary a length byte and the bytes, in ASCII hex digits
};

// How a drawing encodes its groups, decided once from its leading header ($ACADVER).
enum class ReleaseForm : std::uint8_t {
  Release10 = 0,     // 1-byte codes 0-255 and the code-range rule
  OneByteCodes = 1,  // AC1009-AC1011: a code byte, 255 escaping a 16-bit code; the later table
  TwoByteCodes = 2,  // AC1012 and later: every code 16 bits; the later table
};

// Runs `run.template operator()<Form>()` with `form` as Form: the code of each form is an
// instance of its own, chosen once for a drawing.
template <typename Run>
decltype(auto) with_release_form(ReleaseForm form, Run&& run) {
  switch (form) {
    case ReleaseForm::OneByteCodes:
      return run.template operator()<ReleaseForm::OneByteCodes>();
    case ReleaseForm::TwoByteCodes:
      return run.template operator()<ReleaseForm::TwoByteCodes>();
    case ReleaseForm::Release10:
      break;
  }
  return run.template operator()<ReleaseForm::Release10>();
}

// The code-range rule of release 10: 0-9 String, 10-59 Real, 60-209 Integer, 210-255 Real.
constexpr ValueKind kind_of_code(std::uint8_t code) {
  if (code <= 9) return ValueKind::String;
  if (code <= 59) return ValueKind::Real;
  if (code < 210) return ValueKind::Integer;
  return ValueKind::Real;
}

// The later releases' group-code value types. Every code not named here holds a String: 0-9,
// 100, 102, 105, 300-309, 320-369, 390-399, 410-419, 430-439, 470-481, 999, 1000-1003,
// 1005-1009 and every code from 1072 on among them.
struct LaterCodeRange {
  std::uint16_t first;
  std::uint16_t last;
  ValueKind kind;
};

inline constexpr LaterCodeRange LATER_CODE_RANGES[] = {
    {10, 59, ValueKind::Real},         {60, 79, ValueKind::Integer},
    {90, 99, ValueKind::Integer32},    {110, 149, ValueKind::Real},
    {160, 169, ValueKind::Integer64},  {170, 179, ValueKind::Integer},
    {210, 239, ValueKind::Real},       {270, 289, ValueKind::Integer},
    {290, 299, ValueKind::Boolean},    {310, 319, ValueKind::Chunk},
    {370, 389, ValueKind::Integer},    {400, 409, ValueKind::Integer},
    {420, 429, ValueKind::Integer32},  {440, 459, ValueKind::Integer32},
    {460, 469, ValueKind::Real},       {1004, 1004, ValueKind::Chunk},
    {1010, 1059, ValueKind::Real},     {1060, 1070, ValueKind::Integer},
    {1071, 1071, ValueKind::Integer32},
};

// Codes from here on all hold Strings.
inline constexpr std::uint16_t LATER_TABLE_SIZE = 1072;

inline constexpr std::array<ValueKind, LATER_TABLE_SIZE> LATER_CODE_KINDS = [] {
  std::array<ValueKind, LATER_TABLE_SIZE> kinds{};  // all String (0)
  for (const LaterCodeRange& range : LATER_CODE_RANGES) {
    for (unsigned code = range.first; code <= range.last; ++code) kinds[code] = range.kind;
  }
  return kinds;
}();

constexpr ValueKind kind_of_later_code(std::uint16_t code) {
  return code < LATER_TABLE_SIZE ? LATER_CODE_KINDS[code] : ValueKind::String;
}

// The kind of `code`'s value in a drawing of `form`; a release-10 code is its low 8 bits.
constexpr ValueKind kind_in_form(ReleaseForm form, std::uint16_t code) {
  return form == ReleaseForm::Release10 ? kind_of_code(static_cast<std::uint8_t>(code))
                                        : kind_of_later_code(code);
}

// Bytes of a fixed-size value in the binary encoding (not String or Chunk).
constexpr std::size_t binary_value_size(ValueKind kind) {
  switch (kind) {
    case ValueKind::Real: return 8;
    case ValueKind::Integer: return 2;
    case ValueKind::Integer32: return 4;
    case ValueKind::Integer64: return 8;
    case ValueKind::Boolean: return 1;
    default: return 0;
  }
}

// The most bytes one binary Chunk group holds; a longer chunk of an ASCII drawing becomes
// successive groups of the same code.
inline constexpr std::size_t CHUNK_GROUP_MAX = 127;

// In the 1-byte form a code byte of 255 announces the code as a 16-bit integer after it.
inline constexpr std::uint8_t CODE_ESCAPE = 255;

// A group that ends a drawing when its value is exactly "EOF": codes 0 to 9, in every form.
constexpr bool is_end_code(std::uint16_t code) { return code <= 9; }

// One group as a reader delivers it. `value` points at storage the reader lends until its next
// call: a NUL-terminated string (`size` bytes before the NUL), a double, an int16_t, int32_t
// or int64_t, a uint8_t for a Boolean, or a Chunk's `size` bytes, as `kind` says.
struct GroupRecord {
  std::uint16_t code = 0;
  ValueKind kind = ValueKind::String;
  const void* value = nullptr;
  std::size_t size = 0;  // the bytes of a String (without its NUL) or of a Chunk
};

// The 21 characters of the binary sentinel; written and read with their NUL, 22 bytes. Every
// release form opens with it.
inline constexpr char BINARY_SENTINEL[] = "AutoCAD Binary DXF\r\n\x1a";
inline constexpr std::size_t BINARY_SENTINEL_SIZE = sizeof BINARY_SENTINEL;
static_assert(BINARY_SENTINEL_SIZE == 22);
