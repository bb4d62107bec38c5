#pragma once
// The TABLES section of a drawing of R2000 or later, which the public table writers of
// writer/tables/tables_section.h turn to once such a header has been written.
//
// Every table has its head (0 "TABLE", 2 its name, 5 its handle, 330 "0", 100
// "AcDbSymbolTable", 70 its entry count) and every entry its own (0 the table name, 5 its
// handle, or 105 in DIMSTYLE, 330 the table, 100 "AcDbSymbolTableRecord", 100 the table's
// record subclass) before the groups that the release-10 entry has; from R2007 on a block record
// also has its insertion units, explodability and scalability. Each table holds first the
// entries that R2000 requires of it, then the program's entries in the order added; a program
// entry named as a required one (in any case) takes that one's place, and a name a table holds
// already is not written again.

#include "writer/records/drawing_internals.h"

// VPORT, LTYPE, LAYER, STYLE, VIEW, UCS, APPID, DIMSTYLE and BLOCK_RECORD, in that order.
void write_r2000_tables_section(Drawing& drawing);

// VPORT with "*ACTIVE" from ActiveViewportSettings.
void write_r2000_vport_table(Drawing& drawing);
// LTYPE with "ByBlock", "ByLayer" and "Continuous"; every 49 is followed by 74 0 (a plain
// element).
void write_r2000_linetype_table(Drawing& drawing);
// LAYER with "0" (color 7, "Continuous"); every layer gets 370 -3 (the default lineweight) and
// 390 the plot style "Normal"; an empty linetype name is written as "Continuous".
void write_r2000_layer_table(Drawing& drawing);
// STYLE with "Standard" (font "txt").
void write_r2000_style_table(Drawing& drawing);
// VIEW with the views of view_list.
void write_r2000_view_table(Drawing& drawing);
// BLOCK_RECORD with "*Model_Space" and "*Paper_Space" (each naming its layout in 340) and one
// record for each block of block_list, whose handle the block's entities take as owner.
void write_r2000_block_record_table(Drawing& drawing);
