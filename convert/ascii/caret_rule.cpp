#include "convert/ascii/caret_rule.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace {

// The character after a caret that stands for a control character or the caret itself; 0 for
// any other, after which the caret stays as it stands.
constexpr char decoded_after_caret(char next) {
  if (next == ' ') return CARET;
  const auto byte = static_cast<unsigned char>(next);
  if (byte > '@' && byte <= '_') return static_cast<char>(byte - 64);
  return 0;
}

}  // namespace

// Eight bytes at a time, then byte by byte.
const char* find_caret_escaped(const char* text, const char* end) {
  if constexpr (std::endian::native == std::endian::little) {
    for (; end - text >= 8; text += 8) {
      std::uint64_t word;
      std::memcpy(&word, text, sizeof word);
      const std::uint64_t marks = caret_escaped_marks(word);
      if (marks != 0) return text + std::countr_zero(marks) / 8;
    }
  }
  while (text != end && !is_caret_escaped(static_cast<unsigned char>(*text))) ++text;
  return text;
}

std::size_t CaretDecoder::decode(const char* text, std::size_t size, char* out) {
  char* const start = out;
  const char* const end = text + size;
  if (held_caret_ && text != end) {
    held_caret_ = false;
    const char decoded = decoded_after_caret(*text);
    if (decoded != 0) {
      *out++ = decoded;
      ++text;
    } else {
      *out++ = CARET;  // the character after it is taken as any other below
    }
  }
  for (;;) {
    const auto* caret = static_cast<const char*>(std::memchr(text, CARET, static_cast<std::size_t>(end - text)));
    const char* const run_end = caret != nullptr ? caret : end;
    // In place the run is already where it belongs until a caret has been decoded.
    if (out != text) std::memmove(out, text, static_cast<std::size_t>(run_end - text));
    out += run_end - text;
    if (caret == nullptr) break;
    if (caret + 1 == end) {
      held_caret_ = true;
      break;
    }
    const char decoded = decoded_after_caret(caret[1]);
    if (decoded != 0) {
      *out++ = decoded;
      text = caret + 2;
    } else {
      *out++ = CARET;
      text = caret + 1;
    }
  }
  return static_cast<std::size_t>(out - start);
}

std::size_t CaretDecoder::finish(char* out) {
  if (!held_caret_) return 0;
  held_caret_ = false;
  *out = CARET;
  return 1;
}

std::size_t decode_caret_text_in_place(char* text, std::size_t size) {
  CaretDecoder decoder;
  const std::size_t decoded = decoder.decode(text, size, text);
  return decoded + decoder.finish(text + decoded);
}
