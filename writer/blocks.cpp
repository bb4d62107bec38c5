/*
 * Writes a block's opening and closing groups in a fixed order; the entities between the two calls
 * are the caller's to write.
 */
#include "writer/blocks.h"

#include "writer/drawing_output.h"
#include "writer/entity_properties.h"
#include "writer/group_values.h"

void write_block(const std::string& name, std::int16_t flags, double x, double y, double z) {
  write_entity_head("BLOCK");
  write_string_group<2>(name);
  write_integer_group<70>(flags);
  write_real_group<10>(x);
  write_real_group<20>(y);
  write_real_group<30>(z);
}

void write_endblk() { write_group(0, "ENDBLK"); }
