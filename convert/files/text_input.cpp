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

constexpr std::size_t NO_NUL = static_cast<std::size_t>(-1);

}  // namespace

bool TextInput::read_line_slowly(char*& text, std::size_t& size) {
  if (ended_ || file_.failed()) return false;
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
