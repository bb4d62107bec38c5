/*
 * Fills the buffer from its end; 16 digits hold any 64-bit value, and 0 still yields "0".
 */
#include "writer/output/group_values.h"

std::string handle_text(std::uint64_t handle) {
  static constexpr char DIGITS[] = "0123456789ABCDEF";
  char text[16];
  std::size_t start = sizeof text;
  do {
    text[--start] = DIGITS[handle & 0xf];
    handle >>= 4;
  } while (handle != 0);
  return std::string(text + start, sizeof text - start);
}
