#pragma once
// The writer's output read back as groups, by a decoder of the tests' own: a fault in the
// product's code-range rule cannot hide the same fault in what the writer wrote.

#include <bit>
#include <cmath>
#include <cstddef>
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
  std::size_t offset = 0;  // of the code byte in the bytes decoded; not compared

  // Reals compare by their bits, so 0.0 and -0.0 differ.
  bool operator==(const Group& other) const {
    if (code != other.code || value.index() != other.value.index()) return false;
    if (const double* real = std::get_if<double>(&value)) {
      return std::bit_cast<std::uint64_t>(*real) == std::bit_cast<std::uint64_t>(std::get<double>(other.value));
    }
    return value == other.value;
  }
};

inline Group S(std::uint8_t code, std::string text) { return {code, std::move(text)}; }
inline Group R(std::uint8_t code, double value) { return {code, value}; }
inline Group I(std::uint8_t code, std::int16_t value) { return {code, value}; }

inline void PrintTo(const Group& group, std::ostream* os) {
  *os << '(' << static_cast<int>(group.code) << ", ";
  if (const auto* text = std::get_if<std::string>(&group.value)) *os << '"' << *text << '"';
  else if (const auto* real = std::get_if<double>(&group.value)) *os << (std::signbit(*real) ? "-" : "") << std::abs(*real) << " real";
  else *os << std::get<std::int16_t>(group.value) << " integer";
  *os << ')';
}

inline std::vector<std::uint8_t> codes_of(const std::vector<Group>& groups) {
  std::vector<std::uint8_t> codes;
  for (const Group& group : groups) codes.push_back(group.code);
  return codes;
}

// Groups back to back, no sentinel: a string up to its NUL for codes 0-9, two bytes for 60-209,
// eight for the rest, least significant first. Bytes that do not make whole groups throw.
inline std::vector<Group> decode_groups(std::string_view bytes) {
  std::vector<Group> groups;
  std::size_t at = 0;
  auto take = [&](std::size_t size) {
    if (bytes.size() - at < size) throw std::runtime_error("group cut short at " + std::to_string(at));
    std::uint64_t bits = 0;
    for (std::size_t i = size; i > 0; --i) bits = bits << 8 | static_cast<std::uint8_t>(bytes[at + i - 1]);
    at += size;
    return bits;
  };
  while (at < bytes.size()) {
    Group group;
    group.offset = at;
    group.code = static_cast<std::uint8_t>(take(1));
    if (group.code <= 9) {
      std::size_t end = bytes.find('\0', at);
      if (end == std::string_view::npos) throw std::runtime_error("string without its NUL");
      group.value = std::string(bytes.substr(at, end - at));
      at = end + 1;
    } else if (group.code >= 60 && group.code <= 209) {
      group.value = static_cast<std::int16_t>(take(2));
    } else {
      group.value = std::bit_cast<double>(take(8));
    }
    groups.push_back(std::move(group));
  }
  return groups;
}

inline const std::string SENTINEL("AutoCAD Binary DXF\r\n\x1a\0", 22);

// A whole drawing: the sentinel, then groups.
inline std::vector<Group> decode_drawing(std::string_view bytes) {
  if (bytes.substr(0, SENTINEL.size()) != SENTINEL) throw std::runtime_error("no sentinel");
  return decode_groups(bytes.substr(SENTINEL.size()));
}
