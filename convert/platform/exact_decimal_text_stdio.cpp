#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "convert/platform/exact_decimal_text.h"

// strtod and printf read and write the decimal point of the C locale, the one a process runs in
// until it sets another; the conversions never set one.
namespace stdio_text {

double text_to_double(const char* first, const char* last, double out_of_range) {
  const std::string text(first, last);  // strtod needs the text to end
  const double value = std::strtod(text.c_str(), nullptr);
  return std::isinf(value) || value == 0 ? out_of_range : value;
}

char* scientific_text(double value, int decimals, char* first, char* last) {
  const int written = std::snprintf(first, static_cast<std::size_t>(last - first), "%.*e", decimals, value);
  return first + written;
}

}  // namespace stdio_text
