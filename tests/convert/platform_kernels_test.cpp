// The vector forms of the byte masks and the digit lanes (SSE2 on x86-64, 128-bit vectors in
// WebAssembly) against the plain forms that every build keeps, on the bytes and numbers where
// a lane's compare or a multiply's rounding would go wrong first.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "convert/platform/byte_masks.h"
#include "convert/platform/digit_lanes.h"

namespace {

// Digits and their neighbours, the point and its, NUL, and bytes above 0x7f, which a signed
// compare takes for small ones.
constexpr char MASK_BYTES[] = {'0', '9', '/', ':', '.', '-', ',', '\0', '\x01', '\x80', '\xb0', '\xb9', '\xff', 'a', ' '};

TEST(PlatformKernels, ByteMasksAgreeWithThePlainFormsOnRandomBlocks) {
  std::mt19937 random(32);
  char block[16];
  for (int round = 0; round < 200'000; ++round) {
    for (char& c : block) c = MASK_BYTES[random() % sizeof MASK_BYTES];
    // Now and then no NUL at all, and one at a single place only.
    if (round % 3 == 0) {
      for (char& c : block) c = c == '\0' ? 'x' : c;
      if (round % 2 == 0) block[random() % 16] = '\0';
    }
    const std::string shown(block, sizeof block);
    ASSERT_EQ(first_nul_of_16(block), plain_first_nul_of_16(block)) << testing::PrintToString(shown);
    std::uint32_t digits = 0, points = 0, plain_digits = 0, plain_points = 0;
    digit_and_point_masks_16(block, digits, points);
    plain_digit_and_point_masks_16(block, plain_digits, plain_points);
    ASSERT_EQ(digits, plain_digits) << testing::PrintToString(shown);
    ASSERT_EQ(points, plain_points) << testing::PrintToString(shown);
  }
}

TEST(PlatformKernels, EveryByteAtEveryLaneIsMaskedAsThePlainFormsMaskIt) {
  for (unsigned lane = 0; lane < 16; ++lane) {
    for (unsigned byte = 0; byte < 256; ++byte) {
      char block[16];
      std::memset(block, 'x', sizeof block);
      block[lane] = static_cast<char>(byte);
      ASSERT_EQ(first_nul_of_16(block), plain_first_nul_of_16(block)) << "byte " << byte << " at " << lane;
      std::uint32_t digits = 0, points = 0, plain_digits = 0, plain_points = 0;
      digit_and_point_masks_16(block, digits, points);
      plain_digit_and_point_masks_16(block, plain_digits, plain_points);
      ASSERT_EQ(digits, plain_digits) << "byte " << byte << " at " << lane;
      ASSERT_EQ(points, plain_points) << "byte " << byte << " at " << lane;
    }
  }
}

std::string digit_text(SixteenDigitText text) {
  char bytes[16];
  std::memcpy(bytes, &text, sizeof bytes);
  return {bytes, sizeof bytes};
}

// Numbers of every length, each quarter of four digits at its edges (0, 9999, 10^k - 1, 10^k),
// and random ones; the plain form's text is checked against printf's too.
TEST(PlatformKernels, SixteenDigitTextsAgreeWithThePlainFormAndWithPrintf) {
  std::mt19937_64 random(16);
  const std::uint64_t quarters[] = {0, 1, 9, 10, 99, 100, 999, 1000, 5000, 9998, 9999};
  auto expect_same = [](std::uint64_t n) {
    char printed[24];
    std::snprintf(printed, sizeof printed, "%016llu", static_cast<unsigned long long>(n));
    ASSERT_EQ(digit_text(plain_sixteen_digit_text(n)), printed) << n;
    ASSERT_EQ(digit_text(sixteen_digit_text(n)), printed) << n;
  };
  for (std::uint64_t a : quarters) {
    for (std::uint64_t b : quarters) {
      for (std::uint64_t c : quarters) {
        for (std::uint64_t d : {std::uint64_t{0}, std::uint64_t{9999}, b}) expect_same(((a * 10'000 + b) * 10'000 + c) * 10'000 + d);
      }
    }
  }
  for (std::uint64_t p = 1; p < 10'000'000'000'000'000; p *= 10) {
    expect_same(p);
    expect_same(p - 1);
  }
  for (int round = 0; round < 500'000; ++round) expect_same(random() % 10'000'000'000'000'000);
}

}  // namespace
