// The line stops where the build knows no vector kernel: byte by byte; the line feeds counted
// a word at a time.
#include <cstring>

#include "convert/ascii/line_stop_pass.h"
#include "convert/ascii/line_stops.h"

void find_line_stops(const char* data, std::size_t size, std::uint64_t* marks) { plain_line_stops(data, size, marks); }

std::vector<NamedLineStopKernel> line_stop_kernels() { return {{"plain", plain_line_stops}}; }

// Eight bytes a word: a byte's match sets the low bit of its lane of a running sum, for at most
// 255 words so no lane overflows, then the lanes are added up.
std::uint64_t count_line_feeds(const char* data, std::size_t size) {
  constexpr std::uint64_t ONES = 0x0101'0101'0101'0101;
  constexpr std::uint64_t LOW7 = 0x7f7f'7f7f'7f7f'7f7f;
  std::uint64_t count = 0;
  std::size_t i = 0;
  while (i + 8 <= size) {
    std::uint64_t sums = 0;
    for (int words = 0; words < 255 && i + 8 <= size; ++words, i += 8) {
      std::uint64_t word;
      std::memcpy(&word, data + i, sizeof word);
      const std::uint64_t x = word ^ ('\n' * ONES);
      sums += (~(((x & LOW7) + LOW7) | x | LOW7)) >> 7;
    }
    const std::uint64_t pairs = (sums & 0x00ff'00ff'00ff'00ff) + (sums >> 8 & 0x00ff'00ff'00ff'00ff);
    count += (pairs * 0x0001'0001'0001'0001) >> 48;
  }
  for (; i < size; ++i) count += data[i] == '\n';
  return count;
}
