#pragma once
// Groups read back from what the drawing writer wrote, for comparison with expected sequences.
// The decoders are the tests' own, so a fault in the product's readers cannot hide one in the
// writer.

#include <cstdint>
#include <cstring>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct Group {
  std::uint8_t code = 0;
  std::variant<std::string, double, std::int16_t> value;
  bool operator==(const Group&) const = default;
};

inline Group S(std::uint8_t code, std::string text) { return {code, std::move(text)}; }
inline Group R(std::uint8_t code, double value) { return {code, value}; }
inline Group I(std::uint8_t code, std::int16_t value) { return {code, value}; }

inline void PrintTo(const Group& group, std::ostream* os) {
  *os << "(" << static_cast<int>(group.code) << ", ";
  if (const auto* text = std::get_if<std::string>(&group.value)) {
    *os << '"' << *text << '"';
  } else if (const auto* real = std::get_if<double>(&group.value)) {
    *os << *real << " real";
  } else {
    *os << std::get<std::int16_t>(group.value) << " integer";
  }
  *os << ")";
}

inline const std::string& text_of(const Group& group) { return std::get<std::string>(group.value); }
inline std::int16_t integer_of(const Group& group) { return std::get<std::int16_t>(group.value); }

// Groups in the binary encoding, back to back, with no sentinel in front: strings for codes 0-9,
// 8-byte reals for 10-59 and 210-255, 16-bit integers for 60-209, all least significant byte
// first. A group cut short throws.
inline std::vector<Group> decode_binary_groups(std::string_view bytes) {
  std::vector<Group> groups;
  std::size_t at = 0;
  auto take = [&](std::size_t size) {
    if (bytes.size() - at < size) throw std::runtime_error("group cut short at " + std::to_string(at));
    std::string_view part = bytes.substr(at, size);
    at += size;
    return part;
  };
  while (at < bytes.size()) {
    Group group;
    group.code = static_cast<std::uint8_t>(take(1)[0]);
    if (group.code <= 9) {
      std::size_t end = bytes.find('\0', at);
      if (end == std::string_view::npos) throw std::runtime_error("string without its NUL");
      group.value = std::string(take(end - at));
      take(1);
    } else if (group.code >= 60 && group.code <= 209) {
      std::string_view raw = take(2);
      group.value = static_cast<std::int16_t>(static_cast<std::uint8_t>(raw[0]) |
                                              static_cast<std::uint8_t>(raw[1]) << 8);
    } else {
      std::string_view raw = take(8);
      std::uint64_t bits = 0;
      for (int i = 7; i >= 0; --i) bits = bits << 8 | static_cast<std::uint8_t>(raw[i]);
      double real;
      std::memcpy(&real, &bits, 8);
      group.value = real;
    }
    groups.push_back(std::move(group));
  }
  return groups;
}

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
