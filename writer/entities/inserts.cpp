#include "writer/entities/inserts.h"

#include "writer/structure/drawing_structure.h"
#include "writer/entities/entity_properties.h"
#include "writer/output/group_values.h"

namespace {

void write_array(const InsertRecord& insert) {
  if (insert.column_count == 0) return;
  write_integer_group<70>(insert.column_count);
  write_integer_group<71>(insert.row_count);
  write_real_group<44>(insert.column_spacing);
  write_real_group<45>(insert.row_spacing);
}

}  // namespace

void write_insert(const InsertRecord& insert) {
  if (DrawingStructure.r2000) check_block_named(insert.block_name);
  write_entity_head("INSERT");
  if (insert.attributes_follow != 0) write_integer_group<66>(insert.attributes_follow);
  write_string_group<2>(insert.block_name);
  write_real_group<10>(insert.x);
  write_real_group<20>(insert.y);
  write_real_group<30>(insert.z);
  write_real_group<41>(insert.x_scale);
  write_real_group<42>(insert.y_scale);
  write_real_group<43>(insert.z_scale);
  write_real_group<50>(insert.rotation);
  write_array(insert);
  if (insert.attributes_follow != 0) open_sequence(OpenSequence::Attributes, 0);
}
