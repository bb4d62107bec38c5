#pragma once
// The structure of a drawing of R2000 or later as its writers hold it: the handles it has
// given, the section and the sequence open, and what has been written so far.

#include <cstddef>
#include <cstdint>

// The handles of the structure that every drawing of a later release holds, fixed so that a record can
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

// The width of $HANDSEED's digits in a drawing of a later release: written before the drawing's last handle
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
  std::uint64_t next_handle = FIRST_FREE_HANDLE;
  std::uint64_t last_handle = 0;          // the handle taken last
  DrawingSection section = DrawingSection::None;
  bool tables_written = false;            // the BLOCK_RECORD table is out
  bool blocks_written = false;            // the BLOCKS section has ended
  std::uint64_t block_record = 0;         // the record of the block being defined; 0 outside
  OpenSequence sequence = OpenSequence::None;
  std::uint64_t sequence_owner = 0;       // the POLYLINE or INSERT the sequence belongs to
  std::int16_t vertex_flags = 0;          // 70 of the open polyline's vertices (3D, mesh)
  const char* vertex_subclass = "AcDb2dVertex";  // their subclass
  std::int64_t handseed_at = -1;          // writing position of $HANDSEED's digits
};

// The next free handle, taken.
inline std::uint64_t take_handle(DrawingStructureState& s) {
  s.last_handle = s.next_handle++;
  return s.last_handle;
}
