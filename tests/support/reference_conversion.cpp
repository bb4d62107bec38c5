#include "tests/support/reference_conversion.h"

#include <cstring>

#include "convert/group_encoding.h"
#include "convert/integer_rule.h"
#include "convert/real_rule.h"
#include "convert/real_text.h"

namespace {

std::string_view trimmed(const std::string& line) {
  std::string_view text(line);
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::int16_t value_line_failure_code(std::uint8_t code) {
  switch (kind_of_code(code)) {
    case ValueKind::String: return 10;
    case ValueKind::Integer: return 12;
    case ValueKind::Real: return code < 60 ? 11 : 13;
  }
  return 0;
}

void append_little_endian(std::string& out, std::uint64_t bits, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(bits >> (8 * i) & 0xff);
}

std::uint64_t little_endian(std::string_view bytes) {
  std::uint64_t bits = 0;
  for (std::size_t i = bytes.size(); i > 0; --i) bits = bits << 8 | static_cast<unsigned char>(bytes[i - 1]);
  return bits;
}

constexpr const char* ASCII_READ = "Unable to read ascii dxf.";
constexpr const char* BINARY_READ = "Unable to read binary dxf.";

ExpectedConversion failed(ExpectedConversion expected, const char* message, std::int16_t code, std::int64_t position) {
  expected.completed = false;
  expected.message = message;
  expected.code = code;
  expected.position = position;
  return expected;
}

}  // namespace

AsciiLines split_ascii_lines(std::string_view input) {
  AsciiLines result;
  std::string line;
  bool took_any = false;
  for (char c : input) {
    if (c == '\x1a') break;
    if (c == '\r') continue;
    if (c == '\n') {
      result.lines.push_back(line.substr(0, line.find('\0')));
      line.clear();
      took_any = false;
      continue;
    }
    line += c;
    took_any = true;
  }
  if (took_any) {
    result.lines.push_back(line.substr(0, line.find('\0')));
    result.last_unterminated = true;
  }
  return result;
}

ExpectedConversion expected_ascii_to_binary(std::string_view input) {
  const AsciiLines split = split_ascii_lines(input);
  const std::vector<std::string>& lines = split.lines;
  ExpectedConversion expected;
  expected.output.assign(BINARY_SENTINEL, BINARY_SENTINEL_SIZE);
  expected.items.assign(BINARY_SENTINEL_SIZE, 'H');
  std::size_t next = 0;  // index of the next line; its number is next + 1
  bool ended = false;
  bool eof = false;
  while (!eof && !ended) {
    if (next == lines.size()) return failed(expected, ASCII_READ, 9, static_cast<std::int64_t>(next) + 1);
    const std::string_view code_text = trimmed(lines[next++]);
    const auto code = static_cast<std::uint8_t>(parse_integer_rule(code_text.data(), code_text.data() + code_text.size()));
    if (next == lines.size()) return failed(expected, ASCII_READ, value_line_failure_code(code), static_cast<std::int64_t>(next) + 1);
    const std::string_view value = trimmed(lines[next++]);
    ended = split.last_unterminated && next == lines.size();

    expected.output += static_cast<char>(code);
    switch (kind_of_code(code)) {
      case ValueKind::String:
        expected.output += value;
        expected.output += '\0';
        eof = value == "EOF";
        break;
      case ValueKind::Real: {
        const RealRuleResult real = parse_real_rule(value.data(), value.data() + value.size());
        expected.out_of_range |= real.out_of_range;
        std::uint64_t bits;
        std::memcpy(&bits, &real.value, sizeof bits);
        append_little_endian(expected.output, bits, 8);
        break;
      }
      case ValueKind::Integer:
        append_little_endian(expected.output, static_cast<std::uint16_t>(parse_integer_rule(value.data(), value.data() + value.size())), 2);
        break;
    }
    expected.items += 'C';
    expected.items.append(expected.output.size() - expected.items.size(), 'V');
  }
  return expected;
}

ExpectedConversion expected_binary_to_ascii(std::string_view input) {
  ExpectedConversion expected;
  if (input.empty()) return failed(expected, BINARY_READ, 5, 0);
  if (input.size() < BINARY_SENTINEL_SIZE || std::memcmp(input.data(), BINARY_SENTINEL, BINARY_SENTINEL_SIZE) != 0) {
    return failed(expected, "Not a valid binary dxf.", 6, 0);
  }
  const auto length = static_cast<std::int64_t>(input.size());
  std::size_t at = BINARY_SENTINEL_SIZE;
  bool eof = false;
  while (!eof && at < input.size()) {
    const auto code = static_cast<std::uint8_t>(input[at++]);
    const std::string code_line = std::to_string(code) + "\r\n";
    std::string lines;
    switch (kind_of_code(code)) {
      case ValueKind::String: {
        const std::size_t nul = input.find('\0', at);
        if (nul == std::string_view::npos) return failed(expected, BINARY_READ, 7, length);
        const std::string_view text = input.substr(at, nul - at);
        at = nul + 1;
        for (char c : text) {
          if (c == '\n') lines += '\r';
          lines += c;
        }
        eof = text == "EOF";
        break;
      }
      case ValueKind::Real: {
        if (input.size() - at < 8) return failed(expected, BINARY_READ, 8, length);
        const std::uint64_t bits = little_endian(input.substr(at, 8));
        at += 8;
        double value;
        std::memcpy(&value, &bits, sizeof value);
        char text[REAL_TEXT_MAX];
        lines.append(text, format_real_text(value, text));
        break;
      }
      case ValueKind::Integer: {
        if (input.size() - at < 2) return failed(expected, BINARY_READ, 8, length);
        lines += std::to_string(static_cast<std::int16_t>(little_endian(input.substr(at, 2))));
        at += 2;
        break;
      }
    }
    lines += "\r\n";
    expected.output += code_line + lines;
    expected.items += std::string(code_line.size(), 'C') + std::string(lines.size(), 'V');
  }
  return expected;
}
