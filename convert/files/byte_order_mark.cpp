/*
 * Compares as many bytes as have arrived, up to the mark's three, so the first differing byte
 * settles it; an empty window counts as undecided and reads on.
 */
#include "convert/files/byte_order_mark.h"

#include <algorithm>
#include <cstring>

void pass_over_byte_order_mark(InputFile& file) {
  for (;;) {
    const auto have = static_cast<std::size_t>(file.limit() - file.cursor());
    if (std::memcmp(file.cursor(), BYTE_ORDER_MARK, std::min(have, BYTE_ORDER_MARK_SIZE)) != 0) return;
    if (have >= BYTE_ORDER_MARK_SIZE) {
      file.advance_to(file.cursor() + BYTE_ORDER_MARK_SIZE);
      return;
    }
    if (!file.extend()) return;
  }
}
