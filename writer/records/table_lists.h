#pragma once
// The table records of one drawing: its layers, linetypes, text styles, views and block names,
// each list in the order added, and the settings of its active viewport.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The most pattern elements a linetype can hold.
inline constexpr std::size_t MAX_DASH_ELEMENTS = 16;

// One layer: groups 2 name, 70 flags, 62 color, 6 linetype.
struct LayerEntry {
  std::string name{};
  std::int16_t flags = 0;
  std::int16_t color = 0;
  std::string linetype{};
};

// A program's description of one linetype. The first `count` elements are the pattern: a
// positive element is a dash of that length, a negative one a gap of its magnitude, 0.0 a dot.
// `total_length` is written as given; nothing computes it from the elements.
struct LinetypeDefinition {
  std::int16_t flags = 0;                          // 70
  std::string name{};                              // 2
  std::string description{};                       // 3
  char alignment = 'A';                            // 72, written as its character code
  std::uint8_t count = 0;                          // 73, at most MAX_DASH_ELEMENTS
  double total_length = 0.0;                       // 40
  std::array<double, MAX_DASH_ELEMENTS> elements{};  // 49 each, the first `count` of them
};

// A registered linetype: a copy of its definition. The LTYPE table writer sets the
// ENTRY_REFERENCED bit in `flags` as it writes the entry, and the entry keeps it.
struct LinetypeEntry : LinetypeDefinition {};

// A program's description of one text style.
struct StyleDefinition {
  std::int16_t flags = 0;             // 70
  std::string name{};                 // 2
  double height = 0.0;                // 40, fixed text height (0.0: not fixed)
  double width_factor = 0.0;          // 41
  double oblique_angle = 0.0;         // 50
  std::int16_t generation_flags = 0;  // 71
  double last_height = 0.0;           // 42
  std::string font{};                 // 3, primary font file
  std::string big_font{};             // 4, big font file
};

// A registered style: a copy of its definition; its flags gain ENTRY_REFERENCED when the STYLE
// table writer writes it, as a linetype's do.
struct StyleEntry : StyleDefinition {};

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

// A block that the program will define, named before the TABLES section.
struct BlockEntry {
  std::string name;
  std::uint64_t record_handle = 0;  // given when the BLOCK_RECORD table is written
  bool defined = false;             // its BLOCK has been written in this drawing
};

// Every list a drawing's tables are written from; all empty in a new drawing.
struct TableLists {
  std::vector<LayerEntry> layers;
  std::vector<LinetypeEntry> linetypes;
  std::vector<StyleEntry> styles;
  std::vector<ViewEntry> views;
  std::vector<BlockEntry> blocks;
};
