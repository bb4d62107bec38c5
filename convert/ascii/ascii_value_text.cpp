/*
 * Reads Real texts that the inline quick paths decline; a number out of range still yields the
 * rule's value.
 */
#include "convert/ascii/ascii_value_text.h"

#include <cerrno>

#include "convert/numbers/real_rule.h"
#include "reports/system_error.h"

double read_real_by_rule(const char* text, std::size_t size, const InputFile& file) {
  const RealRuleResult real = parse_real_rule_past_six_decimals(text, text + size);
  if (real.out_of_range) record_system_error(file.failures(), ERANGE);
  return real.value;
}
