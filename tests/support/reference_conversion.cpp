#include "tests/support/reference_conversion.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <optional>

#include "convert/numbers/integer_rule.h"
#include "convert/numbers/real_rule.h"
#include "convert/numbers/real_text.h"

namespace {

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// The lenient integer rule, wrapping in 64 bits: white space, one optional sign, then digits
// up to the first character that is not one. Every narrower integer of the later forms is the
// low bits of this.
std::uint64_t integer_rule_64(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r'))) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  std::uint64_t value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) value = value * 10 + static_cast<unsigned>(text[at] - '0');
  return negative ? 0 - value : value;
}

// The report of a value line that cannot be read: the release-10 ranges for codes up to 255 in
// every form, and the value's kind above them.
std::int16_t value_line_failure_code(ReleaseForm form, std::uint16_t code) {
  if (code <= 9) return 10;
  if (code <= 59) return 11;
  if (code < 210) return 12;
  if (code <= 255) return 13;
  switch (kind_in_form(form, code)) {
    case ValueKind::String:
    case ValueKind::Chunk: return 10;
    case ValueKind::Real: return 11;
    default: return 12;
  }
}

void append_little_endian(std::string& out, std::uint64_t bits, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(bits >> (8 * i) & 0xff);
}

std::uint64_t little_endian(std::string_view bytes) {
  std::uint64_t bits = 0;
  for (std::size_t i = bytes.size(); i > 0; --i) bits = bits << 8 | static_cast<unsigned char>(bytes[i - 1]);
  return bits;
}

// The bytes of a number of each kind in the binary encoding.
std::size_t number_size(ValueKind kind) {
  switch (kind) {
    case ValueKind::Real: return 8;
    case ValueKind::Integer: return 2;
    case ValueKind::Integer32: return 4;
    case ValueKind::Integer64: return 8;
    default: return 1;  // a Boolean
  }
}

// A code as the binary encoding of `form` writes it.
void append_code(std::string& out, ReleaseForm form, std::uint16_t code) {
  switch (form) {
    case ReleaseForm::Release10: out += static_cast<char>(code); break;
    case ReleaseForm::OneByteCodes:
      if (code < 255) {
        out += static_cast<char>(code);
      } else {
        out += '\xff';
        append_little_endian(out, code, 2);
      }
      break;
    case ReleaseForm::TwoByteCodes: append_little_endian(out, code, 2); break;
  }
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The bytes a chunk's text spells in pairs of hex digits; nothing when it spells none.
std::optional<std::string> chunk_bytes(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = hex_digit(text[i]);
    const int low = hex_digit(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes += static_cast<char>(high * 16 + low);
  }
  return bytes;
}

// The shortest text that reads back as the same double, with ".0" after a text of digits only.
std::string shortest_real_text(double value) {
  if (std::isnan(value)) return std::signbit(value) ? "-NAN" : "+NAN";
  if (std::isinf(value)) return std::signbit(value) ? "-INF" : "+INF";
  char text[64];
  const std::string result(text, std::to_chars(text, text + sizeof text, value).ptr);
  const std::size_t digits_from = result[0] == '-' ? 1 : 0;
  if (result.find_first_not_of("0123456789", digits_from) == std::string::npos) return result + ".0";
  return result;
}

// A String of the 2-byte form in ASCII: a caret and the character 64 above it for a control
// character, a caret and a blank for a caret.
std::string caret_encoded(std::string_view text) {
  std::string lines;
  for (char c : text) {
    if (c == '^') {
      lines += "^ ";
    } else if (static_cast<unsigned char>(c) < 32) {
      lines += '^';
      lines += static_cast<char>(c + 64);
    } else {
      lines += c;
    }
  }
  return lines;
}

// And back: "^A" to "^_" and "^ "; a caret before anything else ("^@" included, which would
// put a NUL inside the binary String) or at the end stays as it stands.
std::string caret_decoded(std::string_view text) {
  std::string value;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (text[i] == '^' && next == ' ') {
      value += '^';
      ++i;
    } else if (text[i] == '^' && next >= 'A' && next <= '_') {
      value += static_cast<char>(next - 64);
      ++i;
    } else {
      value += text[i];
    }
  }
  return value;
}

// Where a drawing names its release: $ACADVER's group 9 and, right after it, the group 1 of its
// version, anywhere in a HEADER section that opens the drawing (0 SECTION, 2 HEADER, after at
// most 12 comments and with none between the two), before the section's first group 0 and
// ending within the first HEADER_LOOKED_AT bytes after 2 HEADER; in a binary drawing the
// opening too within as many after the sentinel.
constexpr std::uint16_t COMMENT = 999;
constexpr int COMMENTS_BEFORE_MAX = 12;
constexpr std::size_t HEADER_LOOKED_AT = std::size_t{1} << 20;

// One group as a drawing's reading gives it: its code, its value as a String, and the offset
// of the byte after it.
struct ReadGroup {
  std::uint16_t code = 0;
  std::string value;
  std::size_t end = 0;
};

// The version the leading header names. `next(group)` reads the next group; false when it
// cannot be read.
// In a binary drawing the opening's groups too must end by `opening_end`.
template <typename Next>
std::optional<std::string> header_version(Next next, std::size_t opening_end = SIZE_MAX) {
  ReadGroup group;
  int comments = 0;
  do {
    if (!next(group) || group.end > opening_end || ++comments > COMMENTS_BEFORE_MAX + 1) return std::nullopt;
  } while (group.code == COMMENT);
  if (group.code != 0 || group.value != "SECTION") return std::nullopt;
  if (!next(group) || group.end > opening_end || group.code != 2 || group.value != "HEADER") return std::nullopt;
  const std::size_t header_end = group.end + HEADER_LOOKED_AT;
  for (;;) {
    if (!next(group) || group.end > header_end || group.code == 0) return std::nullopt;
    if (group.code == 9 && group.value == "$ACADVER") break;
  }
  if (!next(group) || group.end > header_end || group.code != 1) return std::nullopt;
  return group.value;
}

ReleaseForm ascii_release(const AsciiLines& split) {
  const std::vector<std::string>& lines = split.lines;
  std::size_t next = 0;
  const std::optional<std::string> version = header_version([&](ReadGroup& group) {
    if (lines.size() - next < 2) return false;
    // A code is its line's low 16 bits; the value counts as the later forms read it: untrimmed.
    group.code = static_cast<std::uint16_t>(integer_rule_64(trimmed(lines[next])));
    group.value = lines[next + 1];
    group.end = split.ends[next + 1];
    next += 2;
    return true;
  });
  return version ? reference_form_of_version(*version) : ReleaseForm::Release10;
}

bool has_sentinel(std::string_view input) {
  return input.size() >= BINARY_SENTINEL_SIZE && std::memcmp(input.data(), BINARY_SENTINEL, BINARY_SENTINEL_SIZE) == 0;
}

// The version named by the leading header of a binary drawing whose codes are read as 2-byte
// codes, or as code bytes with the escape, and whose values by the later releases' kinds.
std::optional<std::string> binary_header_version(std::string_view input, bool two_byte_codes) {
  std::size_t at = BINARY_SENTINEL_SIZE;
  return header_version([&](ReadGroup& group) {
    if (at >= input.size()) return false;
    if (!two_byte_codes && static_cast<unsigned char>(input[at]) != 255) {
      group.code = static_cast<unsigned char>(input[at++]);
    } else {
      const std::size_t from = two_byte_codes ? at : at + 1;
      if (from > input.size() || input.size() - from < 2) return false;
      group.code = static_cast<std::uint16_t>(little_endian(input.substr(from, 2)));
      at = from + 2;
    }
    const ValueKind kind = kind_in_form(ReleaseForm::TwoByteCodes, group.code);
    group.value.clear();
    if (kind == ValueKind::String) {
      const std::size_t nul = input.find('\0', at);
      if (nul == std::string_view::npos) return false;
      group.value = input.substr(at, nul - at);
      at = nul + 1;
    } else {
      const std::size_t size = kind == ValueKind::Chunk ? (at < input.size() ? 1 + static_cast<unsigned char>(input[at]) : 1)
                                                        : number_size(kind);
      if (input.size() - at < size) return false;
      at += size;
    }
    group.end = at;
    return true;
  }, BINARY_SENTINEL_SIZE + HEADER_LOOKED_AT);
}

constexpr const char* ASCII_READ = "Unable to read ascii dxf.";
constexpr const char* BINARY_READ = "Unable to read binary dxf.";
constexpr const char* HEX_DATA = "Invalid hex data in ascii dxf.";

ExpectedConversion failed(ExpectedConversion expected, const char* message, std::int16_t code, std::int64_t position) {
  expected.completed = false;
  expected.message = message;
  expected.code = code;
  expected.position = position;
  return expected;
}

// Appends one group: its code's bytes or line as 'C' items, its value's as 'V' items.
void append_group(ExpectedConversion& expected, std::string_view code, std::string_view value) {
  expected.output += code;
  expected.output += value;
  expected.items.append(code.size(), 'C');
  expected.items.append(value.size(), 'V');
}

}  // namespace

AsciiLines split_ascii_lines(std::string_view input) {
  AsciiLines result;
  std::string line;
  bool took_any = false;
  std::size_t at = 0;
  for (; at < input.size(); ++at) {
    const char c = input[at];
    if (c == '\x1a') {
      ++at;
      break;
    }
    if (c == '\r') continue;
    if (c == '\n') {
      result.lines.push_back(line.substr(0, line.find('\0')));
      result.ends.push_back(at + 1);
      line.clear();
      took_any = false;
      continue;
    }
    line += c;
    took_any = true;
  }
  if (took_any) {
    result.lines.push_back(line.substr(0, line.find('\0')));
    result.ends.push_back(at);
    result.last_unterminated = true;
  }
  return result;
}

ReleaseForm reference_form_of_version(std::string_view version) {
  if (version.size() != 6 || version.substr(0, 2) != "AC") return ReleaseForm::Release10;
  int number = 0;
  for (char c : version.substr(2)) {
    if (c < '0' || c > '9') return ReleaseForm::Release10;
    number = number * 10 + (c - '0');
  }
  if (number >= 1012) return ReleaseForm::TwoByteCodes;
  if (number >= 1009) return ReleaseForm::OneByteCodes;
  return ReleaseForm::Release10;
}

std::string_view without_byte_order_mark(std::string_view input) {
  constexpr std::string_view MARK = "\xEF\xBB\xBF";
  if (input.substr(0, MARK.size()) == MARK) input.remove_prefix(MARK.size());
  return input;
}

ReleaseForm expected_ascii_release(std::string_view input) {
  return ascii_release(split_ascii_lines(without_byte_order_mark(input)));
}

ReleaseForm expected_binary_release(std::string_view input) {
  if (!has_sentinel(input)) return ReleaseForm::Release10;
  const std::optional<std::string> two = binary_header_version(input, true);
  if (two && reference_form_of_version(*two) == ReleaseForm::TwoByteCodes) return ReleaseForm::TwoByteCodes;
  const std::optional<std::string> one = binary_header_version(input, false);
  if (one && reference_form_of_version(*one) != ReleaseForm::Release10) return ReleaseForm::OneByteCodes;
  return ReleaseForm::Release10;
}

ExpectedConversion expected_ascii_to_binary(std::string_view input) {
  const AsciiLines split = split_ascii_lines(without_byte_order_mark(input));
  const std::vector<std::string>& lines = split.lines;
  ExpectedConversion expected;
  expected.form = ascii_release(split);
  const ReleaseForm form = expected.form;
  const bool later = form != ReleaseForm::Release10;
  expected.output.assign(BINARY_SENTINEL, BINARY_SENTINEL_SIZE);
  expected.items.assign(BINARY_SENTINEL_SIZE, 'H');
  std::size_t next = 0;  // index of the next line; its number is next + 1
  bool ended = false;
  bool eof = false;
  while (!eof && !ended) {
    if (next == lines.size()) return failed(expected, ASCII_READ, 9, static_cast<std::int64_t>(next) + 1);
    const std::string_view code_text = trimmed(lines[next++]);
    // A code is its line's low 16 bits in the later forms, its low 8 bits in release 10.
    const std::uint16_t code =
        later ? static_cast<std::uint16_t>(integer_rule_64(code_text))
              : static_cast<std::uint8_t>(parse_integer_rule(code_text.data(), code_text.data() + code_text.size()));
    const ValueKind kind = kind_in_form(form, code);
    if (next == lines.size()) return failed(expected, ASCII_READ, value_line_failure_code(form, code), static_cast<std::int64_t>(next) + 1);
    // A String of the later forms is its line as it stands; every other value line is trimmed.
    const std::string_view line = lines[next++];
    const std::string_view value = later && kind == ValueKind::String ? line : trimmed(line);
    ended = split.last_unterminated && next == lines.size();
    if (later && code == COMMENT) continue;  // binary drawings of the later forms carry no comments

    std::string code_bytes;
    append_code(code_bytes, form, code);
    std::string value_bytes;
    switch (kind) {
      case ValueKind::String: {
        const std::string text = form == ReleaseForm::TwoByteCodes ? caret_decoded(value) : std::string(value);
        value_bytes += text;
        value_bytes += '\0';
        eof = code <= 9 && text == "EOF";
        break;
      }
      case ValueKind::Real: {
        const RealRuleResult real = parse_real_rule(value.data(), value.data() + value.size());
        expected.out_of_range |= real.out_of_range;
        std::uint64_t bits;
        std::memcpy(&bits, &real.value, sizeof bits);
        append_little_endian(value_bytes, bits, 8);
        break;
      }
      case ValueKind::Integer:
        if (later) {
          append_little_endian(value_bytes, integer_rule_64(value), 2);
        } else {
          append_little_endian(value_bytes, static_cast<std::uint16_t>(parse_integer_rule(value.data(), value.data() + value.size())), 2);
        }
        break;
      case ValueKind::Integer32: append_little_endian(value_bytes, integer_rule_64(value), 4); break;
      case ValueKind::Integer64: append_little_endian(value_bytes, integer_rule_64(value), 8); break;
      case ValueKind::Boolean: append_little_endian(value_bytes, integer_rule_64(value), 1); break;
      case ValueKind::Chunk: {
        const std::optional<std::string> bytes = chunk_bytes(value);
        if (!bytes) return failed(expected, HEX_DATA, 14, static_cast<std::int64_t>(next));
        // Groups of at most 127 bytes; an empty chunk is one group of none.
        std::size_t from = 0;
        do {
          const std::string_view part = std::string_view(*bytes).substr(from, CHUNK_GROUP_MAX);
          append_group(expected, code_bytes, static_cast<char>(part.size()) + std::string(part));
          from += part.size();
        } while (from < bytes->size());
        continue;
      }
    }
    append_group(expected, code_bytes, value_bytes);
  }
  return expected;
}

ExpectedConversion expected_binary_to_ascii(std::string_view input) {
  ExpectedConversion expected;
  if (input.empty()) return failed(expected, BINARY_READ, 5, 0);
  if (!has_sentinel(input)) return failed(expected, "Not a valid binary dxf.", 6, 0);
  expected.form = expected_binary_release(input);
  const ReleaseForm form = expected.form;
  const auto length = static_cast<std::int64_t>(input.size());
  // The input's next `size` bytes, or nothing when fewer are left.
  std::size_t at = BINARY_SENTINEL_SIZE;
  auto take = [&](std::size_t size) -> std::optional<std::string_view> {
    if (input.size() - at < size) return std::nullopt;
    const std::string_view bytes = input.substr(at, size);
    at += size;
    return bytes;
  };
  bool eof = false;
  while (!eof && at < input.size()) {
    std::uint16_t code = 0;
    if (form == ReleaseForm::TwoByteCodes) {
      const auto bytes = take(2);
      if (!bytes) return failed(expected, BINARY_READ, 8, length);
      code = static_cast<std::uint16_t>(little_endian(*bytes));
    } else {
      code = static_cast<unsigned char>(input[at++]);
      if (form == ReleaseForm::OneByteCodes && code == 255) {
        const auto bytes = take(2);
        if (!bytes) return failed(expected, BINARY_READ, 8, length);
        code = static_cast<std::uint16_t>(little_endian(*bytes));
      }
    }
    const ValueKind kind = kind_in_form(form, code);
    const std::string code_line = std::to_string(code) + "\r\n";
    std::string lines;
    if (kind == ValueKind::String) {
      const std::size_t nul = input.find('\0', at);
      if (nul == std::string_view::npos) return failed(expected, BINARY_READ, 7, length);
      const std::string_view text = input.substr(at, nul - at);
      at = nul + 1;
      if (form == ReleaseForm::TwoByteCodes) {
        lines += caret_encoded(text);
      } else {
        for (char c : text) {
          if (c == '\n') lines += '\r';
          lines += c;
        }
      }
      eof = code <= 9 && text == "EOF";
    } else if (kind == ValueKind::Chunk) {
      const auto size = take(1);
      const auto bytes = size ? take(static_cast<unsigned char>((*size)[0])) : std::nullopt;
      if (!bytes) return failed(expected, BINARY_READ, 7, length);
      for (char c : *bytes) {
        lines += "0123456789ABCDEF"[static_cast<unsigned char>(c) >> 4];
        lines += "0123456789ABCDEF"[static_cast<unsigned char>(c) & 15];
      }
    } else {
      const auto bytes = take(number_size(kind));
      if (!bytes) return failed(expected, BINARY_READ, 8, length);
      const std::uint64_t bits = little_endian(*bytes);
      switch (kind) {
        case ValueKind::Real: {
          double value;
          std::memcpy(&value, &bits, sizeof value);
          if (form != ReleaseForm::Release10) {
            lines += shortest_real_text(value);
          } else {
            char text[REAL_TEXT_MAX];
            lines.append(text, format_real_text(value, text));
          }
          break;
        }
        case ValueKind::Integer: lines += std::to_string(static_cast<std::int16_t>(bits)); break;
        case ValueKind::Integer32: lines += std::to_string(static_cast<std::int32_t>(bits)); break;
        case ValueKind::Integer64: lines += std::to_string(static_cast<std::int64_t>(bits)); break;
        default: lines += std::to_string(bits); break;  // a Boolean's one byte
      }
    }
    lines += "\r\n";
    append_group(expected, code_line, lines);
  }
  return expected;
}
