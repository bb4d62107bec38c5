// The quick paths for code lines, short integers and six-decimal reals against the whole rules
// they stand in for: wherever a quick path takes a text, it must give the rule's value, bit for
// bit, and it must take the texts a drawing is made of.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>

#include "convert/numbers/aligned_digits.h"
#include "convert/numbers/integer_rule.h"
#include "convert/numbers/plain_decimal_real.h"
#include "convert/numbers/real_rule.h"
#include "convert/numbers/short_integer_text.h"
#include "convert/numbers/six_decimal_real.h"
#include "convert/platform/bit_cast.h"

namespace {

// Whether a quick real path took `text`; when it did, its value must be the rule's, bit for
// bit. The text is copied to the heap with the `padding` bytes after it that the path may read,
// set to digits that would change the value if it used them; a read past them is caught under
// the sanitizers.
template <typename QuickPath>
bool quick_real_agrees(std::string_view text, std::size_t padding, QuickPath quick_path) {
  std::unique_ptr<char[]> copy(new char[text.size() + padding + 1]);
  text.copy(copy.get(), text.size());
  std::memset(copy.get() + text.size(), '9', padding);
  double quick = 0;
  const bool taken = quick_path(copy.get(), copy.get() + text.size(), quick);
  if (taken) {
    const RealRuleResult full = parse_any_real_text(copy.get(), copy.get() + text.size());
    EXPECT_EQ(platform::bit_cast<std::uint64_t>(quick), platform::bit_cast<std::uint64_t>(full.value))
        << '"' << text << "\" gave " << std::hexfloat << quick << ", the rule " << full.value;
    EXPECT_FALSE(full.out_of_range) << text;
  }
  return taken;
}

// Only the text's own bytes are read.
bool six_decimal_agrees(std::string_view text) { return quick_real_agrees(text, 0, read_six_decimal_real); }

TEST(QuickNumbers, SixDecimalRealsTakenOnlyInTheirFormAndExactWhereTaken) {
  struct Case {
    std::string_view text;
    bool taken;
  };
  const Case cases[] = {
      {"0.000000", true},          {"-0.000000", true},         {"12345.678901", true},
      {"-12345.678901", true},     {"0.100000", true},          {"0.000001", true},
      {"99999999.999999", true},   {"-99999999.999999", true},  {"1.000000", true},
      {"9007.199254", true},       {"00000000.000000", true},   {"-00000001.500000", true},
      // Outside the form: the whole rule decides.
      {"123456789.000000", false}, {"-123456789.000000", false}, {"+1.000000", false},
      {"1.0000000", false},        {"12.34567", false},          {"-.000000", false},
      {".0000000", false},         {" 1.000000", false},         {"1 .000000", false},
      {"1.00000 ", false},         {"--1.000000", false},        {"1-.000000", false},
      {"/1.000000", false},        {":1.000000", false},         {"1.00000/", false},
      {"1.00000:", false},         {"1,000000", false},          {"1e5.000000", false},
      {"1.0000e5", false},         {"\xb1.000000", false},       {"1.\xb0" "00000", false},
      {"12345678.9012345", false},
  };
  for (const Case& c : cases) EXPECT_EQ(six_decimal_agrees(c.text), c.taken) << '"' << c.text << '"';
}

TEST(QuickNumbers, SixDecimalRealsAgreeWithTheRuleOnRandomDigitsAndNearForms) {
  std::mt19937_64 random(24);
  char text[40];
  for (int i = 0; i < 200'000; ++i) {
    const std::uint64_t digits = random() % 100'000'000'000'000;  // up to eight whole digits
    const int n = std::snprintf(text, sizeof text, "%s%llu.%06llu", random() % 2 ? "-" : "",
                                static_cast<unsigned long long>(digits / 1'000'000),
                                static_cast<unsigned long long>(digits % 1'000'000));
    ASSERT_TRUE(six_decimal_agrees(std::string_view(text, static_cast<std::size_t>(n)))) << text;
    // The same text with one byte changed to a neighbour of the digits, a sign or a point.
    constexpr std::string_view OTHERS = "/:.-+ e0";
    text[random() % static_cast<unsigned>(n)] = OTHERS[random() % OTHERS.size()];
    six_decimal_agrees(std::string_view(text, static_cast<std::size_t>(n)));
  }
}

// Every text of one to five characters over digits, their neighbours, a sign and a blank: the
// quick integer path must take exactly those that start with a digit and are at most four long,
// and give the integer rule's value.
TEST(QuickNumbers, ShortIntegersAgreeWithTheRuleOnEveryShortText) {
  constexpr std::string_view ALPHABET = "0159/: -";
  std::string text;
  for (std::size_t length = 0; length <= 5; ++length) {
    std::size_t combinations = 1;
    for (std::size_t i = 0; i < length; ++i) combinations *= ALPHABET.size();
    for (std::size_t n = 0; n < combinations; ++n) {
      text.clear();
      for (std::size_t rest = n, i = 0; i < length; ++i, rest /= ALPHABET.size()) {
        text += ALPHABET[rest % ALPHABET.size()];
      }
      std::int32_t quick = -1;
      const bool taken = read_short_integer(text.c_str(), text.size(), quick);
      const bool expected = length >= 1 && length <= 4 && text[0] >= '0' && text[0] <= '9';
      ASSERT_EQ(taken, expected) << '"' << text << '"';
      if (taken) {
        ASSERT_EQ(quick, parse_integer_rule(text.data(), text.data() + text.size())) << '"' << text << '"';
      }
    }
  }
}

// Up to 16 bytes past the text may be read, as the reader's window allows.
bool plain_decimal_agrees(std::string_view text) { return quick_real_agrees(text, 16, read_plain_decimal_real); }

TEST(QuickNumbers, PlainDecimalsTakenOnlyInTheirFormAndExactWhereTaken) {
  struct Case {
    std::string_view text;
    bool taken;
  };
  const Case cases[] = {
      {"12345.678901234567", true},   {"-566.1685822008872", true},   {"0.30000000000000004", true},
      {"-0.0", true},                 {"0.0", true},                  {"1.5", true},
      {"1000000000.000000", true},    {"123456789012345678.0", false}, {"12345678901234567.8", true},
      {"9007199254740993.0", true},   {"9007199254740992.5", true},   {"0.000000000000000001", false},
      {"0.00000000000000001", true},  {"999999999999999999.", false}, {"-.5", false},
      {".5", false},                  {"5.", false},                  {"5", false},
      {"1.5e3", false},               {"+1.5", false},                {" 1.5", false},
      {"1.5 ", false},                {"1..5", false},                {"1.5.", false},
      {"--1.5", false},               {"1-.5", false},                {"1/.5", false},
      {"1:.5", false},                {"\xb1.5", false},              {"", false},
      {"-", false},                   {"1.", false},                  {"12345678901234567.89", false},
  };
  for (const Case& c : cases) EXPECT_EQ(plain_decimal_agrees(c.text), c.taken) << '"' << c.text << '"';
}

// Random digits split at every place, with a sign or not, up to eighteen in all, then the same
// texts with one byte changed to a neighbour of the digits, a sign, a point or a blank.
TEST(QuickNumbers, PlainDecimalsAgreeWithTheRuleOnRandomDigitsAndNearForms) {
  std::mt19937_64 random(25);
  for (int i = 0; i < 300'000; ++i) {
    const std::size_t count = 2 + random() % 17;
    std::string text = random() % 2 ? "-" : "";
    const std::size_t point = 1 + random() % (count - 1);
    for (std::size_t d = 0; d < count; ++d) {
      if (d == point) text += '.';
      // Runs of nines and zeros now and then, where rounding and carries are hardest.
      const std::uint64_t pick = random() % 16;
      text += pick == 0 ? '9' : pick == 1 ? '0' : static_cast<char>('0' + random() % 10);
    }
    ASSERT_TRUE(plain_decimal_agrees(text)) << text;
    constexpr std::string_view OTHERS = "/:.-+ e0";
    text[random() % text.size()] = OTHERS[random() % OTHERS.size()];
    plain_decimal_agrees(text);
  }
}

// Every line of up to seven characters, and random ones of eight, over digits, their
// neighbours, a sign, a blank and a tab, with digits after the line where the quick path reads
// past it: it must take exactly the lines that are blanks and then one to four digits, and give
// what trimming and the integer rule give.
TEST(QuickNumbers, AlignedDigitsAgreeWithTrimmingAndTheRule) {
  constexpr std::string_view ALPHABET = "0159/: -\t";
  const auto check = [](const std::string& line) {
    char padded[16];
    std::memset(padded, '7', sizeof padded);
    line.copy(padded, line.size());
    std::int32_t quick = -1;
    const bool taken = read_aligned_digits(padded, line.size(), quick);
    const std::size_t first = std::min(line.find_first_not_of(' '), line.size());
    const std::string digits = line.substr(first);
    const bool expected = !digits.empty() && digits.size() <= 4 &&
                          digits.find_first_not_of("0123456789") == std::string::npos;
    ASSERT_EQ(taken, expected) << '"' << line << '"';
    if (taken) {
      ASSERT_EQ(quick, parse_integer_rule(digits.data(), digits.data() + digits.size())) << '"' << line << '"';
    }
  };
  std::string line;
  for (std::size_t length = 0; length <= 7; ++length) {
    std::size_t combinations = 1;
    for (std::size_t i = 0; i < length; ++i) combinations *= ALPHABET.size();
    for (std::size_t n = 0; n < combinations; ++n) {
      line.clear();
      for (std::size_t rest = n, i = 0; i < length; ++i, rest /= ALPHABET.size()) line += ALPHABET[rest % ALPHABET.size()];
      check(line);
    }
  }
  std::mt19937_64 random(24);
  for (int n = 0; n < 200000; ++n) {
    line.clear();
    const std::size_t blanks = random() % 9;
    for (std::size_t i = 0; i < 8; ++i) line += i < blanks ? ' ' : ALPHABET[random() % ALPHABET.size()];
    check(line);
  }
}

}  // namespace
