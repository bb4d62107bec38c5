// The real and integer rules over texts given in pieces (for lines too long to hold) against
// the rules on the whole text: random texts of the characters a number is read from, cut into
// pieces of every small size.

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <random>
#include <string>

#include "convert/numbers/integer_rule.h"
#include "convert/numbers/real_rule.h"
#include "convert/numbers/real_rule_scan.h"

namespace {

std::string random_text(std::mt19937_64& random) {
  static constexpr char ALPHABET[] = "0000000123456789..eE+-INAF \t\vx";
  std::string text;
  const std::size_t length = random() % 48;
  for (std::size_t i = 0; i < length; ++i) text += ALPHABET[random() % (sizeof ALPHABET - 1)];
  // Now and then many digits, so that the 18 significant ones and the exponent's cap matter.
  if (random() % 4 == 0) text.insert(random() % (text.size() + 1), std::string(random() % 400, "09"[random() % 2]));
  return text;
}

template <typename Scan>
Scan scanned_in_pieces(const std::string& text, std::size_t piece) {
  Scan scan;
  for (std::size_t at = 0; at < text.size(); at += piece) {
    const std::size_t n = std::min(piece, text.size() - at);
    scan.take(text.data() + at, text.data() + at + n);
  }
  return scan;
}

TEST(RuleScans, GiveWhatTheRulesGiveOnTheWholeText) {
  std::mt19937_64 random(21);
  for (int i = 0; i < 20000; ++i) {
    const std::string text = random_text(random);
    const RealRuleResult whole = parse_real_rule(text.data(), text.data() + text.size());
    const std::int64_t whole_integer = parse_integer_rule_64(text.data(), text.data() + text.size());
    for (std::size_t piece : {1u, 2u, 5u, 64u}) {
      char equivalent[RealRuleScan::TEXT_MAX];
      const std::size_t size = scanned_in_pieces<RealRuleScan>(text, piece).equivalent_text(equivalent);
      const RealRuleResult read = parse_real_rule(equivalent, equivalent + size);
      ASSERT_EQ(std::bit_cast<std::uint64_t>(read.value), std::bit_cast<std::uint64_t>(whole.value))
          << "\"" << text << "\" as \"" << equivalent << "\"";
      ASSERT_EQ(read.out_of_range, whole.out_of_range) << "\"" << text << "\"";
      ASSERT_EQ(scanned_in_pieces<IntegerRuleScan>(text, piece).value(), whole_integer) << "\"" << text << "\"";
    }
  }
}

// A NUL ends a line's text, so it ends the number of both scans.
TEST(RuleScans, StopAtANul) {
  const std::string text = std::string("-12.5") + '\0' + "99";
  char equivalent[RealRuleScan::TEXT_MAX];
  const std::size_t size = scanned_in_pieces<RealRuleScan>(text, 1).equivalent_text(equivalent);
  EXPECT_EQ(parse_real_rule(equivalent, equivalent + size).value, -12.5);
  EXPECT_EQ(scanned_in_pieces<IntegerRuleScan>(text, 1).value(), -12);
}

}  // namespace
