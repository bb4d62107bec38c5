#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "convert/ascii/ascii_reader.h"
#include "convert/numbers/integer_rule.h"
#include "tests/support/temp_dir.h"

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

// The reader takes a shortcut for the short texts of code lines and Integer lines; on every text
// of one to three characters drawn from digits and the characters that stop or precede them, it
// must give what the rule gives, both as a code and as an Integer value.
TEST(IntegerRule, ReaderAgreesOnEveryShortText) {
  const std::string alphabet = "0123456789 .-+x/:\t";
  std::vector<std::string> texts;
  for (char a : alphabet) {
    texts.push_back(std::string(1, a));
    for (char b : alphabet) {
      texts.push_back(std::string{a, b});
      for (char c : alphabet) texts.push_back(std::string{a, b, c});
    }
  }
  std::string drawing;
  // Each text once as a code line (with a value line any kind reads), once as an Integer line.
  for (const std::string& text : texts) drawing += text + "\n0\n70\n" + text + "\n";
  drawing += "0\nEOF";
  TempDir dir;
  write_file(dir.file("codes.dxf"), drawing);
  AsciiReader reader;
  ASSERT_TRUE(reader.file.open(dir.file("codes.dxf").c_str()));
  GroupRecord record;
  for (const std::string& text : texts) {
    const std::int32_t rule = parse_integer_rule(text.data(), text.data() + text.size());
    read_ascii_group(record, reader);
    EXPECT_EQ(record.code, static_cast<std::uint8_t>(rule)) << '"' << text << '"';
    read_ascii_group(record, reader);
    ASSERT_EQ(record.kind, ValueKind::Integer);
    EXPECT_EQ(reader.integer_value, static_cast<std::int16_t>(rule)) << '"' << text << '"';
  }
}

}  // namespace
