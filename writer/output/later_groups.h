#pragma once
// Groups of the later releases' codes (handles, owners, subclass markers, 32-bit integers),
// which only an R2000 drawing holds. As in writer/output/group_values.h the code is a template
// argument, checked against the later releases' table when the writer is compiled.

#include <cstdint>
#include <string>
#include <string_view>

#include "convert/release_forms/group_encoding.h"
#include "writer/output/drawing_output.h"

// A handle as a drawing spells it: upper-case hexadecimal digits without leading zeros.
std::string handle_text(std::uint64_t handle);

// The text up to its first NUL, as every String group of the writer.
template <std::uint16_t Code>
void write_later_string(std::string_view text) {
  static_assert(kind_of_later_code(Code) == ValueKind::String, "not a string code");
  const std::string held(text.substr(0, text.find('\0')));
  write_later_group(GroupRecord{Code, ValueKind::String, held.c_str(), held.size()});
}

template <std::uint16_t Code>
void write_later_handle(std::uint64_t handle) {
  write_later_string<Code>(handle_text(handle));
}

template <std::uint16_t Code>
void write_later_real(double value) {
  static_assert(kind_of_later_code(Code) == ValueKind::Real, "not a real code");
  write_later_group(GroupRecord{Code, ValueKind::Real, &value, 0});
}

template <std::uint16_t Code>
void write_later_integer(std::int16_t value) {
  static_assert(kind_of_later_code(Code) == ValueKind::Integer, "not an integer code");
  write_later_group(GroupRecord{Code, ValueKind::Integer, &value, 0});
}

template <std::uint16_t Code>
void write_later_integer32(std::int32_t value) {
  static_assert(kind_of_later_code(Code) == ValueKind::Integer32, "not a 32-bit integer code");
  write_later_group(GroupRecord{Code, ValueKind::Integer32, &value, 0});
}

// 100 and the name of a subclass: the groups after it belong to that subclass.
inline void write_subclass(std::string_view name) { write_later_string<100>(name); }
