/*
 * Rebuilds UTF-8 text in code page 1252 when that encoding is asked for, and otherwise tells the
 * caller to use the text as it is. Leading ASCII is skipped first, so pure ASCII costs one scan
 * and no copy. From the first higher byte on, each character is decoded, then written as one code
 * page byte or as \U+XXXX escapes.
 */
#include "writer/output/text_encoding.h"

#include <cstdint>

namespace {

// Code page 1252 from 0x80 to 0x9F; 0 where the code page has no character.
constexpr char16_t CP1252_HIGH[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The byte of `code_point` in code page 1252, or -1.
int cp1252_byte(char32_t code_point) {
  // 0x80 to 0x9F are left out because the code page puts other characters there; those code points
  // end as -1 and get escaped.
  if (code_point < 0x80 || (code_point >= 0xA0 && code_point <= 0xFF)) return static_cast<int>(code_point);
  for (int i = 0; i < 32; ++i) {
    if (CP1252_HIGH[i] != 0 && CP1252_HIGH[i] == code_point) return 0x80 + i;
  }
  return -1;
}

// The UTF-8 character at `text[at]`: its code point and length, or length 0 when it is none.
struct Decoded {
  char32_t code_point;
  std::size_t length;
};

Decoded decode_utf8(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
  // 0xF5 and above passed the three-byte test, which has no upper bound, so they are ruled out
  // here.
  if (lead >= 0xF5) length = 0;
  if (length == 0 || at + length > text.size()) return {0, 0};
  // Keeps the payload bits of the lead byte: the mask is 0x1F for two bytes, 0x0F for three and
  // 0x07 for four.
  char32_t code_point = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return {0, 0};
    code_point = code_point << 6 | (next & 0x3F);
  }
  // Indexed by length, the smallest code point that needs that many bytes; E0 80 80 decodes to 0,
  // below 0x800, and is rejected.
  const char32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code_point < shortest[length] || code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF)) {
    return {0, 0};
  }
  return {code_point, length};
}

void append_unit(std::string& out, char16_t unit) {
  static constexpr char DIGITS[] = "0123456789ABCDEF";
  out += "\\U+";
  for (int shift = 12; shift >= 0; shift -= 4) out += DIGITS[(unit >> shift) & 0xF];
}

}  // namespace

bool encode_text(std::string_view text, TextEncoding encoding, std::string& encoded) {
  if (encoding != TextEncoding::Ansi1252) return false;
  std::size_t first = 0;
  while (first < text.size() && static_cast<unsigned char>(text[first]) < 0x80) ++first;
  if (first == text.size()) return false;
  encoded.assign(text.substr(0, first));
  for (std::size_t at = first; at < text.size();) {
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      encoded += text[at++];
      continue;
    }
    const Decoded character = decode_utf8(text, at);
    if (character.length == 0) {
      encoded += text[at++];
      continue;
    }
    at += character.length;
    const int byte = cp1252_byte(character.code_point);
    if (byte >= 0) {
      encoded += static_cast<char>(byte);
    } else if (character.code_point < 0x10000) {
      append_unit(encoded, static_cast<char16_t>(character.code_point));
    } else {
      // A surrogate pair takes two escapes: U+1F600 leaves 0xF600, which gives \U+D83D\U+DE00.
      const char32_t above = character.code_point - 0x10000;
      append_unit(encoded, static_cast<char16_t>(0xD800 + (above >> 10)));
      append_unit(encoded, static_cast<char16_t>(0xDC00 + (above & 0x3FF)));
    }
  }
  return true;
}
