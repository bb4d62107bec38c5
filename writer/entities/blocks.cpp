#include "writer/entities/blocks.h"

#include "writer/output/drawing_output.h"
#include "writer/structure/drawing_structure.h"
#include "writer/entities/entity_properties.h"
#include "writer/output/group_values.h"

using namespace writer;

namespace {

// Where a block begins or ends in a structured drawing: its own handle, its block record as
// owner, in paper space or not.
struct BlockPlace {
  std::uint64_t handle;
  std::uint64_t record;
  bool paper_space;
};

// The head of BLOCK and ENDBLK where the release is structured, up to its subclass.
void write_structured_block_head(Drawing& d, const char* type_name, const BlockPlace& place, const std::string& layer,
                          const char* subclass) {
  write_string_group<0>(d.output, type_name);
  write_entity_identity(d, place.handle, place.record);
  if (place.paper_space) write_integer_group<67>(d.output, 1);
  write_layer_group(d, layer);
  write_subclass(d.output, subclass);
}

// BLOCK: release 10 gives it the full entity head; a structured release its place, and after
// the base point the name again and the path of an external reference (none).
void write_block_begin(Drawing& d, const BlockPlace* place, const std::string& layer, const std::string& name,
                       std::int16_t flags, double x, double y, double z) {
  if (place == nullptr) write_entity_head(d, "BLOCK");
  else write_structured_block_head(d, "BLOCK", *place, layer, "AcDbBlockBegin");
  write_string_group<2>(d.output, name);
  write_integer_group<70>(d.output, flags);
  write_real_group<10>(d.output, x);
  write_real_group<20>(d.output, y);
  write_real_group<30>(d.output, z);
  if (place == nullptr) return;
  write_string_group<3>(d.output, name);
  write_string_group<1>(d.output, "");
}

}  // namespace

void writer::write_block(Drawing& d, const std::string& name, std::int16_t flags, double x, double y, double z) {
  if (!d.release->structured) {
    write_block_begin(d, nullptr, "", name, flags, x, y, z);
    return;
  }
  const std::uint64_t record = begin_block_definition(d, name);
  const BlockPlace place{take_handle(d.structure), record, false};
  write_block_begin(d, &place, entity_layer(d), name, flags, x, y, z);
}

void writer::write_endblk(Drawing& d) {
  if (!d.release->structured) {
    write_string_group<0>(d.output, "ENDBLK");
    return;
  }
  const std::uint64_t record = end_block_definition(d);
  write_structured_block_head(d, "ENDBLK", {take_handle(d.structure), record, false}, entity_layer(d), "AcDbBlockEnd");
}

void write_layout_blocks(Drawing& d) {
  const std::string layer_zero = "0";
  const BlockPlace model_space{MODEL_SPACE_BLOCK_HANDLE, MODEL_SPACE_RECORD_HANDLE, false};
  const BlockPlace paper_space{PAPER_SPACE_BLOCK_HANDLE, PAPER_SPACE_RECORD_HANDLE, true};
  write_block_begin(d, &model_space, layer_zero, "*Model_Space", 0, 0.0, 0.0, 0.0);
  write_structured_block_head(d, "ENDBLK", {MODEL_SPACE_ENDBLK_HANDLE, MODEL_SPACE_RECORD_HANDLE, false}, layer_zero,
                       "AcDbBlockEnd");
  write_block_begin(d, &paper_space, layer_zero, "*Paper_Space", 0, 0.0, 0.0, 0.0);
  write_structured_block_head(d, "ENDBLK", {PAPER_SPACE_ENDBLK_HANDLE, PAPER_SPACE_RECORD_HANDLE, true}, layer_zero,
                       "AcDbBlockEnd");
}

void write_block(const std::string& name, std::int16_t flags, double x, double y, double z) { write_block(default_drawing(), name, flags, x, y, z); }
void write_endblk() { write_endblk(default_drawing()); }
