#pragma once
// How a String of the 2-byte form (R13 and later) stands in an ASCII line, as the CAD programs
// write it: a control character (0x01-0x1F) as a caret and the character 64 above it (a line
// feed is "^J", a tab "^I"), and a caret as a caret and a blank ("^ "). No String value can
// then break the lines of the drawing, and its binary twin holds the characters themselves.
// Release 10 and the 1-byte form keep their strings as they stand.
//
// Reading takes "^A" to "^_" as the control character and "^ " as a caret; a caret before any
// other character, or at the end of the value, stays as it stands. "^@" (which would stand for
// a NUL) stays too: in binary a NUL ends the String, so decoding it would cut the value and
// turn its rest into groups. Every String written here reads back as it was.
//
// The encoding is one byte at a time, so a value may be written in pieces cut anywhere. The
// decoding is stateful: a piece may end in a caret whose meaning the next piece's first
// character decides.

#include <cstddef>
#include <cstdint>
#include <cstring>

inline constexpr char CARET = '^';

// Whether `byte` is written as two characters.
constexpr bool is_caret_escaped(unsigned char byte) { return byte < 0x20 || byte == CARET; }

// The bytes of `word` that are written as two characters, each marked by its high bit: a byte
// below 0x20 borrows in b - 0x20, a caret is a zero after the exclusive or. Borrows run only
// upward, so the lowest marked byte is always a real one, and a word holds such a byte exactly
// when any is marked.
constexpr std::uint64_t caret_escaped_marks(std::uint64_t word) {
  constexpr std::uint64_t ONES = 0x0101'0101'0101'0101;
  const std::uint64_t carets = word ^ (ONES * static_cast<unsigned char>(CARET));
  return (((word - 0x20 * ONES) & ~word) | ((carets - ONES) & ~carets)) & (ONES * 0x80);
}

// Whether [text, text + size) holds a caret, the one byte the reading looks for. Most values
// are short, so those of up to 16 bytes are looked at as two words that overlap where the value
// is shorter than two, read from its own bytes only; the rest with memchr.
inline bool holds_caret(const char* text, std::size_t size) {
  constexpr std::uint64_t ONES = 0x0101'0101'0101'0101;
  const auto carets_in = [](std::uint64_t word) {
    const std::uint64_t x = word ^ (ONES * static_cast<unsigned char>(CARET));
    return ((x - ONES) & ~x & (ONES * 0x80)) != 0;
  };
  if (size - 8 <= 8) {
    std::uint64_t first;
    std::uint64_t last;
    std::memcpy(&first, text, 8);
    std::memcpy(&last, text + size - 8, 8);
    return carets_in(first) || carets_in(last);
  }
  if (size - 4 <= 3) {
    std::uint32_t first;
    std::uint32_t last;
    std::memcpy(&first, text, 4);
    std::memcpy(&last, text + size - 4, 4);
    return carets_in(std::uint64_t{first} << 32 | last);
  }
  if (size < 4) {
    bool found = false;
    for (std::size_t i = 0; i < size; ++i) found |= text[i] == CARET;
    return found;
  }
  return std::memchr(text, CARET, size) != nullptr;
}

// The first byte of [text, end) that is written as two characters; `end` when none is.
const char* find_caret_escaped(const char* text, const char* end);

// The character written after the caret for an escaped byte.
constexpr char caret_escape_of(unsigned char byte) {
  return byte == static_cast<unsigned char>(CARET) ? ' ' : static_cast<char>(byte + 64);
}

// Reads the caret notation back, piece by piece, for one value at a time.
class CaretDecoder {
 public:
  // Decodes `size` bytes at `text` into `out`, which has room for size + 1 bytes; gives the
  // bytes written. `out` may be `text` itself (the decoding is in place) unless a caret is
  // held from the piece before, which may make the output a byte longer than the piece.
  std::size_t decode(const char* text, std::size_t size, char* out);
  // Ends the value: a caret still held stands for itself and is written at `out`. Gives the
  // bytes written (0 or 1); the decoder is then ready for the next value.
  std::size_t finish(char* out);
  bool holds_caret() const { return held_caret_; }

 private:
  bool held_caret_ = false;  // the last piece ended in a caret
};

// A whole value decoded in place: the decoder's pieces and its finish at once. Gives the
// value's new size; nothing after it is touched.
std::size_t decode_caret_text_in_place(char* text, std::size_t size);
