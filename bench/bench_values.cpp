/*
 * Makes the benchmarks' numbers and texts in memory. The number functions draw from one generator
 * with a fixed seed, so the same calls in the same order give the same values on each run, while
 * an extra call shifts those after it. The text functions write numbers with format_real_text. The
 * generator is shared without a lock, so calls must not overlap between threads.
 */
#include "bench/bench_values.h"

#include <cmath>
#include <cstdint>
#include <random>

#include "convert/numbers/real_text.h"

namespace {

std::mt19937_64& random_source() {
  static std::mt19937_64 random(12345);
  return random;
}

double uniform(double low, double high) {
  return std::uniform_real_distribution<double>(low, high)(random_source());
}

}  // namespace

std::vector<double> coordinate_values(std::size_t count) {
  std::vector<double> values(count);
  for (double& v : values) v = std::round(uniform(10000.0, 14000.0) * 1e6) / 1e6;
  return values;
}

std::vector<double> any_magnitude_values(std::size_t count) {
  std::vector<double> values(count);
  for (double& v : values) {
    // Drawing the exponent gives each power of ten an equal share; drawing the value itself would
    // leave almost none below 1.
    v = std::pow(10.0, uniform(-6.0, 9.0));
    if (uniform(0.0, 1.0) < 0.5) v = -v;
  }
  return values;
}

std::vector<double> large_values(std::size_t count) {
  std::vector<double> values(count);
  for (double& v : values) v = std::pow(10.0, uniform(12.0, 300.0));
  return values;
}

std::vector<std::string> real_texts(const std::vector<double>& values) {
  std::vector<std::string> texts;
  texts.reserve(values.size());
  for (double v : values) {
    char text[REAL_TEXT_MAX];
    texts.emplace_back(text, format_real_text(v, text));
  }
  return texts;
}

std::string ascii_drawing_text(std::size_t bytes, bool crlf) {
  const char* end = crlf ? "\r\n" : "\n";
  std::string text;
  text.reserve(bytes + 64);
  // Drawn once and reused in turn: at four to a LINE, they start over after 1024 entities.
  const std::vector<double> coordinates = coordinate_values(4096);
  std::size_t next = 0;
  auto group = [&](const char* code, const std::string& value) {
    text.append(code).append(end).append(value).append(end);
  };
  while (text.size() < bytes) {
    group("  0", "LINE");
    group("  8", "C-ROAD-2");
    group(" 62", "256");
    for (const char* code : {" 10", " 20", " 11", " 21"}) {
      char value[REAL_TEXT_MAX];
      group(code,
            std::string(value, format_real_text(coordinates[next++ % coordinates.size()], value)));
    }
  }
  text.append("  0").append(end).append("EOF");
  return text;
}
