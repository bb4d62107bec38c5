/*
 * Keeps track of where a structured drawing stands, so that each group and entity is accepted only
 * in its place and gets the right owner. A section group passes check_section_group before it is
 * written, which only reads the state, and follow_section_group afterwards, which advances it.
 * Within a section, begin_block_definition and open_sequence set the block record and sequence
 * owner that entity_owner hands out, until end_block_definition and close_sequence end them.
 * Misuse goes to a report that does not return, so the code after a check can rely on it.
 */
#include "writer/structure/drawing_structure.h"

#include <string>
#include <utility>

#include "reports/fatal_report.h"
#include "writer/output/group_values.h"
#include "writer/tables/block_list.h"

namespace {

[[noreturn]] void report_sequence(Drawing& d, const std::string& message) {
  fatal_error_plain(d.output.failures, message, SEQUENCE_OUT_OF_ORDER);
}

[[noreturn]] void report_sections(Drawing& d, const std::string& message) {
  fatal_error_plain(d.output.failures, message, SECTIONS_OUT_OF_ORDER);
}

// Finds the block by its record handle, since the state holds no name. begin_block_definition lets
// no block with handle 0 open, so an open block's handle is a given one.
std::string open_block_name(Drawing& d) {
  for (const BlockEntry& block : d.tables.blocks) {
    if (block.record_handle == d.structure.block_record) return block.name;
  }
  return "";
}

const char* sequence_text(OpenSequence sequence) {
  return sequence == OpenSequence::Vertices ? "the vertices of a POLYLINE" : "the attributes of an INSERT";
}

void check_nothing_open(Drawing& d, const std::string& what) {
  const DrawingStructureState& s = d.structure;
  // The sequence is tested before the block because it is the inner of the two: with a polyline
  // open inside a block, the report asks for the SEQEND that has to come first.
  if (s.sequence != OpenSequence::None) {
    report_sequence(d, what + " inside " + sequence_text(s.sequence) + " (SEQEND ends them)");
  }
  if (s.block_record != 0) report_sequence(d, what + " inside block " + open_block_name(d) + " (ENDBLK ends it)");
}

// Only BLOCKS, ENTITIES and OBJECTS are restricted; any other name passes. blocks_written turns
// true at the ENDSEC of BLOCKS, so ENTITIES needs that section finished, not merely begun.
void check_section_name(Drawing& d, std::string_view name) {
  const DrawingStructureState& s = d.structure;
  if (name == "BLOCKS" && !s.tables_written) {
    report_sections(d, "BLOCKS section before the TABLES section (write_tables_section), which holds the block records");
  }
  if (name == "BLOCKS" && s.blocks_written) report_sections(d, "A second BLOCKS section");
  if (name == "ENTITIES" && !s.blocks_written) {
    report_sections(d, "ENTITIES section before the BLOCKS section, which an R2000 drawing always holds");
  }
  if (name == "OBJECTS") report_sections(d, "OBJECTS section written by the program (end_drawing writes it)");
}

void check_blocks_defined(Drawing& d) {
  for (const BlockEntry& block : d.tables.blocks) {
    if (!block.defined) report_sequence(d, "Block named but not defined : " + block.name);
  }
}

}  // namespace

// Handles start again at FIRST_FREE_HANDLE. Record handles go back to 0 as well, so a block kept
// from an earlier drawing is refused by BLOCK and INSERT until it is given a record in this one.
void reset_drawing_structure(Drawing& d) {
  d.structure = {};
  for (BlockEntry& block : d.tables.blocks) {
    block.defined = false;
    block.record_handle = 0;
  }
}

void check_section_group(Drawing& d, std::uint8_t code, std::string_view text) {
  const DrawingStructureState& s = d.structure;
  // A group 2 names a section only directly after 0 "SECTION"; once the section has its name,
  // later groups 2 pass unchecked.
  if (code == 2 && s.section == DrawingSection::Unnamed) {
    check_section_name(d, text);
    return;
  }
  if (code != 0) return;
  if (text == "SECTION" && s.section != DrawingSection::None) report_sections(d, "SECTION inside another section");
  if (text == "ENDSEC") {
    check_nothing_open(d, "ENDSEC");
    // Blocks count as defined from their BLOCK on, so this test comes after the one for an open
    // block.
    if (s.section == DrawingSection::Blocks) check_blocks_defined(d);
  }
  if (text == "EOF") {
    report_sections(d, "EOF written by the program (end_drawing ends an R2000 drawing)");
  }
}

// Must run only after the group has passed its check, as it changes the state without testing
// anything.
bool follow_section_group(Drawing& d, std::uint8_t code, std::string_view text) {
  DrawingStructureState& s = d.structure;
  if (code == 2 && s.section == DrawingSection::Unnamed) {
    s.section = text == "BLOCKS" ? DrawingSection::Blocks
                : text == "ENTITIES" ? DrawingSection::Entities
                                     : DrawingSection::Other;
    return s.section == DrawingSection::Blocks;
  }
  if (code != 0) return false;
  if (text == "SECTION") s.section = DrawingSection::Unnamed;
  if (text == "ENDSEC") {
    if (s.section == DrawingSection::Blocks) s.blocks_written = true;
    s.section = DrawingSection::None;
  }
  return false;
}

// A sequence takes precedence over the block around it: a VERTEX of a polyline inside a block
// belongs to the polyline, while a LINE there belongs to the block's record. In ENTITIES, outside
// a sequence, the owner is the model space record, 0x14.
std::uint64_t entity_owner(Drawing& d, std::string_view type) {
  const DrawingStructureState& s = d.structure;
  const bool in_block = s.section == DrawingSection::Blocks && s.block_record != 0;
  if (!in_block && s.section != DrawingSection::Entities) {
    fatal_error_plain(d.output.failures, std::string(type) + " outside a block and the ENTITIES section", ENTITY_OUTSIDE_SECTION);
  }
  if (s.sequence == OpenSequence::Vertices) {
    if (type != "VERTEX") report_sequence(d, std::string(type) + " among the vertices of a POLYLINE (SEQEND ends them)");
    return s.sequence_owner;
  }
  if (s.sequence == OpenSequence::Attributes) {
    if (type != "ATTRIB") report_sequence(d, std::string(type) + " among the attributes of an INSERT (SEQEND ends them)");
    return s.sequence_owner;
  }
  if (type == "VERTEX") report_sequence(d, "VERTEX outside a POLYLINE");
  if (type == "ATTRIB") report_sequence(d, "ATTRIB outside an INSERT whose attributes follow");
  return in_block ? s.block_record : MODEL_SPACE_RECORD_HANDLE;
}

void open_sequence(Drawing& d, OpenSequence sequence, std::int16_t vertex_flags, const char* vertex_subclass) {
  DrawingStructureState& s = d.structure;
  if (!d.release->structured) return;
  s.sequence = sequence;
  // The owner is the handle taken last, so this must be called before another one is taken, or the
  // vertices would belong to the wrong entity.
  s.sequence_owner = s.last_handle;
  s.vertex_flags = vertex_flags;
  // With no subclass given, the vertices keep "AcDb2dVertex", which close_sequence puts back after
  // each sequence.
  if (vertex_subclass != nullptr) s.vertex_subclass = vertex_subclass;
}

// Unlike open_sequence it does not look at the release: a release 10 drawing never has a sequence
// open, so calling it there ends in the report. The owner stays in the state after closing, which
// is why it can still be returned.
std::uint64_t close_sequence(Drawing& d) {
  DrawingStructureState& s = d.structure;
  if (s.sequence == OpenSequence::None) report_sequence(d, "SEQEND with no POLYLINE or INSERT attributes to end");
  s.sequence = OpenSequence::None;
  s.vertex_flags = 0;
  s.vertex_subclass = "AcDb2dVertex";
  return s.sequence_owner;
}

std::uint64_t begin_block_definition(Drawing& d, std::string_view name) {
  DrawingStructureState& s = d.structure;
  if (s.section != DrawingSection::Blocks) {
    fatal_error_plain(d.output.failures, "BLOCK outside the BLOCKS section", ENTITY_OUTSIDE_SECTION);
  }
  check_nothing_open(d, "BLOCK " + std::string(name));
  BlockEntry* block = find_block(d.tables, name);
  // A block added after the BLOCK_RECORD table was written is in the list but has handle 0, and is
  // refused like an unknown name.
  if (block == nullptr || block->record_handle == 0) fatal_error_plain(d.output.failures, "Block not named before the tables : " + std::string(name), BLOCK_NOT_NAMED);
  if (block->defined) report_sequence(d, "Block defined twice : " + block->name);
  block->defined = true;
  s.block_record = block->record_handle;
  return s.block_record;
}

std::uint64_t end_block_definition(Drawing& d) {
  DrawingStructureState& s = d.structure;
  if (s.block_record == 0) report_sequence(d, "ENDBLK outside a block");
  if (s.sequence != OpenSequence::None) report_sequence(d, std::string("ENDBLK inside ") + sequence_text(s.sequence));
  // Hands back the record for the ENDBLK and clears it in one step, which is what closes the
  // block.
  return std::exchange(s.block_record, 0);
}

// The block needs a record but not yet a definition, so an INSERT may name a block whose BLOCK
// comes later in the section.
void check_block_named(Drawing& d, std::string_view name) {
  const BlockEntry* block = find_block(d.tables, name);
  if (block == nullptr || block->record_handle == 0) {
    fatal_error_plain(d.output.failures, "Block not named before the tables : " + std::string(name), BLOCK_NOT_NAMED);
  }
}

void write_entity_identity(Drawing& d, std::uint64_t handle, std::uint64_t owner) {
  write_later_handle<5>(d.output, handle);
  write_later_handle<330>(d.output, owner);
  write_subclass(d.output, "AcDbEntity");
}

void write_subclass_if_structured(Drawing& d, const char* name) {
  if (name != nullptr && d.release->structured) write_subclass(d.output, name);
}
