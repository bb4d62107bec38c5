// The six-decimal text of arbitrary doubles: the fast method agrees with the exact one, the
// text has the written form, and the real rule reads it back within the rounding that form
// allows (half a unit of its last place, plus the rounding to a double) to a double whose text
// is the same again.
//
// The first byte chooses how the next bytes make the double: as its raw bits, as a decimal
// number of up to 19 digits with an exponent (values close to the rounding steps), or as a few
// units in the last place away from a power of ten or from half a step below one.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "convert/numbers/real_rule.h"
#include "convert/numbers/real_text.h"
#include "fuzz/in_process.h"

namespace {

std::uint64_t bytes_to_u64(const std::uint8_t* data) {
  std::uint64_t v = 0;
  std::memcpy(&v, data, sizeof v);
  return v;
}

double make_value(const std::uint8_t* data) {
  const std::uint8_t mode = data[0] % 3;
  const bool negative = (data[0] & 0x80) != 0;
  double value = 0.0;
  if (mode == 0) {
    std::memcpy(&value, data + 1, sizeof value);
    return value;
  }
  if (mode == 1) {
    const std::uint64_t digits = bytes_to_u64(data + 1) % 10'000'000'000'000'000'000u;
    const int exponent = static_cast<int>(static_cast<std::int8_t>(data[9])) * 3 % 340;
    char text[48];
    std::snprintf(text, sizeof text, "%s%llue%d", negative ? "-" : "", static_cast<unsigned long long>(digits), exponent);
    return std::strtod(text, nullptr);
  }
  // A power of ten, or half a rounding step below it, moved by a few units in the last place.
  const int power = static_cast<int>(data[1] % 60) - 10;
  const double step = power <= 12 ? 1e-6 : std::pow(10.0, power - 18);
  value = std::pow(10.0, power);
  if ((data[2] & 1) != 0) value -= step / 2;
  const int units = static_cast<int>(static_cast<std::int8_t>(data[3]));
  for (int i = 0; i < std::abs(units); ++i) value = std::nextafter(value, units < 0 ? 0.0 : HUGE_VAL);
  return negative ? -value : value;
}

[[noreturn]] void fail(const char* what, double value, std::string_view text) {
  std::fprintf(stderr, "\nREAL TEXT %s: value %a (%.17g) text \"%.*s\"\n", what, value, value,
               static_cast<int>(text.size()), text.data());
  std::abort();
}

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The digits before the point (E), or -1 when the text does not have the written form. `text`
// has no sign.
int digits_before_point(std::string_view text) {
  const std::size_t e = text.find('e');
  if (e != std::string_view::npos) {
    // d.<39 digits>e+XX with XX at least 40
    if (e != 41 || text[1] != '.' || !all_digits(text.substr(0, 1)) || text[0] == '0' || !all_digits(text.substr(2, 39))) return -1;
    if (text.size() < e + 4 || text[e + 1] != '+' || !all_digits(text.substr(e + 2))) return -1;
    const int exponent = std::atoi(std::string(text.substr(e + 2)).c_str());
    return exponent >= 40 ? exponent + 1 : -1;
  }
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  if (!all_digits(whole) || (whole.size() > 1 && whole[0] == '0')) return -1;
  const int before = whole[0] == '0' ? 0 : static_cast<int>(whole.size());
  const int decimals_wanted = before > 34 ? 40 - before : 6;
  if (before > 40) return -1;
  if (decimals_wanted == 0) return point == std::string_view::npos ? before : -1;
  if (point == std::string_view::npos) return -1;
  const std::string_view decimals = text.substr(point + 1);
  if (static_cast<int>(decimals.size()) != decimals_wanted || !all_digits(decimals)) return -1;
  return before;
}

int significant_digits(std::string_view text) {
  const std::size_t end = text.find('e');
  const std::string_view mantissa = text.substr(0, end);
  const std::size_t first = mantissa.find_first_not_of("0.");
  if (first == std::string_view::npos) return 0;
  const std::size_t last = mantissa.find_last_not_of("0.");
  int count = 0;
  for (std::size_t i = first; i <= last; ++i) count += mantissa[i] != '.';
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 10) return 0;
  const double value = make_value(data);

  // Exactly REAL_TEXT_MAX bytes on the heap, so that writing past the limit is caught.
  const std::unique_ptr<char[]> room(new char[REAL_TEXT_MAX]);
  const std::size_t length = format_real_text(value, room.get());
  if (length > REAL_TEXT_MAX) fail("longer than the limit", value, std::string_view(room.get(), REAL_TEXT_MAX));
  const std::string text(room.get(), length);
  const std::size_t exact_length = format_real_text_exact(value, room.get());
  if (std::string_view(room.get(), exact_length) != text) fail("differs from the exact method", value, text);

  const bool negative = std::signbit(value);
  if (std::isnan(value) || std::isinf(value)) {
    const std::string want = std::string(negative ? "-" : "+") + (std::isnan(value) ? "NAN" : "INF");
    if (text != want) fail("special value", value, text);
  } else {
    if ((text[0] == '-') != negative || text[0] == '+') fail("sign", value, text);
    const std::string_view magnitude_text = std::string_view(text).substr(negative ? 1 : 0);
    const int before = digits_before_point(magnitude_text);
    if (before < 0) fail("not in the written form", value, text);
    if (significant_digits(magnitude_text) > 18) fail("more than 18 significant digits", value, text);

    // Within half a step of the last written place, plus the rounding to a double on reading.
    const RealRuleResult back = parse_real_rule(text.data(), text.data() + text.size());
    if (back.out_of_range) fail("read back out of range", value, text);
    if (std::signbit(back.value) != negative) fail("sign read back", value, text);
    const long double step = before <= 12 ? 1e-6L : std::pow(10.0L, before - 18);
    const double larger = std::fmax(std::fabs(value), std::fabs(back.value));
    const long double ulp = std::nextafter(larger, HUGE_VAL) - larger;
    const long double error = std::fabs(static_cast<long double>(back.value) - static_cast<long double>(value));
    if (error > step / 2 * (1 + 1e-15L) + ulp) fail("read back too far from the value", value, text);
  }

  // Once written, a value keeps its text.
  const RealRuleResult back = parse_real_rule(text.data(), text.data() + text.size());
  char again[REAL_TEXT_MAX];
  const std::size_t again_length = format_real_text(back.value, again);
  if (std::string_view(again, again_length) != text) fail("text of the value read back differs", value, std::string_view(again, again_length));
  return 0;
}
