#pragma once
// Lines of an ASCII drawing, read as a text stream reads them on the drawings' home platform:
// every carriage return is dropped wherever it stands, and SUB (Ctrl-Z) ends the input. A line
// is delivered whole up to the held limit (convert/files/long_values.h); a longer one as its
// first characters and then piece by piece, so that no long line is ever held whole.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "convert/files/input_file.h"
#include "convert/files/long_values.h"

class TextInput {
 public:
  explicit TextInput(InputFile& file) : file_(file), held_max_(held_value_bytes()) {}

  // Reads one line. On success `text` and `size` give its characters before the line feed, cut
  // at the first NUL (where its text ends); text[size] is writable and stays so until the next
  // call. False when the input ended before any character or a read failed, and for a line
  // whose text runs on past the held limit, which long_line() tells apart: `text` and `size`
  // then give its first characters (no NUL among them) and next_piece() the rest. (So a reader
  // pays for long lines only where it handles a line that cannot be read.)
  bool read_line(char*& text, std::size_t& size) {
    // Most lines lie whole in the window and end in LF or CR LF with no other control byte
    // before it: they are handed out in place.
    if (ended_) return false;
    char* start = file_.cursor();
    char* limit = file_.limit();
    *limit = '\n';  // stop mark
    char* stop = find_control_byte(start);
    if (stop < limit) {
      if (*stop == '\n') {
        file_.advance_to(stop + 1);
      } else if (*stop == '\r' && stop + 1 < limit && stop[1] == '\n') {
        file_.advance_to(stop + 2);
      } else {
        return read_line_slowly(text, size);
      }
      text = start;
      size = static_cast<std::size_t>(stop - start);
      return true;
    }
    return read_line_slowly(text, size);
  }

  // The end-of-input indicator: set once a read needed a character and there was none (the end
  // of the file or a SUB). A line that stops at its line feed does not set it.
  bool at_end() const { return ended_; }
  bool failed() const { return file_.failed(); }

  // Whether the last line read runs on past the characters read_line gave.
  bool long_line() const { return in_line_; }
  // The next characters of a long line, in place in the input's window (carriage returns
  // dropped, NULs kept); false once the line has ended, which sets at_end() as a line's end
  // does, or when a read failed (failed()).
  bool next_piece(const char*& text, std::size_t& size);
  // Where the last line that read_line did not find whole in the window began, as the input
  // counts its bytes.
  std::int64_t line_start() const { return line_start_; }
  // Goes back to `offset`, the start of a line read before, to read that line again with
  // next_piece() alone; false when the input cannot go back (the failure is recorded).
  bool reread_line_from(std::int64_t offset);

 private:
  // The first byte below 0x20 at or after `p`; one (the stop mark) lies in the readable window.
  static char* find_control_byte(char* p);
  bool read_line_slowly(char*& text, std::size_t& size);

  // Takes the rest of the current line without keeping it; false on a failed read.
  bool skip_rest_of_line();

  InputFile& file_;
  std::string carry_;  // a line that spans blocks or holds a carriage return inside it
  std::size_t held_max_;
  std::int64_t line_start_ = 0;
  bool ended_ = false;
  bool in_line_ = false;  // the line read last runs on: next_piece has more of it to give
};

// Every stop of a line is a byte below 0x20 and the text of a drawing has few others (a tab), so
// eight bytes at a time are looked at: a byte b < 0x80 below 0x20 makes b - 0x20 borrow. Borrows
// only run upward, so the lowest flagged byte is always a real one.
inline char* TextInput::find_control_byte(char* p) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t ONES = 0x0101'0101'0101'0101;
    constexpr std::uint64_t HIGH_BITS = 0x8080'8080'8080'8080;
    for (;; p += 8) {
      std::uint64_t word;
      std::memcpy(&word, p, sizeof word);
      const std::uint64_t flagged = (word - 0x20 * ONES) & ~word & HIGH_BITS;
      if (flagged != 0) return p + std::countr_zero(flagged) / 8;
    }
  } else {
    while (static_cast<unsigned char>(*p) >= 0x20) ++p;
    return p;
  }
}
