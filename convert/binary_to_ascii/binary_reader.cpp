/*
 * Takes a binary drawing apart at the byte level: its sentinel, the release form its opening
 * groups show, chunks led by a length byte, and long NUL-terminated strings. The functions share
 * reader.file and take bytes by moving its cursor, so the sentinel has to be checked before the
 * form is looked for, which starts at the cursor. A string over the held limit is scanned to its
 * NUL first and then handed out in pieces, from a second reading of the input or from the spill.
 */
#include "convert/binary_to_ascii/binary_reader.h"

#include "convert/binary_to_ascii/binary_group_reading.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>

#include "convert/files/long_values.h"
#include "convert/release_forms/release_form.h"
#include "reports/fatal_report.h"

// The position is stored before the report is made, so the record shows how many bytes had been
// taken when reading stopped.
void report_binary_read_failure(BinaryReader& reader, std::int16_t code) {
  reader.file.failures().position = reader.file.consumed();
  fatal_error(reader.file.failures(), BINARY_READ_FAILURE, code);
}

// Copies across window ends: with 4 bytes left of 10 wanted, it copies 4, refills and copies 6. On
// false, the bytes copied so far stay taken.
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

// A held string comes back as a pointer into reader.long_string, good until that is next changed.
// A null return means that reader.streamed describes the value and next_streamed_piece() must
// deliver it; an empty string is not null, so test the pointer, not the size.
const char* read_long_binary_string(BinaryReader& reader, std::size_t& size) {
  InputFile& file = reader.file;
  const std::int64_t value_start = file.consumed();
  const bool rereadable = file.rereadable();
  std::size_t held = held_value_bytes();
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
      // With a limit of 10 and blocks of 4 bytes, the third block makes length 12 while
      // long_string holds 8: those 8 go to the spill here and the current 4 below. A value of
      // exactly the limit is still held.
      if (holding && length > held) {
        // Too long to hold: read again from the input, or from a file of its own where the input
        // cannot be read again (and held after all where there is no such file).
        if (rereadable || reader.spill.start()) {
          holding = false;
          spilling = !rereadable;
          if (spilling) spill_whole = reader.spill.append(reader.long_string.data(), reader.long_string.size());
          // Swapping with a temporary gives the memory back, where clear() could keep the
          // capacity.
          std::string().swap(reader.long_string);
        } else {
          // No length can exceed this limit, so the spill is not tried again at each further
          // block.
          held = SIZE_MAX;
        }
      }
      if (holding) reader.long_string.append(start, end);
      // Once an append fails, spill_whole stays false and later blocks are only scanned; the
      // failure is reported when the NUL is found.
      if (spilling) spill_whole = spill_whole && reader.spill.append(start, static_cast<std::size_t>(end - start));
      if (nul != nullptr) {
        file.advance_to(nul + 1);
        if (holding) {
          size = reader.long_string.size();
          return reader.long_string.c_str();
        }
        if (!spill_whole) fatal_error_plain(reader.file.failures(), "", 1);
        reader.streamed = BinaryReader::StreamedString{value_start, length, 0, false, spilling};
        size = 0;
        return nullptr;
      }
      file.advance_to(end);
      // Even a plain end of input is a failure here, because the string still lacks its NUL.
      if (!file.refill()) report_binary_read_failure(reader, 7);
    }
  } catch (const std::bad_alloc&) {
    fatal_error_plain(reader.file.failures(), "", 1);
  }
}

// Call until it returns false, and use each piece before the next call. When the value is read
// again from the input, the first call moves the cursor back to its start, and only the last call
// takes the NUL, so stopping early would leave the cursor inside the value.
bool next_streamed_piece(BinaryReader& reader, const char*& text, std::size_t& size) {
  InputFile& file = reader.file;
  BinaryReader::StreamedString& value = reader.streamed;
  if (!value.started) {
    const bool back = value.spilled ? reader.spill.rewind() : file.seek_to(value.offset);
    if (!back) report_binary_read_failure(reader, 7);
    value.started = true;
    value.left = value.size;
  }
  if (value.spilled) {
    // The input stands after the value's NUL already.
    if (value.left == 0) {
      value = BinaryReader::StreamedString{};
      return false;
    }
    if (!reader.spill.next_piece(text, size)) fatal_error_plain(reader.file.failures(), "", 1);
    size = static_cast<std::size_t>(std::min<std::uint64_t>(size, value.left));
    value.left -= size;
    return true;
  }
  // This comes before the test for the value's end because the NUL may be the first byte of the
  // next block.
  if (file.cursor() == file.limit() && !file.refill()) report_binary_read_failure(reader, 7);
  if (value.left == 0) {
    if (*file.cursor() != '\0') report_binary_read_failure(reader, 7);  // the file changed
    file.advance_to(file.cursor() + 1);
    value = BinaryReader::StreamedString{};
    return false;
  }
  text = file.cursor();
  // With 10 bytes left and 6 in the window, the pieces are 6 and then 4 bytes.
  size = static_cast<std::size_t>(std::min<std::uint64_t>(value.left, static_cast<std::uint64_t>(file.limit() - file.cursor())));
  file.advance_to(file.cursor() + size);
  value.left -= size;
  return true;
}

void read_binary_chunk(BinaryReader& reader) {
  InputFile& file = reader.file;
  char length = 0;
  if (!take_binary_bytes(file, &length, 1)) report_binary_read_failure(reader, 7);
  // Where char is signed, a length byte of 200 would read as -56 and become a huge size; the cast
  // keeps it in 0 to 255. A length of 0 gives an empty chunk.
  reader.chunk.resize(static_cast<unsigned char>(length));
  if (!take_binary_bytes(file, reader.chunk.data(), reader.chunk.size())) report_binary_read_failure(reader, 7);
}

namespace {

// What reading the opening groups in one form gave.
enum class OpeningReading : std::uint8_t {
  Undecided,   // the bytes so far do not decide it
  NotOpening,  // the groups are not the opening
  Opening,     // the whole opening; the recognizer holds its version
};

// Reads the groups of [p, end) in `form` as far as the opening goes.
OpeningReading read_opening(ReleaseForm form, const char* p, const char* end, ReleaseRecognizer& recognizer) {
  // Works on its own pointer, so the input's cursor stays put and the same bytes can be tried in
  // another form or again with more behind them.
  while (!recognizer.decided()) {
    if (p == end) return OpeningReading::Undecided;
    std::uint16_t code = static_cast<std::uint8_t>(*p++);
    if (form == ReleaseForm::TwoByteCodes) {
      if (p == end) return OpeningReading::Undecided;
      code = static_cast<std::uint16_t>(code | static_cast<std::uint8_t>(*p++) << 8);
    } else if (code == CODE_ESCAPE) {
      if (end - p < 2) return OpeningReading::Undecided;
      // The low byte comes first: 2C 01 after the escape is code 300.
      code = static_cast<std::uint16_t>(static_cast<std::uint8_t>(p[0]) | static_cast<std::uint8_t>(p[1]) << 8);
      p += 2;
    }
    // Asked before the NUL is looked for, so a wrong code settles the matter even when its string
    // is cut off.
    if (!recognizer.wants(code)) return OpeningReading::NotOpening;
    const auto* nul = static_cast<const char*>(std::memchr(p, '\0', static_cast<std::size_t>(end - p)));
    if (nul == nullptr) return OpeningReading::Undecided;
    recognizer.take(code, std::string_view(p, static_cast<std::size_t>(nul - p)));
    p = nul + 1;
  }
  return recognizer.complete() ? OpeningReading::Opening : OpeningReading::NotOpening;
}

}  // namespace

// Takes no bytes: each round reads the opening afresh from the cursor in both forms, and extend()
// adds input while either is undecided. The two-byte reading wins only if the version it finds is
// itself of that form.
void recognize_binary_release(BinaryReader& reader) {
  InputFile& file = reader.file;
  for (;;) {
    ReleaseRecognizer two_byte;
    const OpeningReading two = read_opening(ReleaseForm::TwoByteCodes, file.cursor(), file.limit(), two_byte);
    if (two == OpeningReading::Opening && two_byte.form() == ReleaseForm::TwoByteCodes) {
      reader.form = ReleaseForm::TwoByteCodes;
      reader.release_named = true;
      return;
    }
    ReleaseRecognizer one_byte;
    const OpeningReading one = read_opening(ReleaseForm::OneByteCodes, file.cursor(), file.limit(), one_byte);
    const bool undecided = two == OpeningReading::Undecided || one == OpeningReading::Undecided;
    // When no more input can be had, an undecided opening falls back to Release10; release_named
    // then tells this default from a drawing that names its release.
    if (!undecided || !file.extend()) {
      reader.form = one == OpeningReading::Opening && one_byte.form() != ReleaseForm::Release10
                        ? ReleaseForm::OneByteCodes
                        : ReleaseForm::Release10;
      reader.release_named = two == OpeningReading::Opening || one == OpeningReading::Opening;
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
  // An empty input counts as a read failure, while one that ends after a few bytes is reported
  // below as not a binary drawing.
  if (got == 0 || file.failed()) fatal_error(file.failures(), BINARY_READ_FAILURE, 5);
  if (got < sizeof head || std::memcmp(head, BINARY_SENTINEL, sizeof head) != 0) {
    fatal_error(file.failures(), "Not a valid binary dxf.", 6);
  }
}

// For use between groups, where the input may properly end: false means just that, and a failed
// read is reported instead of returned.
bool refill_for_binary_group(BinaryReader& reader) {
  InputFile& file = reader.file;
  if (file.refill()) return true;
  if (file.failed()) report_binary_read_failure(reader, 8);
  return false;
}
