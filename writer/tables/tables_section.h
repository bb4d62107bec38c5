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
// In an R2000 drawing each writer writes its table as writer/tables/r2000_tables.h describes, every
// table is written even when its list is empty, and write_tables_section writes all nine
// tables of R2000, BLOCK_RECORD with the blocks of writer/tables/block_list.h among them.

#include <cstdint>
#include <string>
#include <vector>

struct StyleDefinition;

// Set in the flags of every STYLE and LTYPE entry as it is written; the entry keeps it.
inline constexpr std::int16_t ENTRY_REFERENCED = 64;

// The settings of the "*ACTIVE" viewport, in the order they are written, with their groups. A
// program assigns ActiveViewportSettings before it writes the section; the writer never
// changes it. These are not header variables.
struct ActiveViewportSettingsState {
  double view_center_x = 0.0;       // 12
  double view_center_y = 0.0;       // 22
  double snap_base_x = 0.0;         // 13
  double snap_base_y = 0.0;         // 23
  double snap_spacing_x = 1.0;      // 14
  double snap_spacing_y = 1.0;      // 24
  double grid_spacing_x = 1.0;      // 15
  double grid_spacing_y = 1.0;      // 25
  double view_direction_x = 0.0;    // 16, view direction from the target
  double view_direction_y = 0.0;    // 26
  double view_direction_z = 1.0;    // 36
  double view_target_x = 0.0;       // 17
  double view_target_y = 0.0;       // 27
  double view_target_z = 0.0;       // 37
  double view_height = 0.0;         // 40
  double aspect_ratio = 0.0;        // 41
  double lens_length = 0.0;         // 42
  double front_clip = 0.0;          // 43, front clipping plane
  double back_clip = 0.0;           // 44, back clipping plane
  double snap_rotation = 0.0;       // 50
  double view_twist = 0.0;          // 51
  std::int16_t view_mode = 0;       // 71
  std::int16_t circle_zoom = 20000; // 72, circle zoom percent
  std::int16_t fast_zoom = 1;       // 73
  std::int16_t ucs_icon = 0;        // 74
  std::int16_t snap_on = 0;         // 75
  std::int16_t grid_on = 0;         // 76
  std::int16_t snap_style = 0;      // 77
  std::int16_t snap_isopair = 0;    // 78, snap isometric pair
};

// Holds the defaults above at program start.
extern ActiveViewportSettingsState ActiveViewportSettings;

// The groups of the "*ACTIVE" viewport from its corners (10/20, 11/21) to group 78, from
// ActiveViewportSettings: the same in both releases' VPORT records.
void write_active_viewport_settings();

// A STYLE record's groups after its head, 2 (the name) to 4 (the big font): the same in both
// releases.
void write_style_groups(const StyleDefinition& style);

// One named view of the VIEW table.
struct ViewEntry {
  std::int16_t flags = 0;        // 70, written unchanged
  std::string name{};           // 2
  double height = 0.0;           // 40
  double center_x = 0.0;         // 10
  double center_y = 0.0;         // 20
  double width = 0.0;            // 41
  double direction_x = 0.0;      // 11, view direction from the target
  double direction_y = 0.0;      // 21
  double direction_z = 0.0;      // 31
};

// The views for write_view_table, in the order added; empty at program start.
extern std::vector<ViewEntry> view_list;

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
