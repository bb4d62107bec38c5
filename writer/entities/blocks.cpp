/*
 * Writes BLOCK and ENDBLK in the form the drawing's release calls for. Release 10 gets a short run
 * of groups, while a later release adds handles, the owning block record and subclass markers. For
 * the program's own blocks the record comes from the structure's begin and end calls, so the two
 * must be paired; the model and paper space pair uses fixed handles instead.
 */
#include "writer/entities/blocks.h"

#include "writer/output/drawing_output.h"
#include "writer/structure/drawing_structure.h"
#include "writer/entities/entity_properties.h"
#include "writer/output/group_values.h"

using namespace writer;

namespace {

// An empty layer name becomes "0". The fallback is static because a reference to it is returned.
const std::string& block_layer(Drawing& d) {
  static const std::string layer_zero = "0";
  return d.entity.layer_name.empty() ? layer_zero : d.entity.layer_name;
}

// BLOCK of an R2000 drawing: its own handle, its record as owner, in paper space when
// `paper_space`.
void write_r2000_block(Drawing& d, std::uint64_t handle, std::uint64_t record, const std::string& layer, bool paper_space,
                       const std::string& name, std::int16_t flags, double x, double y, double z) {
  // The group order matters: each subclass marker covers the groups after it, so the layer belongs
  // to AcDbEntity and the name, flags and base point to AcDbBlockBegin.
  write_string_group<0>(d.output, "BLOCK");
  write_later_handle<5>(d.output, handle);
  write_later_handle<330>(d.output, record);
  write_subclass(d.output, "AcDbEntity");
  if (paper_space) write_integer_group<67>(d.output, 1);
  write_layer_group(d, layer);
  write_subclass(d.output, "AcDbBlockBegin");
  write_string_group<2>(d.output, name);
  write_integer_group<70>(d.output, flags);
  write_real_group<10>(d.output, x);
  write_real_group<20>(d.output, y);
  write_real_group<30>(d.output, z);
  write_string_group<3>(d.output, name);
  write_string_group<1>(d.output, "");  // the path of an external reference: none
}

// `record` and `paper_space` must match those given for the BLOCK, or the pair would name
// different owners or spaces.
void write_r2000_endblk(Drawing& d, std::uint64_t handle, std::uint64_t record, const std::string& layer, bool paper_space) {
  write_string_group<0>(d.output, "ENDBLK");
  write_later_handle<5>(d.output, handle);
  write_later_handle<330>(d.output, record);
  write_subclass(d.output, "AcDbEntity");
  if (paper_space) write_integer_group<67>(d.output, 1);
  write_layer_group(d, layer);
  write_subclass(d.output, "AcDbBlockEnd");
}

}  // namespace

void writer::write_block(Drawing& d, const std::string& name, std::int16_t flags, double x, double y, double z) {
  if (d.structure.later_release) {
    // A statement of its own, since C++ leaves the order of argument evaluation open and
    // take_handle could otherwise run before the definition is begun.
    const std::uint64_t record = begin_block_definition(d, name);
    write_r2000_block(d, take_handle(d.structure), record, block_layer(d), false, name, flags, x, y, z);
    return;
  }
  write_entity_head(d, "BLOCK");
  write_string_group<2>(d.output, name);
  write_integer_group<70>(d.output, flags);
  write_real_group<10>(d.output, x);
  write_real_group<20>(d.output, y);
  write_real_group<30>(d.output, z);
}

void writer::write_endblk(Drawing& d) {
  if (d.structure.later_release) {
    const std::uint64_t record = end_block_definition(d);
    // The layer is read again here, so a program that changes it between the two calls gets an
    // ENDBLK on another layer than its BLOCK.
    write_r2000_endblk(d, take_handle(d.structure), record, block_layer(d), false);
    return;
  }
  write_string_group<0>(d.output, "ENDBLK");
}

void write_layout_blocks(Drawing& d) {
  // The layer is fixed, so whatever entity properties the program has set by then do not reach
  // these blocks.
  const std::string layer_zero = "0";
  // Handles are constants and not drawn from take_handle, and no block definition is begun or
  // ended in the structure. Each BLOCK shares its record handle with the ENDBLK after it.
  write_r2000_block(d, MODEL_SPACE_BLOCK_HANDLE, MODEL_SPACE_RECORD_HANDLE, layer_zero, false, "*Model_Space", 0, 0.0,
                    0.0, 0.0);
  write_r2000_endblk(d, MODEL_SPACE_ENDBLK_HANDLE, MODEL_SPACE_RECORD_HANDLE, layer_zero, false);
  write_r2000_block(d, PAPER_SPACE_BLOCK_HANDLE, PAPER_SPACE_RECORD_HANDLE, layer_zero, true, "*Paper_Space", 0, 0.0,
                    0.0, 0.0);
  write_r2000_endblk(d, PAPER_SPACE_ENDBLK_HANDLE, PAPER_SPACE_RECORD_HANDLE, layer_zero, true);
}

void write_block(const std::string& name, std::int16_t flags, double x, double y, double z) { write_block(default_drawing(), name, flags, x, y, z); }
void write_endblk() { write_endblk(default_drawing()); }
