#include <gtest/gtest.h>

#include <cstring>

#include "convert/integer_rule.h"

namespace {

TEST(IntegerRule, LenientDecimalWithWrapAround) {
  struct Case {
    const char* text;
    std::int32_t value;
  };
  for (const Case& c : {Case{"70", 70}, Case{"  -2", -2}, Case{"1.5", 1}, Case{"12abc", 12}, Case{"abc", 0}, Case{"", 0},
                        Case{"+7", 7}, Case{"+-7", 0}, Case{"- 7", 0}, Case{"\t\v\f\r 9", 9}, Case{"000", 0},
                        Case{"4294967297", 1}, Case{"2147483648", INT32_MIN}, Case{"-2147483648", INT32_MIN},
                        Case{"99999999999999999999", static_cast<std::int32_t>(1661992959)}}) {
    EXPECT_EQ(parse_integer_rule(c.text, c.text + std::strlen(c.text)), c.value) << c.text;
  }
}

TEST(IntegerRule, LowBitsGiveCodesAndIntegers) {
  auto code = [](const char* text) { return static_cast<std::uint8_t>(parse_integer_rule(text, text + std::strlen(text))); };
  auto integer = [](const char* text) { return static_cast<std::int16_t>(parse_integer_rule(text, text + std::strlen(text))); };
  EXPECT_EQ(code("1001"), 233);
  EXPECT_EQ(code("256"), 0);
  EXPECT_EQ(code("-1"), 255);
  EXPECT_EQ(integer("70000"), 4464);
  EXPECT_EQ(integer("32768"), -32768);
  EXPECT_EQ(integer("-1"), -1);
}

}  // namespace
