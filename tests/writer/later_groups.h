#pragma once
// A drawing of a later release (R2000 to R2018) read back as groups, by a decoder of the tests'
// own: every code is 16 bits, and the kind of each value is the later releases' as written out
// here, not the writer's table. Integers of every width and booleans are held as 64-bit
// integers.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct LaterGroup {
  std::uint16_t code = 0;
  std::variant<std::string, double, std::int64_t> value;
  bool operator==(const LaterGroup&) const = default;
  const std::string& text() const { return std::get<std::string>(value); }
};

inline LaterGroup LS(std::uint16_t code, std::string text) { return {code, std::move(text)}; }
inline LaterGroup LR(std::uint16_t code, double value) { return {code, value}; }
inline LaterGroup LI(std::uint16_t code, std::int64_t value) { return {code, value}; }

inline void PrintTo(const LaterGroup& group, std::ostream* os) {
  *os << '(' << group.code << ", ";
  if (const auto* text = std::get_if<std::string>(&group.value)) *os << '"' << *text << '"';
  else if (const auto* real = std::get_if<double>(&group.value)) *os << *real << " real";
  else *os << std::get<std::int64_t>(group.value) << " integer";
  *os << ')';
}

using LaterGroups = std::vector<LaterGroup>;

inline LaterGroups operator+(LaterGroups first, const LaterGroups& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// Bytes of a value of the code: 0 for a String, -2 for binary data (a length byte and the
// bytes), -3 for a 64-bit integer, -1 for a code the writer has no use for.
inline int later_value_size(unsigned code) {
  auto in = [code](unsigned first, unsigned last) { return code >= first && code <= last; };
  if (code == 1004 || in(310, 319)) return -2;
  if (in(0, 9) || code == 100 || code == 102 || code == 105 || in(330, 369) || in(390, 399) || in(1000, 1009)) return 0;
  if (in(10, 59) || in(110, 149) || in(1010, 1059)) return 8;
  if (in(60, 79) || in(270, 289) || in(370, 389) || in(1060, 1070)) return 2;
  if (in(90, 99) || code == 1071) return 4;
  if (in(160, 169)) return -3;
  if (in(290, 299)) return 1;
  return -1;
}

// The groups after the sentinel. Bytes that do not make whole groups, or a code of no known
// kind, throw.
inline LaterGroups decode_later_drawing(std::string_view bytes) {
  if (bytes.substr(0, 22) != std::string_view("AutoCAD Binary DXF\r\n\x1a\0", 22)) throw std::runtime_error("no sentinel");
  LaterGroups groups;
  std::size_t at = 22;
  auto take = [&](std::size_t size) {
    if (bytes.size() - at < size) throw std::runtime_error("group cut short at " + std::to_string(at));
    std::uint64_t bits = 0;
    for (std::size_t i = size; i > 0; --i) bits = bits << 8 | static_cast<std::uint8_t>(bytes[at + i - 1]);
    at += size;
    return bits;
  };
  while (at < bytes.size()) {
    LaterGroup group;
    group.code = static_cast<std::uint16_t>(take(2));
    const int size = later_value_size(group.code);
    if (size == -1) throw std::runtime_error("code " + std::to_string(group.code) + " of no known kind");
    if (size == -2) {
      const std::size_t length = take(1);
      if (bytes.size() - at < length) throw std::runtime_error("binary data cut short at " + std::to_string(at));
      group.value = std::string(bytes.substr(at, length));
      at += length;
    } else if (size == -3) {
      group.value = static_cast<std::int64_t>(take(8));
    } else if (size == 0) {
      const std::size_t end = bytes.find('\0', at);
      if (end == std::string_view::npos) throw std::runtime_error("string without its NUL");
      group.value = std::string(bytes.substr(at, end - at));
      at = end + 1;
    } else if (size == 8) {
      const std::uint64_t bits = take(8);
      double real;
      std::memcpy(&real, &bits, 8);
      group.value = real;
    } else {
      const std::uint64_t bits = take(static_cast<std::size_t>(size));
      const int shift = 64 - 8 * size;
      group.value = static_cast<std::int64_t>(bits << shift) >> shift;  // sign-extended
    }
    groups.push_back(std::move(group));
  }
  return groups;
}

// The groups of a section, between its 2 name and its 0 "ENDSEC".
inline LaterGroups section_body(const LaterGroups& groups, std::string_view name) {
  for (std::size_t i = 0; i + 1 < groups.size(); ++i) {
    if (groups[i] == LS(0, "SECTION") && groups[i + 1] == LS(2, std::string(name))) {
      LaterGroups body;
      for (std::size_t j = i + 2; j < groups.size() && !(groups[j] == LS(0, "ENDSEC")); ++j) body.push_back(groups[j]);
      return body;
    }
  }
  ADD_FAILURE() << "no section " << name;
  return {};
}

// The items of a body, each from its 0 group to the next.
inline std::vector<LaterGroups> items_of(const LaterGroups& body) {
  std::vector<LaterGroups> items;
  for (const LaterGroup& group : body) {
    if (group.code == 0 || items.empty()) items.emplace_back();
    items.back().push_back(group);
  }
  return items;
}

// The value of the first group of `code` in an item, or "".
inline std::string text_at(const LaterGroups& item, std::uint16_t code) {
  for (const LaterGroup& group : item) {
    if (group.code == code) return group.text();
  }
  return "";
}
