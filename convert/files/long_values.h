#pragma once
// How much of one value the readers hold. A value (a line of an ASCII drawing, a String of a
// binary one) up to this many bytes is held whole and lent as one text, as nearly every value
// of a drawing is; a longer one is never held: a number or code line is read through for what
// decides its value, and a String (or a Chunk's line) is looked over once to learn where it
// ends, and that it can be read, and then read again piece by piece straight into the output:
// from the input, or from a temporary file it was copied to on the way where the input cannot
// be read again (convert/files/spilled_value.h). So memory does not grow with a value, however
// long a line a file holds, and nothing of a group is written before its value has been read
// whole, as with a short one. The settings are a conversion's own (its record's); tests make
// the limit and the input's buffer tiny there.

#include <algorithm>
#include <cstddef>

struct LongValueSettings {
  std::size_t held_bytes = 1 << 20;
  std::size_t input_bytes = 256 * 1024;  // an input's buffer, where no capacity is asked for
};

// The fewest bytes held: enough for every value that the opening of a drawing is judged by
// ("$ACADVER", a version), so a longer one can only be a value of no opening.
inline constexpr std::size_t LONG_VALUE_HELD_MIN = 64;

inline std::size_t held_value_bytes(const LongValueSettings& settings) {
  return std::max(settings.held_bytes, LONG_VALUE_HELD_MIN);
}
