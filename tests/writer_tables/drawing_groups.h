#pragma once
// Groups read back from what the drawing writer wrote, for comparison with expected sequences:
// the binary decoder of tests/support, and the ASCII drawing taken apart line by line.

#include <cstdint>
#include <cstring>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tests/support/decoded_groups.h"

inline const std::string& text_of(const Group& group) { return std::get<std::string>(group.value); }
inline std::int16_t integer_of(const Group& group) { return std::get<std::int16_t>(group.value); }

// One group of an ASCII drawing: the code line as a number and the value line as text.
struct TextGroup {
  int code = 0;
  std::string value;
};

// An ASCII drawing's lines, each ending in CR LF, taken two at a time. Anything else throws.
inline std::vector<TextGroup> split_ascii_groups(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find("\r\n", at);
    if (end == std::string_view::npos) throw std::runtime_error("line without CR LF at " + std::to_string(at));
    lines.emplace_back(text.substr(at, end - at));
    at = end + 2;
  }
  if (lines.size() % 2 != 0) throw std::runtime_error("a code line without its value line");
  std::vector<TextGroup> groups;
  for (std::size_t i = 0; i < lines.size(); i += 2) {
    std::size_t used = 0;
    int code = std::stoi(lines[i], &used);
    if (used != lines[i].size()) throw std::runtime_error("code line \"" + lines[i] + "\"");
    groups.push_back({code, lines[i + 1]});
  }
  return groups;
}
