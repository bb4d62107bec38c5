/*
 * Writes one block reference: the entity head, then the block's name, placement, scale and
 * rotation, then its array groups if it has columns. When attributes follow, it ends by opening an
 * attribute sequence on the drawing, which write_seqend ends after the caller's ATTRIB entities.
 */
#include "writer/entities/inserts.h"

#include "writer/structure/drawing_structure.h"
#include "writer/entities/entity_properties.h"
#include "writer/output/group_values.h"

using namespace writer;

namespace {

void write_array(Drawing& d, const InsertRecord& insert) {
  if (insert.column_count == 0) return;
  write_integer_group<70>(d.output, insert.column_count);
  write_integer_group<71>(d.output, insert.row_count);
  write_real_group<44>(d.output, insert.column_spacing);
  write_real_group<45>(d.output, insert.row_spacing);
}

}  // namespace

void writer::write_insert(Drawing& d, const InsertRecord& insert) {
  if (d.release->structured) check_block_named(d, insert.block_name);
  write_entity_head(d, "INSERT");
  // The same test decides 66 here and the sequence opened at the end, so the two must change
  // together.
  if (insert.attributes_follow != 0) write_integer_group<66>(d.output, insert.attributes_follow);
  write_string_group<2>(d.output, insert.block_name);
  write_real_group<10>(d.output, insert.x);
  write_real_group<20>(d.output, insert.y);
  write_real_group<30>(d.output, insert.z);
  write_real_group<41>(d.output, insert.x_scale);
  write_real_group<42>(d.output, insert.y_scale);
  write_real_group<43>(d.output, insert.z_scale);
  write_real_group<50>(d.output, insert.rotation);
  write_array(d, insert);
  // Opened only after the last group of the INSERT, ahead of the entities the caller adds.
  if (insert.attributes_follow != 0) open_sequence(d, OpenSequence::Attributes, 0);
}

void write_insert(const InsertRecord& insert) { write_insert(default_drawing(), insert); }
