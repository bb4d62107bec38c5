// The least work a binary-to-ASCII conversion needs, the floor bench/run sets ospreys beside:
// the drawing read whole, its groups walked under one code-range rule, each code, integer and
// real formatted by std::to_chars (reals with six fixed decimals), strings copied, every line
// ended by CR LF, the text gathered and written. Nothing is checked and nothing reported: a
// lower bound for the time, not a converter.
//
//   floor_binary_to_ascii IN OUT

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "bench/floor_io.h"
#include "bench/floor_value_kind.h"
#include "convert/release_forms/group_encoding.h"

namespace {

// Room for any number's text and its line end.
constexpr std::size_t NUMBER_ROOM = 400;

template <typename Number>
void append_line(FloorOutput& output, Number value, auto... format) {
  make_room(output, NUMBER_ROOM);
  char text[NUMBER_ROOM];
  char* end = std::to_chars(text, text + sizeof text - 2, value, format...).ptr;
  *end++ = '\r';
  *end++ = '\n';
  append(output, std::string_view(text, static_cast<std::size_t>(end - text)));
}

template <typename Number>
Number taken(const char*& at) {
  Number value;
  std::memcpy(&value, at, sizeof value);
  at += sizeof value;
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: floor_binary_to_ascii IN OUT\n", stderr);
    return 2;
  }
  std::vector<char> input;
  FloorOutput output;
  if (!read_whole_file(argv[1], input) || !open_floor_output(argv[2], output)) return 1;
  if (input.size() < BINARY_SENTINEL_SIZE) return finish_floor_output(output) ? 0 : 1;
  const char* at = input.data() + BINARY_SENTINEL_SIZE;
  const char* const end = input.data() + input.size();
  while (at < end) {
    const auto code = static_cast<std::uint8_t>(*at++);
    append_line(output, static_cast<unsigned>(code));
    const FloorValue kind = floor_value_kind(code);
    const std::size_t size = kind == FloorValue::Integer ? 2 : kind == FloorValue::Real ? 8 : 0;
    if (static_cast<std::size_t>(end - at) < size) break;
    if (kind == FloorValue::Integer) {
      append_line(output, static_cast<int>(taken<std::int16_t>(at)));
    } else if (kind == FloorValue::Real) {
      append_line(output, taken<double>(at), std::chars_format::fixed, 6);
    } else {
      const void* nul = std::memchr(at, 0, static_cast<std::size_t>(end - at));
      if (nul == nullptr) break;
      const std::string_view text(at, static_cast<std::size_t>(static_cast<const char*>(nul) - at));
      at += text.size() + 1;
      append(output, text);
      append(output, "\r\n");
      if (text == "EOF") break;
    }
  }
  return finish_floor_output(output) ? 0 : 1;
}
