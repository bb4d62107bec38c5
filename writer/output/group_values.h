#pragma once
// One group of a drawing from a value of its own type, in the drawing's form. The code is a
// template argument, checked when the writer is compiled: against the code-range rule of
// release 10 for the groups every release holds, and against the later releases' value table
// for the groups only they hold (handles, owners, subclass markers, 32-bit integers).

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "convert/release_forms/group_encoding.h"
#include "writer/output/drawing_output.h"

// The groups of release 10, which the later releases read as the same kind.
template <std::uint8_t Code>
void write_real_group(DrawingOutput& out, double value) {
  static_assert(kind_of_code(Code) == ValueKind::Real, "not a real code");
  emit_value_group(out, Code, ValueKind::Real, &value);
}

template <std::uint8_t Code>
void write_integer_group(DrawingOutput& out, std::int16_t value) {
  static_assert(kind_of_code(Code) == ValueKind::Integer, "not an integer code");
  emit_value_group(out, Code, ValueKind::Integer, &value);
}

// The text up to its first NUL, which the binary encoding cannot carry inside a string.
inline void emit_text_up_to_nul(DrawingOutput& out, std::uint16_t code, const char* text) {
  emit_text_group(out, code, text, std::strlen(text));
}

template <std::uint8_t Code>
void write_string_group(DrawingOutput& out, const char* text) {
  static_assert(kind_of_code(Code) == ValueKind::String, "not a string code");
  emit_text_up_to_nul(out, Code, text);
}

template <std::uint8_t Code>
void write_string_group(DrawingOutput& out, const std::string& text) {
  write_string_group<Code>(out, text.c_str());
}

// The groups of the later releases only.
template <std::uint16_t Code>
void write_later_string(DrawingOutput& out, const char* text) {
  static_assert(kind_of_later_code(Code) == ValueKind::String, "not a string code");
  emit_text_up_to_nul(out, Code, text);
}

template <std::uint16_t Code>
void write_later_string(DrawingOutput& out, const std::string& text) {
  write_later_string<Code>(out, text.c_str());
}

// A handle as a drawing spells it: upper-case hexadecimal digits without leading zeros.
std::string handle_text(std::uint64_t handle);

template <std::uint16_t Code>
void write_later_handle(DrawingOutput& out, std::uint64_t handle) {
  write_later_string<Code>(out, handle_text(handle));
}

template <std::uint16_t Code>
void write_later_real(DrawingOutput& out, double value) {
  static_assert(kind_of_later_code(Code) == ValueKind::Real, "not a real code");
  emit_value_group(out, Code, ValueKind::Real, &value);
}

template <std::uint16_t Code>
void write_later_integer(DrawingOutput& out, std::int16_t value) {
  static_assert(kind_of_later_code(Code) == ValueKind::Integer, "not an integer code");
  emit_value_group(out, Code, ValueKind::Integer, &value);
}

template <std::uint16_t Code>
void write_later_integer32(DrawingOutput& out, std::int32_t value) {
  static_assert(kind_of_later_code(Code) == ValueKind::Integer32, "not a 32-bit integer code");
  emit_value_group(out, Code, ValueKind::Integer32, &value);
}

template <std::uint16_t Code>
void write_later_integer64(DrawingOutput& out, std::int64_t value) {
  static_assert(kind_of_later_code(Code) == ValueKind::Integer64, "not a 64-bit integer code");
  emit_value_group(out, Code, ValueKind::Integer64, &value);
}

template <std::uint16_t Code>
void write_later_boolean(DrawingOutput& out, bool value) {
  static_assert(kind_of_later_code(Code) == ValueKind::Boolean, "not a boolean code");
  const std::uint8_t byte = value ? 1 : 0;
  emit_value_group(out, Code, ValueKind::Boolean, &byte);
}

// 100 and the name of a subclass: the groups after it belong to that subclass.
inline void write_subclass(DrawingOutput& out, const char* name) { write_later_string<100>(out, name); }
