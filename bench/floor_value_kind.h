#pragma once
// The floors' one rule for what a group's value is, by the low byte of its code, as release 10
// lays most groups out: a string up to 9, a 16-bit integer from 60 to 209, a real otherwise. The
// later releases' wider codes and kinds are left out on purpose: the floor does the least work.

#include <cstdint>

enum class FloorValue : std::uint8_t { String, Integer, Real };

inline FloorValue floor_value_kind(std::uint8_t code) {
  if (code <= 9) return FloorValue::String;
  if (code >= 60 && code < 210) return FloorValue::Integer;
  return FloorValue::Real;
}
