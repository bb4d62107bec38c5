#pragma once
// One group from a value of its own type. The code is a template argument so that a code whose
// kind does not match the value's type fails to compile instead of writing the wrong bytes.

#include <cstdint>
#include <string>

#include "convert/release_forms/group_encoding.h"
#include "writer/output/drawing_output.h"

template <std::uint8_t Code>
void write_real_group(double value) {
  static_assert(kind_of_code(Code) == ValueKind::Real, "not a real code");
  write_group(Code, &value);
}

template <std::uint8_t Code>
void write_integer_group(std::int16_t value) {
  static_assert(kind_of_code(Code) == ValueKind::Integer, "not an integer code");
  write_group(Code, &value);
}

// The text up to its first NUL, which the binary encoding cannot carry inside a string.
template <std::uint8_t Code>
void write_string_group(const std::string& text) {
  static_assert(kind_of_code(Code) == ValueKind::String, "not a string code");
  write_group(Code, text.c_str());
}
