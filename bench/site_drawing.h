#pragma once
// The site plan that the writer-composed benchmark drawings draw on: its extents, its random
// numbers, and the opening of such a drawing.

#include <cmath>
#include <cstdint>
#include <random>

#include "writer/drawing_writer.h"

inline constexpr double SITE_ORIGIN_X = 10000.0;
inline constexpr double SITE_ORIGIN_Y = 20000.0;
inline constexpr double SITE_SIZE = 4000.0;  // metres

// The random numbers of a drawing; the same seed always gives the same drawing.
class Site {
 public:
  explicit Site(std::uint64_t seed) : random_(seed) {}

  double uniform(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random_);
  }
  int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }
  bool chance(double p) { return uniform(0.0, 1.0) < p; }

  // A coordinate as a drawing typed in micrometres holds it: the double nearest to a number
  // of six decimals.
  double coordinate(double origin) { return micrometres(origin + uniform(0.0, SITE_SIZE)); }
  static double micrometres(double value) { return std::round(value * 1e6) / 1e6; }

  // A magnitude anywhere from 1e-6 to 1e9, of either sign; computed, so every bit is in use.
  double any_magnitude() {
    const double value = std::pow(10.0, uniform(-6.0, 9.0));
    return chance(0.5) ? -value : value;
  }

 private:
  std::mt19937_64 random_;
};

// Opens the drawing `name` and writes its sentinel and a HEADER whose extents and limits are
// the site's.
inline void open_site_drawing(const char* name) {
  open_output(name, 0);
  write_sentinel();
  HeaderVariables.extmin = {SITE_ORIGIN_X, SITE_ORIGIN_Y};
  HeaderVariables.extmax = {SITE_ORIGIN_X + SITE_SIZE, SITE_ORIGIN_Y + SITE_SIZE};
  HeaderVariables.limmin = HeaderVariables.extmin;
  HeaderVariables.limmax = HeaderVariables.extmax;
  write_header_section();
}
