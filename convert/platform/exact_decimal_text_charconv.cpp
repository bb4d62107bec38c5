#include <charconv>

#include "convert/platform/exact_decimal_text.h"

namespace charconv_text {

double text_to_double(const char* first, const char* last, double out_of_range) {
  double value = out_of_range;
  std::from_chars(first, last, value);  // out of range leaves it as it was
  return value;
}

char* scientific_text(double value, int decimals, char* first, char* last) {
  return std::to_chars(first, last, value, std::chars_format::scientific, decimals).ptr;
}

}  // namespace charconv_text
