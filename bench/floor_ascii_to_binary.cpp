// The least work an ASCII-to-binary conversion needs, the floor bench/run sets kestrel beside:
// the drawing read whole, cut into lines, each code and value parsed by std::from_chars under
// one code-range rule, the binary bytes gathered and written. Lines lose their blanks and CR
// only, nothing is checked and nothing reported: a lower bound for the time, not a converter.
//
//   floor_ascii_to_binary IN OUT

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

struct LineCursor {
  const char* at;
  const char* end;
};

// The next line without its leading blanks and tabs and its trailing CR and blanks.
std::string_view next_line(LineCursor& cursor) {
  const void* newline = std::memchr(cursor.at, '\n', static_cast<std::size_t>(cursor.end - cursor.at));
  const char* stop = newline != nullptr ? static_cast<const char*>(newline) : cursor.end;
  const char* first = cursor.at;
  const char* last = stop;
  while (first < last && (*first == ' ' || *first == '\t')) ++first;
  while (last > first && (last[-1] == '\r' || last[-1] == ' ')) --last;
  cursor.at = stop < cursor.end ? stop + 1 : cursor.end;
  return {first, static_cast<std::size_t>(last - first)};
}

template <typename Number>
Number parsed(std::string_view text) {
  Number value{};
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// The value's bytes as they lie in memory: little-endian, as the binary encoding has them, on
// the machines the benchmarks run on.
template <typename Number>
void append_number(FloorOutput& output, Number value) {
  char bytes[sizeof value];
  std::memcpy(bytes, &value, sizeof value);
  append(output, std::string_view(bytes, sizeof bytes));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: floor_ascii_to_binary IN OUT\n", stderr);
    return 2;
  }
  std::vector<char> input;
  FloorOutput output;
  if (!read_whole_file(argv[1], input) || !open_floor_output(argv[2], output)) return 1;
  append(output, std::string_view(BINARY_SENTINEL, BINARY_SENTINEL_SIZE));
  LineCursor cursor{input.data(), input.data() + input.size()};
  while (cursor.at < cursor.end) {
    const auto code = static_cast<std::uint8_t>(parsed<int>(next_line(cursor)));
    if (cursor.at >= cursor.end) break;
    const std::string_view value = next_line(cursor);
    const char code_byte = static_cast<char>(code);
    append(output, std::string_view(&code_byte, 1));
    switch (floor_value_kind(code)) {
      case FloorValue::String:
        append(output, value);
        append(output, std::string_view("", 1));
        if (value == "EOF") return finish_floor_output(output) ? 0 : 1;
        break;
      case FloorValue::Integer:
        append_number(output, static_cast<std::int16_t>(parsed<int>(value)));
        break;
      case FloorValue::Real:
        append_number(output, parsed<double>(value));
        break;
    }
  }
  return finish_floor_output(output) ? 0 : 1;
}
