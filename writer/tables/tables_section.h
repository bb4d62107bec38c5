#pragma once
// The TABLES section: the VPORT table with the one active viewport "*ACTIVE", then the STYLE,
// LTYPE and LAYER tables from the lists of writer/tables/table_records.h. A VIEW table writer for the
// view list below is offered on its own.
//
// Every table has the frame 0 "TABLE", 2 its name, 70 its entry count, the entries (each opening
// with 0 and the table name), 0 "ENDTAB". A list table whose list is empty is not written at all.
// The writers read the lists as they are when called and do not consume them; everything goes
// out through write_group, so a failed write ends the process there.
//
// Each table is written once for every release, through the frame of writer/tables/table_frame.h,
// which asks the drawing's release row. Where the release is structured (R2000 to R2018) a
// table and its entries carry handles, owners and subclass markers, every table is written even
// when its list is empty, a table holds first the entries such a drawing requires of it (LTYPE
// "ByBlock", "ByLayer", "Continuous"; LAYER "0" with color 7; STYLE "Standard" with font
// "txt"), every 49 of a linetype is followed by 74 0 (a plain element), every layer gets 370 -3
// (the default lineweight) and 390 the plot style "Normal", an empty linetype name of a layer is
// written as "Continuous", "*ACTIVE" has 70 0, and write_tables_section writes VPORT, LTYPE,
// LAYER, STYLE, VIEW, UCS, APPID, DIMSTYLE and BLOCK_RECORD, the last with *Model_Space,
// *Paper_Space and the blocks of writer/tables/block_list.h (from R2007 on with their insertion
// units, explodability and scalability).

#include <cstdint>
#include <string>
#include <vector>

#include "writer/records/drawing.h"
#include "writer/records/table_lists.h"

// Set in the flags of every STYLE and LTYPE entry as it is written; the entry keeps it.
inline constexpr std::int16_t ENTRY_REFERENCED = 64;

// The default drawing's settings, which hold the defaults at program start.
extern ActiveViewportSettingsState& ActiveViewportSettings;

// The default drawing's views for write_view_table, in the order added; empty at program start.
extern std::vector<ViewEntry>& view_list;

// Appends a copy of `view`. No storage for it: fatal_error_plain "Can't make view node", 6.
void add_view(const ViewEntry& view);

// 0 "SECTION", 2 "TABLES", the VPORT, STYLE, LTYPE and LAYER tables in that order, 0 "ENDSEC".
void write_tables_section();

// The VPORT table with its one entry "*ACTIVE"; always written.
void write_vport_table();

// The list tables; each writes nothing when its list is empty.
void write_style_table();
void write_linetype_table();
void write_layer_table();
void write_view_table();

// The same operations on a drawing of the program's own.
namespace writer {
void add_view(Drawing& drawing, const ViewEntry& view);
void write_tables_section(Drawing& drawing);
void write_vport_table(Drawing& drawing);
void write_style_table(Drawing& drawing);
void write_linetype_table(Drawing& drawing);
void write_layer_table(Drawing& drawing);
void write_view_table(Drawing& drawing);
}  // namespace writer
