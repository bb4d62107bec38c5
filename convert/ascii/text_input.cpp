#include "convert/ascii/text_input.h"

#include <algorithm>
#include <array>

namespace {

// The characters that stop the scan of a line.
constexpr std::array<bool, 256> STOPS = [] {
  std::array<bool, 256> stops{};
  stops['\n'] = true;
  stops['\r'] = true;
  stops['\x1a'] = true;
  stops['\0'] = true;
  return stops;
}();

// The characters that stop a piece of a long line; a NUL is one of its characters.
constexpr std::array<bool, 256> PIECE_STOPS = [] {
  std::array<bool, 256> stops{};
  stops['\n'] = true;
  stops['\r'] = true;
  stops['\x1a'] = true;
  return stops;
}();

constexpr std::size_t NO_NUL = static_cast<std::size_t>(-1);

}  // namespace

bool TextInput::mark_stops_at(char* from) {
  const std::int64_t from_offset = file_.consumed() + (from - file_.cursor());
  if (marked_from_ <= from && from < marked_to_ && from_offset - marked_offset_ == from - marked_from_) {
    // Marked already (the slow reading of a line took bytes that the marks cover).
    const auto at = static_cast<std::size_t>(from - marked_from_);
    mark_word_ = at / LINE_STOP_CHUNK;
    pending_ = marks_[mark_word_] & (~std::uint64_t{0} << (at % LINE_STOP_CHUNK));
    next_line_ = file_.cursor();
    return true;
  }
  return mark_part(from);
}

bool TextInput::mark_part(char* from) {
  const auto left = static_cast<std::size_t>(file_.limit() - from);
  if (left == 0) return false;
  const std::size_t size = std::min(left, MARKED_WORDS * LINE_STOP_CHUNK);
  find_line_stops(from, size, marks_);
  marked_from_ = from;
  marked_to_ = from + size;
  marked_offset_ = file_.consumed() + (from - file_.cursor());
  marked_words_ = line_stop_words(size);
  mark_word_ = 0;
  pending_ = marks_[0];
  next_line_ = file_.cursor();
  return true;
}

bool TextInput::read_line_slowly(char*& text, std::size_t& size) {
  next_line_ = nullptr;  // the window may be read anew from here on
  // A read that failed behind bytes read ahead fails once they are read.
  if (ended_ || (file_.failed() && file_.cursor() == file_.limit())) return false;
  line_start_ = file_.consumed();
  bool copying = false;     // the line is gathered in carry_
  bool took_any = false;    // a character other than a dropped carriage return was taken
  std::size_t nul_at = NO_NUL;
  carry_.clear();
  char* start = file_.cursor();  // first byte of the line's part in this block
  char* scan = start;
  char* end = nullptr;           // where the line's part in this block ends
  for (;;) {
    char* limit = file_.limit();
    *limit = '\n';  // stop mark
    scan = find_control_byte(scan);
    while (!STOPS[static_cast<unsigned char>(*scan)]) scan = find_control_byte(scan + 1);
    if (scan > start) took_any = true;
    if (carry_.size() + static_cast<std::size_t>(scan - start) > file_.held_value_bytes()) {
      return give_long_line(start, scan, nul_at, text, size);
    }
    const char stop = *scan;
    if (scan == limit) {
      carry_.append(start, scan);
      copying = true;
      file_.advance_to(scan);
      if (!file_.refill()) {
        if (file_.failed()) return false;
        ended_ = true;
        if (!took_any) return false;
        end = nullptr;
        break;
      }
      start = scan = file_.cursor();
      continue;
    }
    if (stop == '\0') {
      if (nul_at == NO_NUL) nul_at = (copying ? carry_.size() : 0) + static_cast<std::size_t>(scan - start);
      took_any = true;
      ++scan;
      continue;
    }
    if (stop == '\r' && !(scan + 1 < limit && scan[1] == '\n')) {
      // A carriage return inside the line is dropped; the line goes on.
      carry_.append(start, scan);
      copying = true;
      start = scan = scan + 1;
      continue;
    }
    end = scan;
    if (stop == '\x1a') {
      ended_ = true;
      file_.advance_to(scan + 1);
      if (!took_any) return false;
    } else {
      file_.advance_to(scan + (stop == '\r' ? 2 : 1));
    }
    break;
  }
  give_line(copying, start, end, nul_at, text, size);
  return true;
}

bool TextInput::give_long_line(char* start, char* scan, std::size_t nul_at, char*& text, std::size_t& size) {
  // A text cut by a NUL is known already, and the rest of its line is only taken; any other is
  // given as far as it goes, the rest to come piece by piece.
  if (nul_at == NO_NUL) {
    carry_.append(start, scan);
    file_.advance_to(scan);
    in_line_ = true;
    text = carry_.data();
    size = carry_.size();
    return false;
  }
  if (nul_at > carry_.size()) carry_.append(start, start + (nul_at - carry_.size()));
  file_.advance_to(scan);
  in_line_ = true;
  if (!skip_rest_of_line()) return false;
  carry_.resize(nul_at);
  text = carry_.data();
  size = nul_at;
  return true;
}

void TextInput::give_line(bool copying, char* start, char* end, std::size_t nul_at, char*& text,
                          std::size_t& size) {
  if (copying) {
    if (end != nullptr) carry_.append(start, end);
    text = carry_.data();
    size = carry_.size();
  } else {
    text = start;
    size = static_cast<std::size_t>(end - start);
  }
  if (nul_at != NO_NUL && nul_at < size) size = nul_at;
}

bool TextInput::next_piece(const char*& text, std::size_t& size) {
  next_line_ = nullptr;  // the window may be read anew from here on
  while (in_line_) {
    char* start = file_.cursor();
    char* limit = file_.limit();
    if (start == limit) {
      if (!file_.refill()) {
        in_line_ = false;
        if (!file_.failed()) ended_ = true;
        return false;
      }
      continue;
    }
    *limit = '\n';  // stop mark
    char* scan = find_control_byte(start);
    while (!PIECE_STOPS[static_cast<unsigned char>(*scan)]) scan = find_control_byte(scan + 1);
    if (scan > start) {
      file_.advance_to(scan);
      text = start;
      size = static_cast<std::size_t>(scan - start);
      return true;
    }
    file_.advance_to(scan + 1);
    if (*scan == '\r') continue;  // dropped; a line feed after it ends the line
    in_line_ = false;
    if (*scan == '\x1a') ended_ = true;
  }
  return false;
}

bool TextInput::skip_rest_of_line() {
  const char* text = nullptr;
  std::size_t size = 0;
  while (next_piece(text, size)) {
  }
  return !file_.failed();
}

bool TextInput::go_to(std::int64_t offset) {
  next_line_ = nullptr;  // the window may be read anew, at the same addresses
  marked_from_ = marked_to_ = nullptr;
  ended_ = false;
  in_line_ = false;
  return file_.seek_to(offset);
}

bool TextInput::reread_line_from(std::int64_t offset) {
  next_line_ = nullptr;  // the window is read anew
  if (!file_.seek_to(offset)) return false;
  ended_ = false;
  in_line_ = true;
  return true;
}
