#pragma once
// The trim rule of the ASCII reader: blanks and tabs before a line's text, and blanks after it,
// are not the value's. Code lines, numbers and chunks are trimmed in every release, a String's
// value line in release 10 only. Every reader of ASCII lines trims by these, so that a change
// of the rule is made here alone. Inline, as they run on every line.

#include <cstddef>
#include <string_view>

// A character that is dropped before a line's text.
[[gnu::always_inline]] inline bool is_leading_blank(char c) { return c == ' ' || c == '\t'; }

// A character that is dropped after a line's text.
[[gnu::always_inline]] inline bool is_trailing_blank(char c) { return c == ' '; }

// Where a line's text lies once trimmed; the line is left as it is.
inline void trim_bounds(const char*& text, std::size_t& size) {
  const char* first = text;
  const char* last = text + size;
  while (first != last && is_leading_blank(*first)) ++first;
  while (last != first && is_trailing_blank(last[-1])) --last;
  text = first;
  size = static_cast<std::size_t>(last - first);
}

// The same, tested first: most lines have nothing to trim.
[[gnu::always_inline]] inline void trim_if_needed(const char*& text, std::size_t& size) {
  if (size != 0 && (is_leading_blank(text[0]) || is_trailing_blank(text[size - 1]))) [[unlikely]] {
    trim_bounds(text, size);
  }
}

// The text of a line, trimmed.
inline std::string_view trimmed_view(std::string_view line) {
  const char* text = line.data();
  std::size_t size = line.size();
  trim_bounds(text, size);
  return {text, size};
}

// Trims a line in place: gives the text's first character and ends the text with a NUL.
inline char* trim_ascii_line(char* text, std::size_t size, std::size_t& trimmed_size) {
  const char* first = text;
  trimmed_size = size;
  trim_bounds(first, trimmed_size);
  char* const trimmed = text + (first - text);
  trimmed[trimmed_size] = '\0';
  return trimmed;
}
