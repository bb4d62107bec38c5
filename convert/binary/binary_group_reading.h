#pragma once
// The binary reader's reading of one group, defined here so that the conversion loop takes it in
// whole: the usual group, whose bytes lie in the input's window, is read without a call. What
// is rarely needed (a value cut by the window's end, a long String, a Chunk, a failed read) is
// out of line, in binary_reader.cpp.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "convert/binary/binary_reader.h"
#include "convert/platform/byte_masks.h"
#include "convert/release_forms/release_form.h"

// Reports a failed or cut read with `code` at the bytes taken so far.
[[noreturn]] void report_binary_read_failure(BinaryReader& reader, std::int16_t code);
// Copies the next `size` bytes of the input to `to`; false when the input ends first.
bool take_binary_bytes(InputFile& file, char* to, std::size_t size);
// A String that runs past the window: gathered in `reader.long_string` while it fits the held
// limit; a longer one is looked over to its end and given as nullptr, to be streamed.
const char* read_long_binary_string(BinaryReader& reader, std::size_t& size);
// A Chunk: a length byte, then that many bytes into `reader.chunk`; a cut anywhere is code 7.
void read_binary_chunk(BinaryReader& reader);

// The bytes of a number, least significant first in the file, into `value`. Inlined in every
// group read: a value whole in the window is a copy and a move of the cursor.
template <typename Number>
[[gnu::always_inline]] inline void read_binary_number(BinaryReader& reader, Number& value) {
  char bytes[sizeof(Number)];
  InputFile& file = reader.file;
  if (static_cast<std::size_t>(file.limit() - file.cursor()) >= sizeof bytes) {
    std::memcpy(bytes, file.cursor(), sizeof bytes);
    file.advance_to(file.cursor() + sizeof bytes);
  } else if (!take_binary_bytes(file, bytes, sizeof bytes)) {
    report_binary_read_failure(reader, BINARY_VALUE_UNREADABLE);
  }
  if constexpr (std::endian::native != std::endian::little) {
    for (std::size_t i = 0; i < sizeof bytes / 2; ++i) std::swap(bytes[i], bytes[sizeof bytes - 1 - i]);
  }
  std::memcpy(&value, bytes, sizeof value);
}

// Most strings lie whole in the window and are lent in place. A short one is found in the 16
// bytes from the cursor, which may be read even at the window's end (its padding); a NUL there
// counts only before the window's end.
[[gnu::always_inline]] inline const char* read_binary_string(BinaryReader& reader, std::size_t& size) {
  InputFile& file = reader.file;
  char* start = file.cursor();
  static_assert(InputFile::WINDOW_PADDING >= 16);
  const std::size_t length = first_nul_of_16(start);
  if (length < 16 && length < static_cast<std::size_t>(file.limit() - start)) [[likely]] {
    file.advance_to(start + length + 1);
    size = length;
    return start;
  }
  auto* nul = static_cast<char*>(std::memchr(start, '\0', static_cast<std::size_t>(file.limit() - start)));
  if (nul != nullptr) [[likely]] {
    file.advance_to(nul + 1);
    size = static_cast<std::size_t>(nul - start);
    return start;
  }
  return read_long_binary_string(reader, size);
}

template <ReleaseForm Form>
[[gnu::always_inline]] inline std::uint16_t read_binary_code(BinaryReader& reader) {
  InputFile& file = reader.file;
  const auto first = static_cast<std::uint8_t>(*file.cursor());
  file.advance_to(file.cursor() + 1);
  switch (Form) {
    case ReleaseForm::Release10:
      return first;
    case ReleaseForm::OneByteCodes: {
      if (first != CODE_ESCAPE) return first;
      std::uint16_t code;
      read_binary_number(reader, code);
      return code;
    }
    case ReleaseForm::TwoByteCodes: {
      std::uint8_t high;
      read_binary_number(reader, high);
      return static_cast<std::uint16_t>(first | high << 8);
    }
  }
  return first;
}

template <ReleaseForm Form>
[[gnu::always_inline]] inline void read_binary_group_in(GroupRecord& record, BinaryReader& reader) {
  record.code = read_binary_code<Form>(reader);
  record.kind = kind_in_form(Form, record.code);
  if constexpr (Form == ReleaseForm::Release10) {
    // Three kinds, in the order of how often a drawing holds them.
    if (record.kind == ValueKind::String) {
      record.value = read_binary_string(reader, record.size);
    } else if (record.kind == ValueKind::Real) {
      read_binary_number(reader, reader.real_value);
      record.value = &reader.real_value;
    } else {
      read_binary_number(reader, reader.integer_value);
      record.value = &reader.integer_value;
    }
    return;
  }
  switch (record.kind) {
    case ValueKind::String:
      record.value = read_binary_string(reader, record.size);
      break;
    case ValueKind::Real:
      read_binary_number(reader, reader.real_value);
      record.value = &reader.real_value;
      break;
    case ValueKind::Integer:
      read_binary_number(reader, reader.integer_value);
      record.value = &reader.integer_value;
      break;
    case ValueKind::Integer32:
      read_binary_number(reader, reader.integer32_value);
      record.value = &reader.integer32_value;
      break;
    case ValueKind::Integer64:
      read_binary_number(reader, reader.integer64_value);
      record.value = &reader.integer64_value;
      break;
    case ValueKind::Boolean:
      read_binary_number(reader, reader.boolean_value);
      record.value = &reader.boolean_value;
      break;
    case ValueKind::Chunk:
      read_binary_chunk(reader);
      record.value = reader.chunk.data();
      record.size = reader.chunk.size();
      break;
  }
}
