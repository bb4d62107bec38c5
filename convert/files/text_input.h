#pragma once
// Lines of an ASCII drawing, read as a text stream reads them on the drawings' home platform:
// every carriage return is dropped wherever it stands, and SUB (Ctrl-Z) ends the input. Lines
// are delivered whole, whatever their length.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "convert/files/input_file.h"

class TextInput {
 public:
  explicit TextInput(InputFile& file) : file_(file) {}

  // Reads one line. On success `text` and `size` give its characters before the line feed, cut
  // at the first NUL (where its text ends); text[size] is writable and stays so until the next
  // call. False when the input ended before any character or a read failed.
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

 private:
  // The first byte below 0x20 at or after `p`; one (the stop mark) lies in the readable window.
  static char* find_control_byte(char* p);
  bool read_line_slowly(char*& text, std::size_t& size);

  InputFile& file_;
  std::string carry_;  // a line that spans blocks or holds a carriage return inside it
  bool ended_ = false;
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
