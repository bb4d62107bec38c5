#include "writer/entities/blocks.h"

#include "writer/output/drawing_output.h"
#include "writer/structure/drawing_structure.h"
#include "writer/entities/entity_properties.h"
#include "writer/output/group_values.h"
#include "writer/output/later_groups.h"

namespace {

const std::string& block_layer() {
  static const std::string layer_zero = "0";
  return EntityProperties.layer_name.empty() ? layer_zero : EntityProperties.layer_name;
}

// BLOCK of an R2000 drawing: its own handle, its record as owner, in paper space when
// `paper_space`.
void write_r2000_block(std::uint64_t handle, std::uint64_t record, const std::string& layer, bool paper_space,
                       const std::string& name, std::int16_t flags, double x, double y, double z) {
  write_group(0, "BLOCK");
  write_later_handle<5>(handle);
  write_later_handle<330>(record);
  write_subclass("AcDbEntity");
  if (paper_space) write_integer_group<67>(1);
  write_layer_group(layer);
  write_subclass("AcDbBlockBegin");
  write_string_group<2>(name);
  write_integer_group<70>(flags);
  write_real_group<10>(x);
  write_real_group<20>(y);
  write_real_group<30>(z);
  write_string_group<3>(name);
  write_string_group<1>("");  // the path of an external reference: none
}

void write_r2000_endblk(std::uint64_t handle, std::uint64_t record, const std::string& layer, bool paper_space) {
  write_group(0, "ENDBLK");
  write_later_handle<5>(handle);
  write_later_handle<330>(record);
  write_subclass("AcDbEntity");
  if (paper_space) write_integer_group<67>(1);
  write_layer_group(layer);
  write_subclass("AcDbBlockEnd");
}

}  // namespace

void write_block(const std::string& name, std::int16_t flags, double x, double y, double z) {
  if (DrawingStructure.r2000) {
    const std::uint64_t record = begin_block_definition(name);
    write_r2000_block(take_handle(), record, block_layer(), false, name, flags, x, y, z);
    return;
  }
  write_entity_head("BLOCK");
  write_string_group<2>(name);
  write_integer_group<70>(flags);
  write_real_group<10>(x);
  write_real_group<20>(y);
  write_real_group<30>(z);
}

void write_endblk() {
  if (DrawingStructure.r2000) {
    const std::uint64_t record = end_block_definition();
    write_r2000_endblk(take_handle(), record, block_layer(), false);
    return;
  }
  write_group(0, "ENDBLK");
}

void write_layout_blocks() {
  const std::string layer_zero = "0";
  write_r2000_block(MODEL_SPACE_BLOCK_HANDLE, MODEL_SPACE_RECORD_HANDLE, layer_zero, false, "*Model_Space", 0, 0.0,
                    0.0, 0.0);
  write_r2000_endblk(MODEL_SPACE_ENDBLK_HANDLE, MODEL_SPACE_RECORD_HANDLE, layer_zero, false);
  write_r2000_block(PAPER_SPACE_BLOCK_HANDLE, PAPER_SPACE_RECORD_HANDLE, layer_zero, true, "*Paper_Space", 0, 0.0,
                    0.0, 0.0);
  write_r2000_endblk(PAPER_SPACE_ENDBLK_HANDLE, PAPER_SPACE_RECORD_HANDLE, layer_zero, true);
}
