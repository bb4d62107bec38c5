#pragma once
// What an R2000 drawing adds to the groups of release 10: every table, record, entity and
// object has a handle and an owner, blocks have records in the tables, and the sections come
// in a fixed order. The writers consult one record for it, DrawingStructure, which is inert in
// a release-10 drawing: nothing in it is looked at until an R2000 header has been written.
//
// The structure of an R2000 drawing, as the writer holds a program to it:
//   HEADER (write_header_section), CLASSES (written with the header), TABLES
//   (write_tables_section), BLOCKS (the program's: begin_section and 2 "BLOCKS"; the writer
//   puts the model and paper space blocks first), ENTITIES (the program's), and end_drawing,
//   which writes OBJECTS and the group 0 "EOF".
// Misuse ends the process with a plain report:
//   43 "Block not named before the tables : " and the name
//                          write_block or write_insert of a block that add_block did not name
//   44 "<TYPE> outside a block and the ENTITIES section"
//                          an entity, or BLOCK outside the BLOCKS section
//   45 a sequence out of order: a VERTEX outside a polyline, an entity among a polyline's
//      vertices or an insert's attributes, a SEQEND with nothing to end, a BLOCK inside a
//      block, an ENDBLK outside one, a block defined twice or named and never defined, a
//      section or the drawing ending inside a block or a sequence
//   46 sections out of order: BLOCKS before TABLES, ENTITIES before BLOCKS, a section opened
//      inside another, an OBJECTS section or a 0 "EOF" written by the program
// Each report names what was met and what was expected.

#include <cstddef>
#include <cstdint>
#include <string_view>

// The handles of the structure that every R2000 drawing holds, fixed so that a record can
// name an object written later (a block record its layout, a layer the plot style).
enum StructureHandle : std::uint64_t {
  VPORT_TABLE_HANDLE = 0x1,
  LTYPE_TABLE_HANDLE = 0x2,
  LAYER_TABLE_HANDLE = 0x3,
  STYLE_TABLE_HANDLE = 0x4,
  VIEW_TABLE_HANDLE = 0x5,
  UCS_TABLE_HANDLE = 0x6,
  APPID_TABLE_HANDLE = 0x7,
  DIMSTYLE_TABLE_HANDLE = 0x8,
  BLOCK_RECORD_TABLE_HANDLE = 0x9,
  ROOT_DICTIONARY_HANDLE = 0xA,
  GROUP_DICTIONARY_HANDLE = 0xB,
  LAYOUT_DICTIONARY_HANDLE = 0xC,
  MLINESTYLE_DICTIONARY_HANDLE = 0xD,
  PLOTSETTINGS_DICTIONARY_HANDLE = 0xE,
  PLOTSTYLE_DICTIONARY_HANDLE = 0xF,
  NORMAL_PLOTSTYLE_HANDLE = 0x10,
  STANDARD_MLINESTYLE_HANDLE = 0x11,
  MODEL_LAYOUT_HANDLE = 0x12,
  PAPER_LAYOUT_HANDLE = 0x13,
  MODEL_SPACE_RECORD_HANDLE = 0x14,
  PAPER_SPACE_RECORD_HANDLE = 0x15,
  MODEL_SPACE_BLOCK_HANDLE = 0x16,
  MODEL_SPACE_ENDBLK_HANDLE = 0x17,
  PAPER_SPACE_BLOCK_HANDLE = 0x18,
  PAPER_SPACE_ENDBLK_HANDLE = 0x19,
  FIRST_FREE_HANDLE = 0x1A,  // table entries, block records and entities from here on
};

// The width of $HANDSEED's digits in an R2000 drawing: written before the drawing's last handle
// is known and filled in by end_drawing, with room for any 64-bit handle.
inline constexpr std::size_t HANDSEED_DIGITS = 16;

enum class DrawingSection : std::uint8_t {
  None = 0,      // between sections
  Unnamed = 1,   // after 0 "SECTION", before the 2 naming it
  Blocks = 2,
  Entities = 3,
  Other = 4,     // every other section
};

enum class OpenSequence : std::uint8_t {
  None = 0,
  Vertices = 1,    // after a POLYLINE, until its SEQEND
  Attributes = 2,  // after an INSERT whose attributes follow, until its SEQEND
};

struct DrawingStructureState {
  bool r2000 = false;                     // the header written was an R2000 one
  std::uint64_t next_handle = FIRST_FREE_HANDLE;
  std::uint64_t last_handle = 0;          // the handle taken last
  DrawingSection section = DrawingSection::None;
  bool tables_written = false;            // the BLOCK_RECORD table is out
  bool blocks_written = false;            // the BLOCKS section has ended
  bool ending = false;                    // end_drawing is writing the last groups
  std::uint64_t block_record = 0;         // the record of the block being defined; 0 outside
  OpenSequence sequence = OpenSequence::None;
  std::uint64_t sequence_owner = 0;       // the POLYLINE or INSERT the sequence belongs to
  std::int16_t vertex_flags = 0;          // 70 of the open polyline's vertices (3D, mesh)
  const char* vertex_subclass = "AcDb2dVertex";  // their subclass
  std::int64_t handseed_at = -1;          // writing position of $HANDSEED's digits
};

extern DrawingStructureState DrawingStructure;

// A new drawing: release 10, nothing written. open_output calls it; the block list keeps its
// names but none counts as defined.
void reset_drawing_structure();

// The next free handle, taken.
std::uint64_t take_handle();

// Called by write_group around a String group of an R2000 drawing: the check before it is
// written (a report of section order), and what follows once it is (the model and paper space
// blocks after 2 "BLOCKS").
void check_section_group(std::uint8_t code, std::string_view text);
void follow_section_group(std::uint8_t code, std::string_view text);

// The owner of an entity of `type` about to be written (reports 44, 45 when it has none).
std::uint64_t entity_owner(std::string_view type);

// A POLYLINE or an INSERT with attributes has been written (its handle was the last taken):
// its VERTEX or ATTRIB entities follow, then a SEQEND.
// Nothing in a release-10 drawing.
void open_sequence(OpenSequence sequence, std::int16_t vertex_flags, const char* vertex_subclass = nullptr);

// SEQEND: the owner of the sequence it ends (report 45 when none is open).
std::uint64_t close_sequence();

// BLOCK and ENDBLK: the record of the block (reports 43, 44, 45).
std::uint64_t begin_block_definition(std::string_view name);
std::uint64_t end_block_definition();

// The record of a named block for an INSERT (report 43).
void check_block_named(std::string_view name);

// 100 and `name` in an R2000 drawing; nothing in release 10.
void write_subclass_in_r2000(std::string_view name);
