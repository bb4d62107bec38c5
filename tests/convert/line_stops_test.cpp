// The line stops of every kernel against their definition, byte by byte, over random blocks of
// the bytes that matter at every alignment and length.

#include "convert/ascii/line_stops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The definition: a byte below 0x20 but a tab, except a carriage return right before a line
// feed within the block.
std::vector<std::uint64_t> defined_stops(const char* data, std::size_t size) {
  std::vector<std::uint64_t> marks(line_stop_words(size), 0);
  for (std::size_t i = 0; i < size; ++i) {
    const auto b = static_cast<unsigned char>(data[i]);
    const bool stop = b < 0x20 && b != '\t' && !(b == '\r' && i + 1 < size && data[i + 1] == '\n');
    if (stop) marks[i / 64] |= std::uint64_t{1} << (i % 64);
  }
  return marks;
}

// Each kernel on a copy of the block at its own exact length on the heap, so that a read past
// it is caught under the sanitizers; a word past the marks it should write stays untouched.
void expect_every_kernel_agrees(std::string_view block, const std::string& what) {
  std::unique_ptr<char[]> copy(new char[block.size() + 1]);
  block.copy(copy.get(), block.size());
  const std::vector<std::uint64_t> want = defined_stops(copy.get(), block.size());
  for (const NamedLineStopKernel& k : line_stop_kernels()) {
    std::vector<std::uint64_t> got(want.size() + 1, 0x5a5a5a5a5a5a5a5a);
    k.kernel(copy.get(), block.size(), got.data());
    ASSERT_EQ(got.back(), 0x5a5a5a5a5a5a5a5au) << k.name << " wrote past its marks, " << what;
    got.pop_back();
    ASSERT_EQ(got, want) << k.name << ", " << what;
  }
}

TEST(LineStops, TheVectorKernelsRunWhereTheProcessorHasThem) {
  const std::vector<NamedLineStopKernel> kernels = line_stop_kernels();
  ASSERT_FALSE(kernels.empty());
  EXPECT_EQ(std::string(kernels.front().name), "plain");
#if defined(__x86_64__)
  EXPECT_GE(kernels.size(), 2u);  // SSE2 on every x86-64
#endif
}

TEST(LineStops, EveryKernelMarksRandomBlocksAtEveryAlignmentAndLength) {
  // Line ends, the controls and their neighbours, tabs and blanks, bytes above 0x7f (signed
  // compares would take them for controls).
  constexpr std::string_view BYTES("\n\n\n\r\r\x1a\0\t \x1f\x20\x7f\x80\xff" "a0", 16);
  std::mt19937 random(24);
  std::string buffer(64 * 6 + 64, 'a');
  for (int round = 0; round < 20; ++round) {
    for (char& c : buffer) c = BYTES[random() % BYTES.size()];
    for (std::size_t offset = 0; offset < 64; ++offset) {
      for (std::size_t size = 0; size + offset <= buffer.size() && size <= 64 * 5 + 3; ++size) {
        expect_every_kernel_agrees(std::string_view(buffer).substr(offset, size),
                                   "offset " + std::to_string(offset) + ", size " + std::to_string(size));
      }
    }
  }
}

// A carriage return is no stop only with its line feed right after it, in the same chunk or
// the next one, and a stop at the block's last byte, whose next byte is unknown.
TEST(LineStops, CarriageReturnsAcrossChunksAndAtTheBlocksEnd) {
  for (std::size_t at : {0u, 1u, 62u, 63u, 64u, 126u, 127u}) {
    std::string block(128, 'a');
    block[at] = '\r';
    if (at + 1 < block.size()) block[at + 1] = '\n';
    expect_every_kernel_agrees(block, "CR LF at " + std::to_string(at));
    expect_every_kernel_agrees(std::string_view(block).substr(0, at + 1), "CR last at " + std::to_string(at));
  }
}

// The splitter's count of line feeds, at every alignment and length around its 16- and 64-byte
// steps, on blocks of nothing but line feeds too, where a lane's sum would overflow first.
TEST(LineStops, LineFeedsCountedAtEveryAlignmentAndLength) {
  constexpr std::string_view BYTES("\n\n\r\x8a\x0b\x09a", 7);
  std::mt19937 random(10);
  std::string mixed(64 * 9, 'a');
  for (char& c : mixed) c = BYTES[random() % BYTES.size()];
  const std::string feeds(16 * 256 * 3 + 40, '\n');
  const std::string* const buffers[] = {&mixed, &feeds};
  for (const std::string* buffer : buffers) {
    for (std::size_t offset = 0; offset < 64; ++offset) {
      for (std::size_t size = 0; size + offset <= buffer->size(); size += size < 200 ? 1 : 61) {
        const std::string block = buffer->substr(offset, size);  // its own exact length on the heap
        ASSERT_EQ(count_line_feeds(block.data(), block.size()),
                  static_cast<std::uint64_t>(std::count(block.begin(), block.end(), '\n')))
            << "offset " << offset << ", size " << size;
      }
    }
  }
}

}  // namespace
