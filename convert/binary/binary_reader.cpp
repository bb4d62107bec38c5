#include "convert/binary/binary_reader.h"

#include "convert/binary/binary_group_reading.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>

#include "convert/files/long_values.h"
#include "convert/release_forms/release_form.h"
#include "reports/fatal_report.h"

void report_binary_read_failure(BinaryReader& reader, std::int16_t code) {
  reader.file.failures().position = reader.file.consumed();
  fatal_error(reader.file.failures(), BINARY_READ_FAILURE, code);
}

bool take_binary_bytes(InputFile& file, char* to, std::size_t size) {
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

const char* read_long_binary_string(BinaryReader& reader, std::size_t& size) {
  InputFile& file = reader.file;
  const std::int64_t value_start = file.consumed();
  const bool rereadable = file.rereadable();
  std::size_t held = file.held_value_bytes();
  std::uint64_t length = 0;
  bool holding = true;
  bool spilling = false;
  bool spill_whole = true;
  reader.long_string.clear();
  try {
    for (;;) {
      char* start = file.cursor();
      char* nul = static_cast<char*>(std::memchr(start, '\0', static_cast<std::size_t>(file.limit() - start)));
      char* end = nul != nullptr ? nul : file.limit();
      length += static_cast<std::uint64_t>(end - start);
      if (holding && length > held) {
        // Too long to hold: read again from the input, or from a file of its own where the input
        // cannot be read again (and held after all where there is no such file).
        if (rereadable || reader.spill.start()) {
          holding = false;
          spilling = !rereadable;
          if (spilling) spill_whole = reader.spill.append(reader.long_string.data(), reader.long_string.size());
          std::string().swap(reader.long_string);
        } else {
          held = SIZE_MAX;
        }
      }
      if (holding) reader.long_string.append(start, end);
      if (spilling) spill_whole = spill_whole && reader.spill.append(start, static_cast<std::size_t>(end - start));
      if (nul != nullptr) {
        file.advance_to(nul + 1);
        if (holding) {
          size = reader.long_string.size();
          return reader.long_string.c_str();
        }
        if (!spill_whole) fatal_error_plain(reader.file.failures(), "", VALUE_NOT_KEPT);
        reader.streamed = BinaryReader::StreamedString{value_start, length, 0, false, spilling};
        size = 0;
        return nullptr;
      }
      file.advance_to(end);
      if (!file.refill()) report_binary_read_failure(reader, BINARY_STRING_UNREADABLE);
    }
  } catch (const std::bad_alloc&) {
    fatal_error_plain(reader.file.failures(), "", VALUE_NOT_KEPT);
  }
}

bool next_streamed_piece(BinaryReader& reader, const char*& text, std::size_t& size) {
  InputFile& file = reader.file;
  BinaryReader::StreamedString& value = reader.streamed;
  if (!value.started) {
    const bool back = value.spilled ? reader.spill.rewind() : file.seek_to(value.offset);
    if (!back) report_binary_read_failure(reader, BINARY_STRING_UNREADABLE);
    value.started = true;
    value.left = value.size;
  }
  if (value.spilled) {
    // The input stands after the value's NUL already.
    if (value.left == 0) {
      value = BinaryReader::StreamedString{};
      return false;
    }
    if (!reader.spill.next_piece(text, size)) fatal_error_plain(reader.file.failures(), "", VALUE_NOT_KEPT);
    size = static_cast<std::size_t>(std::min<std::uint64_t>(size, value.left));
    value.left -= size;
    return true;
  }
  if (file.cursor() == file.limit() && !file.refill()) report_binary_read_failure(reader, BINARY_STRING_UNREADABLE);
  if (value.left == 0) {
    if (*file.cursor() != '\0') report_binary_read_failure(reader, BINARY_STRING_UNREADABLE);  // the file changed
    file.advance_to(file.cursor() + 1);
    value = BinaryReader::StreamedString{};
    return false;
  }
  text = file.cursor();
  size = static_cast<std::size_t>(std::min<std::uint64_t>(value.left, static_cast<std::uint64_t>(file.limit() - file.cursor())));
  file.advance_to(file.cursor() + size);
  value.left -= size;
  return true;
}

void read_binary_chunk(BinaryReader& reader) {
  InputFile& file = reader.file;
  char length = 0;
  if (!take_binary_bytes(file, &length, 1)) report_binary_read_failure(reader, BINARY_STRING_UNREADABLE);
  reader.chunk.resize(static_cast<unsigned char>(length));
  if (!take_binary_bytes(file, reader.chunk.data(), reader.chunk.size())) report_binary_read_failure(reader, BINARY_STRING_UNREADABLE);
}

namespace {

// One form's reading of the groups after the sentinel, in the later forms' kinds, walked on as
// more bytes come in.
struct HeaderReading {
  ReleaseForm form;
  ReleaseRecognizer recognizer;
  std::size_t walked = 0;           // bytes from the cursor of the groups taken
  std::size_t header_from = SIZE_MAX;  // where the header's groups begin, once 2 HEADER is taken
  bool out_of_bytes = false;        // the bound holds no more of the header: release 10
  bool decided() const { return recognizer.decided() || out_of_bytes; }
  // Whether the reading found $ACADVER and its value within the bound, whatever release it names.
  bool names_a_release() const { return recognizer.complete() && !out_of_bytes; }
  // Whether the reading found a version that its form can be read by.
  bool names_its_form() const {
    return recognizer.complete() && !out_of_bytes &&
           (form == ReleaseForm::TwoByteCodes ? recognizer.form() == ReleaseForm::TwoByteCodes
                                              : recognizer.form() != ReleaseForm::Release10);
  }
};

// The code at `p` and its size; 0 while [p, end) does not hold all of it.
std::size_t next_code(ReleaseForm form, const char* p, const char* end, std::uint16_t& code) {
  if (p == end) return 0;
  code = static_cast<std::uint8_t>(p[0]);
  if (form == ReleaseForm::TwoByteCodes) {
    if (end - p < 2) return 0;
    code = static_cast<std::uint16_t>(code | static_cast<std::uint8_t>(p[1]) << 8);
    return 2;
  }
  if (code != CODE_ESCAPE) return 1;
  if (end - p < 3) return 0;
  code = static_cast<std::uint16_t>(static_cast<std::uint8_t>(p[1]) | static_cast<std::uint8_t>(p[2]) << 8);
  return 3;
}

// The size of the value of `code` at `p` in the later forms' kinds, and a String's bytes in
// `text`; 0 while [p, end) does not hold all of it.
std::size_t next_value(std::uint16_t code, const char* p, const char* end, std::string_view& text) {
  const ValueKind kind = kind_of_later_code(code);
  const auto left = static_cast<std::size_t>(end - p);
  std::size_t size = binary_value_size(kind);
  if (kind == ValueKind::String) {
    const auto* nul = static_cast<const char*>(std::memchr(p, '\0', left));
    if (nul == nullptr) return 0;
    size = static_cast<std::size_t>(nul - p) + 1;
    text = std::string_view(p, size - 1);
  } else if (kind == ValueKind::Chunk) {
    if (left == 0) return 0;
    size = 1 + static_cast<std::uint8_t>(*p);
  }
  return left < size ? 0 : size;
}

// Takes the groups of [start + reading.walked, end) as far as the recognizer looks: the opening's
// within the first RELEASE_LOOK_AHEAD_BYTES bytes after the sentinel, the header's within as
// many after the opening. A code the recognizer does not want decides without its value, so no
// byte after it is waited for.
void read_on(HeaderReading& reading, const char* start, const char* end) {
  while (!reading.decided()) {
    const char* p = start + reading.walked;
    // The opening too lies within the bound, so that no value before it (a long comment) is held
    // whole however long it runs.
    const std::size_t bound = (reading.header_from == SIZE_MAX ? 0 : reading.header_from) + RELEASE_LOOK_AHEAD_BYTES;
    std::uint16_t code = 0;
    std::string_view text;
    const std::size_t code_size = next_code(reading.form, p, end, code);
    if (code_size != 0 && !reading.recognizer.wants(code)) {
      reading.recognizer.take(code, "");  // no group of the opening: decided
      return;
    }
    const std::size_t value_size = code_size == 0 ? 0 : next_value(code, p + code_size, end, text);
    const std::size_t size = code_size + value_size;
    if (value_size == 0) {
      // More bytes may come, unless the bound's are all there: the group runs on past it.
      reading.out_of_bytes = static_cast<std::size_t>(end - start) >= bound;
      return;
    }
    if (reading.walked + size > bound) {
      reading.out_of_bytes = true;
      return;
    }
    reading.recognizer.take(code, text);
    reading.walked += size;
    if (reading.recognizer.in_header() && reading.header_from == SIZE_MAX) reading.header_from = reading.walked;
  }
}

}  // namespace

void recognize_binary_release(BinaryReader& reader) {
  InputFile& file = reader.file;
  HeaderReading two{ReleaseForm::TwoByteCodes, {}};
  HeaderReading one{ReleaseForm::OneByteCodes, {}};
  for (;;) {
    // The window only grows from the cursor, so each reading goes on where it stopped.
    read_on(two, file.cursor(), file.limit());
    if (two.names_its_form()) {
      reader.form = ReleaseForm::TwoByteCodes;
      reader.release_named = true;
      return;
    }
    read_on(one, file.cursor(), file.limit());
    if ((two.decided() && one.decided()) || !file.extend()) {
      reader.form = one.names_its_form() ? ReleaseForm::OneByteCodes : ReleaseForm::Release10;
      reader.release_named = two.names_a_release() || one.names_a_release();
      return;
    }
  }
}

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
  if (got == 0 || file.failed()) fatal_error(file.failures(), BINARY_READ_FAILURE, BINARY_INPUT_UNREADABLE);
  if (got < sizeof head || std::memcmp(head, BINARY_SENTINEL, sizeof head) != 0) {
    fatal_error(file.failures(), "Not a valid binary dxf.", BINARY_SENTINEL_MISSING);
  }
}

bool refill_for_binary_group(BinaryReader& reader) {
  InputFile& file = reader.file;
  if (file.refill()) return true;
  if (file.failed()) report_binary_read_failure(reader, BINARY_VALUE_UNREADABLE);
  return false;
}
