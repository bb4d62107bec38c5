#include "batch/drawing_start.h"

#include <fcntl.h>
#include <unistd.h>

#include "dxfconvert/conversion.h"

namespace {

constexpr std::size_t LOOKED_AT = 512;  // room for a 999 comment line and a little more

// The next line of `text` from `at`, without its line end or the spaces around it; false when
// no line end follows within the bytes read.
bool next_line(std::string_view text, std::size_t& at, std::string_view& line) {
  const std::size_t end = text.find('\n', at);
  if (end == std::string_view::npos) return false;
  line = text.substr(at, end - at);
  at = end + 1;
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  return true;
}

bool capital_name(std::string_view value) {
  if (value.empty()) return false;
  for (const char c : value) {
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  }
  return value.front() >= 'A' && value.front() <= 'Z';
}

}  // namespace

bool begins_as_drawing(std::string_view first_bytes) {
  if (dxfconvert::detect_direction(first_bytes) == dxfconvert::Direction::BinaryToAscii) return true;
  std::size_t at = first_bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  std::string_view code;
  if (!next_line(first_bytes, at, code)) return false;
  if (code == "999") return true;
  std::string_view value;
  return code == "0" && next_line(first_bytes, at, value) && capital_name(value);
}

bool file_begins_as_drawing(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return true;
  char bytes[LOOKED_AT];
  std::size_t size = 0;
  while (size < sizeof bytes) {
    const ssize_t got = ::read(fd, bytes + size, sizeof bytes - size);
    if (got <= 0) break;
    size += static_cast<std::size_t>(got);
  }
  ::close(fd);
  return begins_as_drawing(std::string_view(bytes, size));
}
