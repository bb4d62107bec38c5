#pragma once
// The texts of the reals that are no number, alike in every form: "+NAN", "-NAN", "+INF" and
// "-INF", the sign being the value's sign bit.

#include <cstddef>
#include <cstring>

// Writes the text at `out` (room for 4 chars); gives its length.
inline std::size_t write_special_real_text(bool negative, bool is_nan, char* out) {
  out[0] = negative ? '-' : '+';
  std::memcpy(out + 1, is_nan ? "NAN" : "INF", 3);
  return 4;
}
