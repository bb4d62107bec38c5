#pragma once
// Decimal text to integer, as the ASCII reader reads code lines and Integer values.
//
// Leading white space, one optional sign, then digits up to the first character that is not
// one; no digits give 0. The digits wrap around in 32 bits and a "-" negates the result, so the
// rule never fails: "1.5" gives 1, "12abc" 12, "abc" 0.

#include <cstdint>

std::int32_t parse_integer_rule(const char* first, const char* last);
