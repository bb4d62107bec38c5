/*
 * Takes groups out of the input's buffer. The sentinel is checked once, then binary_group_follows
 * and read_binary_group alternate: the first makes sure a byte lies at the cursor, and the second
 * takes that byte as the code without looking again. Values stay in the reader or in the input's
 * buffer, so they must be used before the next read. Failed or cut reads end in a fatal error, not
 * in a return value.
 */
#include "convert/binary_reader.h"

#include <bit>
#include <cstring>
#include <new>

#include "frontend/fatal_report.h"

namespace {

[[noreturn]] void report_read_failure(BinaryReader& reader, std::int16_t code) {
  // The position is set first, because fatal_error does not return.
  ErrorPosition = reader.file.consumed();
  fatal_error(BINARY_READ_FAILURE, code);
}

// Copies the next `size` bytes of the input to `to`; false when the input ends first.
bool take_bytes(InputFile& file, char* to, std::size_t size) {
  // A value may straddle refills: with 3 of 8 bytes left, the first pass copies 3, the second
  // refills and copies 5. Refilling waits until the cursor reaches the limit, so no unread byte is
  // passed over.
  while (size > 0) {
    if (file.cursor() == file.limit() && !file.refill()) return false;
    std::size_t part = std::min(size, static_cast<std::size_t>(file.limit() - file.cursor()));
    std::memcpy(to, file.cursor(), part);
    file.advance_to(file.cursor() + part);
    to += part;
    size -= part;
  }
  return true;
}

// The bytes of a number, least significant first in the file, into `value`.
template <typename Number>
void read_number(BinaryReader& reader, Number& value) {
  char bytes[sizeof(Number)];
  InputFile& file = reader.file;
  if (static_cast<std::size_t>(file.limit() - file.cursor()) >= sizeof bytes) {
    std::memcpy(bytes, file.cursor(), sizeof bytes);
    file.advance_to(file.cursor() + sizeof bytes);
  } else if (!take_bytes(file, bytes, sizeof bytes)) {
    report_read_failure(reader, 8);
  }
  if constexpr (std::endian::native != std::endian::little) {
    // Swaps from both ends inward, so 8 bytes take four swaps: 0 with 7, 1 with 6, 2 with 5, 3
    // with 4.
    for (std::size_t i = 0; i < sizeof bytes / 2; ++i) std::swap(bytes[i], bytes[sizeof bytes - 1 - i]);
  }
  std::memcpy(&value, bytes, sizeof value);
}

const char* read_string(BinaryReader& reader) {
  InputFile& file = reader.file;
  char* start = file.cursor();
  auto* nul = static_cast<char*>(std::memchr(start, '\0', static_cast<std::size_t>(file.limit() - start)));
  if (nul != nullptr) {
    file.advance_to(nul + 1);
    // The size leaves out the NUL, but the NUL stays in the buffer behind the text, so the lent
    // pointer is also a C string.
    reader.string_size = static_cast<std::size_t>(nul - start);
    return start;
  }
  // The string runs past this block: gather it whole, however long.
  reader.long_string.clear();
  try {
    for (;;) {
      start = file.cursor();
      nul = static_cast<char*>(std::memchr(start, '\0', static_cast<std::size_t>(file.limit() - start)));
      char* end = nul != nullptr ? nul : file.limit();
      reader.long_string.append(start, end);
      if (nul != nullptr) {
        file.advance_to(nul + 1);
        reader.string_size = reader.long_string.size();
        return reader.long_string.c_str();
      }
      // The piece is already copied to `long_string`, so the refill may replace the block. An
      // input that ends here has cut the string before its NUL.
      file.advance_to(end);
      if (!file.refill()) report_read_failure(reader, 7);
    }
  } catch (const std::bad_alloc&) {
    fatal_error_plain("", 1);
  }
}

}  // namespace

void check_binary_sentinel(BinaryReader& reader) {
  char head[BINARY_SENTINEL_SIZE];
  std::size_t got = 0;
  InputFile& file = reader.file;
  while (got < sizeof head) {
    if (file.cursor() == file.limit() && !file.refill()) break;
    std::size_t part = std::min(sizeof head - got, static_cast<std::size_t>(file.limit() - file.cursor()));
    std::memcpy(head + got, file.cursor(), part);
    file.advance_to(file.cursor() + part);
    got += part;
  }
  // Tested before the comparison so that a failed read is not taken for a wrong file: an empty
  // input gives 5, a readable one of only 10 bytes gives 6.
  if (got == 0 || file.failed()) fatal_error(BINARY_READ_FAILURE, 5);
  if (got < sizeof head || std::memcmp(head, BINARY_SENTINEL, sizeof head) != 0) {
    fatal_error("Not a valid binary dxf.", 6);
  }
}

bool binary_group_follows(BinaryReader& reader) {
  InputFile& file = reader.file;
  // Refills only when the window is used up; a refill that gives nothing is the plain end of the
  // drawing unless the input says it failed.
  if (file.cursor() != file.limit() || file.refill()) return true;
  if (file.failed()) report_read_failure(reader, 8);
  return false;
}

void read_binary_group(GroupRecord& record, BinaryReader& reader) {
  InputFile& file = reader.file;
  // The cast keeps codes above 127 positive where char is signed.
  record.code = static_cast<std::uint8_t>(*file.cursor());
  file.advance_to(file.cursor() + 1);
  record.kind = kind_of_code(record.code);
  switch (record.kind) {
    case ValueKind::String:
      record.value = read_string(reader);
      break;
    case ValueKind::Real:
      read_number(reader, reader.real_value);
      record.value = &reader.real_value;
      break;
    case ValueKind::Integer:
      read_number(reader, reader.integer_value);
      record.value = &reader.integer_value;
      break;
  }
}
