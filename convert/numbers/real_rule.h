#pragma once
// Decimal text to double, as the ASCII reader reads Real values.
//
// Leading white space, an optional sign, then either "INF" or "NAN" (upper case, and only right
// after an explicit sign) or a decimal number: digits with at most one point among them, and an
// optional exponent. The first character that does not fit ends the number and the rest of the
// text is ignored, so the rule never fails: "1.5 mm" gives 1.5, "abc" 0, "-abc" -0.0, "INF" 0.
//
// Only the first 18 significant digits are taken into account; further digits only scale the
// number. The number is rounded to the nearest double. A magnitude above the largest finite
// double gives that double, with the sign, never an infinity; a non-zero magnitude below the
// smallest subnormal gives a zero with the sign.

struct RealRuleResult {
  double value;
  // The magnitude was 2^1024 or more, or non-zero and below the smallest subnormal: the value is
  // the largest finite double or zero, with the number's sign, and the reader reports "Result
  // too large".
  bool out_of_range;
};

// [first, last) is the trimmed value text; it may contain anything.
RealRuleResult parse_real_rule(const char* first, const char* last);

// The rule for a caller that has tried read_six_decimal_real() (six_decimal_real.h) already, so
// that a text of another form is not looked at as six decimals twice.
RealRuleResult parse_real_rule_past_six_decimals(const char* first, const char* last);

// The rule on any text (blanks, a sign, INF and NAN, the ways of the mantissa, an exponent),
// without the quick path that parse_real_rule() takes first for six-decimal texts: the
// reference that path is held against.
RealRuleResult parse_any_real_text(const char* first, const char* last);
