// generate_hostile_drawing SHAPE OUT MEGABYTES: writes a drawing of about MEGABYTES (10^6 bytes)
// that no CAD program writes but anyone can send: valid, ending with EOF, and with one value,
// or a run of values, shaped to cost a converter the most memory or time. The shapes:
//
//   binary-string          binary, release 10: one String as large as the file
//   binary-2-byte-string   binary, the 2-byte form (AC1015): one String as large as the file
//   binary-3mib-strings    binary, release 10: TEXT entities whose Strings are 3 MiB + 7 bytes
//   ascii-string           ASCII, release 10: one String line as large as the file
//   ascii-r2000-string     ASCII, the 2-byte form (AC1015): one String line as large as the file
//   ascii-number           ASCII, release 10: one Real line of digits as large as the file
//   ascii-empty-strings    ASCII, release 10: nothing but empty String groups ("1", "")
//
// The standard library only: the bytes are written in large blocks as they are made.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "bench/generator_arguments.h"

namespace {

constexpr std::size_t BLOCK = 1 << 20;

class Output {
 public:
  explicit Output(const char* name) : file_(std::fopen(name, "wb")) {}
  ~Output() {
    if (file_ != nullptr) std::fclose(file_);
  }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;
  bool opened() const { return file_ != nullptr; }

  void put(std::string_view bytes) { std::fwrite(bytes.data(), 1, bytes.size(), file_); }
  // `count` bytes of `pattern` repeated, a block at a time.
  void repeat(std::string_view pattern, long long count) {
    std::string block;
    while (block.size() < BLOCK) block += pattern;
    while (count > 0) {
      const std::size_t part = static_cast<std::size_t>(std::min<long long>(count, static_cast<long long>(block.size())));
      std::fwrite(block.data(), 1, part, file_);
      count -= static_cast<long long>(part);
    }
  }
  bool close() {
    const bool ok = std::fclose(file_) == 0;
    file_ = nullptr;
    return ok;
  }

 private:
  std::FILE* file_;
};

// A String's text: letters and blanks, as a very long label would hold them.
constexpr std::string_view TEXT = "Lorem ipsum dolor sit amet, consectetur adipiscing elit ";

const std::string SENTINEL("AutoCAD Binary DXF\r\n\x1a\0", 22);

std::string binary_group(std::uint8_t code, std::string_view text) {
  std::string bytes(1, static_cast<char>(code));
  bytes.append(text);
  bytes.push_back('\0');
  return bytes;
}

std::string two_byte_group(std::uint16_t code, std::string_view text) {
  std::string bytes(1, static_cast<char>(code & 0xff));
  bytes.push_back(static_cast<char>(code >> 8));
  bytes.append(text);
  bytes.push_back('\0');
  return bytes;
}

std::string binary_real_group(std::uint8_t code, double value) {
  char bytes[8];
  std::memcpy(bytes, &value, sizeof bytes);
  std::string group(1, static_cast<char>(code));
  group.append(bytes, sizeof bytes);
  return group;
}

const std::string ASCII_OPENING_R2000 = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n";
const std::string ASCII_END = "0\nENDSEC\n0\nEOF\n";

bool write_shape(std::string_view shape, Output& out, long long size) {
  if (shape == "binary-string") {
    const std::string head = SENTINEL + binary_group(0, "SECTION") + binary_group(2, "HEADER") + binary_group(9, "$MENU");
    const std::string tail = binary_group(0, "ENDSEC") + binary_group(0, "EOF");
    out.put(head + "\x01");
    out.repeat(TEXT, size - static_cast<long long>(head.size() + tail.size() + 2));
    out.put(std::string(1, '\0') + tail);
  } else if (shape == "binary-2-byte-string") {
    const std::string head = SENTINEL + two_byte_group(0, "SECTION") + two_byte_group(2, "HEADER") +
                             two_byte_group(9, "$ACADVER") + two_byte_group(1, "AC1015") + two_byte_group(9, "$PROJECTNAME");
    const std::string tail = two_byte_group(0, "ENDSEC") + two_byte_group(0, "EOF");
    out.put(head + std::string("\x01\x00", 2));
    out.repeat(TEXT, size - static_cast<long long>(head.size() + tail.size() + 3));
    out.put(std::string(1, '\0') + tail);
  } else if (shape == "binary-3mib-strings") {
    constexpr long long STRING = (3LL << 20) + 7;
    out.put(SENTINEL + binary_group(0, "SECTION") + binary_group(2, "ENTITIES"));
    for (long long written = 0; written < size; written += STRING) {
      out.put(binary_group(0, "TEXT") + binary_group(8, "0") + binary_real_group(10, 1.0) + binary_real_group(20, 2.0) +
              binary_real_group(40, 2.5) + "\x01");
      out.repeat(TEXT, STRING);
      out.put(std::string(1, '\0'));
    }
    out.put(binary_group(0, "ENDSEC") + binary_group(0, "EOF"));
  } else if (shape == "ascii-string" || shape == "ascii-r2000-string") {
    const std::string head = (shape == "ascii-string" ? "0\nSECTION\n2\nHEADER\n" : ASCII_OPENING_R2000) + "9\n$MENU\n1\n";
    out.put(head);
    out.repeat(TEXT, size - static_cast<long long>(head.size() + ASCII_END.size() + 1));
    out.put("\n" + ASCII_END);
  } else if (shape == "ascii-number") {
    const std::string head = "0\nSECTION\n2\nENTITIES\n0\nPOINT\n8\n0\n10\n";
    const std::string tail = "\n20\n0.0\n30\n0.0\n" + ASCII_END;
    out.put(head);
    out.repeat("1234567890", size - static_cast<long long>(head.size() + tail.size()));
    out.put(tail);
  } else if (shape == "ascii-empty-strings") {
    const std::string head = "0\nSECTION\n2\nENTITIES\n";
    out.put(head);
    out.repeat("1\n\n", (size - static_cast<long long>(head.size() + ASCII_END.size())) / 3 * 3);
    out.put(ASCII_END);
  } else {
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  GeneratorArguments arguments;
  if (argc < 2 || !read_generator_arguments(argc - 1, argv + 1, "generate_hostile_drawing SHAPE", arguments)) return 2;
  Output out(arguments.output);
  if (!out.opened()) {
    std::perror(arguments.output);
    return 1;
  }
  if (!write_shape(argv[1], out, arguments.target_bytes)) {
    std::fprintf(stderr, "generate_hostile_drawing: no shape %s\n", argv[1]);
    return 2;
  }
  if (!out.close()) {
    std::perror(arguments.output);
    return 1;
  }
  return 0;
}
