#include "convert/files/text_input.h"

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

bool TextInput::read_line_slowly(char*& text, std::size_t& size) {
  if (ended_ || file_.failed()) return false;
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
    if (carry_.size() + static_cast<std::size_t>(scan - start) > held_max_) {
      // More than is held. A text cut by a NUL is known already, and the rest of its line is
      // only taken; any other is given as far as it goes, the rest to come piece by piece.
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
  if (copying) {
    if (end != nullptr) carry_.append(start, end);
    text = carry_.data();
    size = carry_.size();
  } else {
    text = start;
    size = static_cast<std::size_t>(end - start);
  }
  if (nul_at != NO_NUL && nul_at < size) size = nul_at;
  return true;
}

bool TextInput::next_piece(const char*& text, std::size_t& size) {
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

bool TextInput::reread_line_from(std::int64_t offset) {
  if (!file_.seek_to(offset)) return false;
  ended_ = false;
  in_line_ = true;
  return true;
}
