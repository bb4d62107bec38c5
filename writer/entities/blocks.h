#pragma once
// A block definition is the caller's sequence write_block, its entities, then write_endblk.
// A release-10 drawing tracks nothing of it. In a drawing of R2000 or later the block must have been named
// with add_block (writer/tables/block_list.h) before the tables, BLOCK and ENDBLK carry handles and the
// block's record as owner, the entities between them are owned by that record, and the order
// is held (reports 43 to 45 of writer/structure/drawing_structure.h).

#include <cstdint>
#include <string>
#include "writer/records/drawing.h"

// The full head with "BLOCK", 2 name, 70 flags, 10 x, 20 y, 30 z (the base point). Where the
// release is structured: 0 "BLOCK", 5, 330, 100 "AcDbEntity", 8 the layer, 100 "AcDbBlockBegin", 2 name,
// 70 flags, 10, 20, 30, 3 name, 1 "" (no external reference).
void write_block(const std::string& name, std::int16_t flags, double x, double y, double z);

// 0 "ENDBLK" alone, whatever EntityProperties holds. In a drawing of R2000 or later: 0 "ENDBLK", 5, 330,
// 100 "AcDbEntity", 8 the layer, 100 "AcDbBlockEnd".
void write_endblk();

// The *Model_Space and *Paper_Space blocks, empty, that every drawing of R2000 or later holds first in its
// BLOCKS section; written by the writer when the program's BLOCKS section opens.
void write_layout_blocks(Drawing& drawing);

// The same operations on a drawing of the program's own.
namespace writer {
void write_block(Drawing& drawing, const std::string& name, std::int16_t flags, double x, double y, double z);
void write_endblk(Drawing& drawing);
}  // namespace writer
