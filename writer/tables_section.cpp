/*
 * Writes the TABLES section from lists and viewport settings that are global to the program, with
 * every group passing through write_group. The put_ helpers turn a value into the pointer that
 * write_group takes, and write_list_table puts the common frame around the entries, leaving each
 * entry's body to a lambda. write_tables_section calls the table writers in a fixed order between
 * SECTION and ENDSEC; write_view_table is not among them and must be called separately. Entries
 * and settings have to be in place before the writer that reads them runs.
 */
#include "writer/tables_section.h"

#include <algorithm>
#include <new>

#include "frontend/fatal_report.h"
#include "writer/drawing_output.h"
#include "writer/table_records.h"

// There is one set of settings for the whole program, read afresh at each write_vport_table call,
// so a change made after that call does not reach the table already written.
ActiveViewportSettingsState ActiveViewportSettings;
std::vector<ViewEntry> view_list;

// A failed push_back leaves view_list unchanged before the failure is reported.
void add_view(const ViewEntry& view) {
  try {
    view_list.push_back(view);
  } catch (const std::bad_alloc&) {
    fatal_error_plain("Can't make view node", 6);
  }
}

namespace {

// write_group takes the value's storage; these give each kind of value a home for the call.
void put_string(std::uint8_t code, const char* text) { write_group(code, text); }
// Only the pointer is handed on, with no length, so the text ends at its first NUL.
void put_string(std::uint8_t code, const std::string& text) { write_group(code, text.c_str()); }
// Taking the value by copy gives even a literal such as 0.0 an address; that address is good only
// until the call returns.
void put_real(std::uint8_t code, double value) { write_group(code, &value); }
// The parameter type matters: a literal 1 is an int, and it becomes a 16-bit object here before
// its address is taken.
void put_integer(std::uint8_t code, std::int16_t value) { write_group(code, &value); }

// The frame around a list table. The count is the 16-bit group 70; a list of more than 32767
// entries is beyond what the table head can say and wraps.
template <typename Entry, typename WriteEntry>
void write_list_table(const char* table_name, std::vector<Entry>& list, WriteEntry write_entry) {
  // No frame is written for an empty list, so such a table is absent from the section altogether.
  if (list.empty()) return;
  put_string(0, "TABLE");
  put_string(2, table_name);
  // Fixed before the loop runs, so each write_entry call must produce the body of one record and
  // leave the list's size alone.
  put_integer(70, static_cast<std::int16_t>(list.size()));
  // The reference is not const so that the STYLE and LTYPE lambdas can change the entry in the
  // list itself.
  for (Entry& entry : list) {
    put_string(0, table_name);
    write_entry(entry);
  }
  put_string(0, "ENDTAB");
}

}  // namespace

void write_tables_section() {
  put_string(0, "SECTION");
  put_string(2, "TABLES");
  // The one table that doesn't depend on a list, so the section has at least this one in it.
  write_vport_table();
  write_style_table();
  write_linetype_table();
  write_layer_table();
  put_string(0, "ENDSEC");
}

void write_vport_table() {
  const ActiveViewportSettingsState& v = ActiveViewportSettings;
  put_string(0, "TABLE");
  put_string(2, "VPORT");
  put_integer(70, 1);
  put_string(0, "VPORT");
  put_string(2, "*ACTIVE");
  // This is the record's own 70, after its name; the 70 before the record counts the table's
  // entries, which here is one.
  put_integer(70, 1);
  // The viewport fills the whole screen: lower-left (0, 0), upper-right (1, 1).
  put_real(10, 0.0);
  put_real(20, 0.0);
  put_real(11, 1.0);
  put_real(21, 1.0);
  put_real(12, v.view_center_x);
  put_real(22, v.view_center_y);
  put_real(13, v.snap_base_x);
  put_real(23, v.snap_base_y);
  put_real(14, v.snap_spacing_x);
  put_real(24, v.snap_spacing_y);
  put_real(15, v.grid_spacing_x);
  put_real(25, v.grid_spacing_y);
  put_real(16, v.view_direction_x);
  put_real(26, v.view_direction_y);
  put_real(36, v.view_direction_z);
  put_real(17, v.view_target_x);
  put_real(27, v.view_target_y);
  put_real(37, v.view_target_z);
  put_real(40, v.view_height);
  put_real(41, v.aspect_ratio);
  put_real(42, v.lens_length);
  put_real(43, v.front_clip);
  put_real(44, v.back_clip);
  put_real(50, v.snap_rotation);
  put_real(51, v.view_twist);
  put_integer(71, v.view_mode);
  put_integer(72, v.circle_zoom);
  put_integer(73, v.fast_zoom);
  put_integer(74, v.ucs_icon);
  put_integer(75, v.snap_on);
  put_integer(76, v.grid_on);
  put_integer(77, v.snap_style);
  put_integer(78, v.snap_isopair);
  put_string(0, "ENDTAB");
}

void write_style_table() {
  write_list_table("STYLE", style_list, [](StyleEntry& style) {
    put_string(2, style.name);
    // The bit is set in the list's entry before 70 is written, so the entry and the drawing agree.
    // Flags of 0 become 64, and a second write leaves them at 64.
    style.flags |= ENTRY_REFERENCED;
    put_integer(70, style.flags);
    put_real(40, style.height);
    put_real(41, style.width_factor);
    put_real(50, style.oblique_angle);
    put_integer(71, style.generation_flags);
    put_real(42, style.last_height);
    put_string(3, style.font);
    put_string(4, style.big_font);
  });
}

void write_linetype_table() {
  write_list_table("LTYPE", linetype_list, [](LinetypeEntry& linetype) {
    put_string(2, linetype.name);
    linetype.flags |= ENTRY_REFERENCED;
    put_integer(70, linetype.flags);
    put_string(3, linetype.description);
    // Written as a character number, so 'A' gives 65; going through unsigned char keeps the result
    // within 0 to 255.
    put_integer(72, static_cast<unsigned char>(linetype.alignment));
    // add_linetype refuses a count above the pattern's size; an entry placed in the list by
    // other means is held to the pattern here, and 73 always equals the number of 49 groups.
    const std::size_t count = std::min<std::size_t>(linetype.count, MAX_DASH_ELEMENTS);
    // The limited count serves both 73 and the loop below. DOT, with count 2, gives 73 2, its
    // total length 0.25, then the elements 0.0 and -0.25.
    put_integer(73, static_cast<std::int16_t>(count));
    put_real(40, linetype.total_length);
    for (std::size_t i = 0; i < count; ++i) put_real(49, linetype.elements[i]);
  });
}

void write_layer_table() {
  // Layers are only read: no flag is added, and the color and linetype name go out without a check
  // that such a linetype is registered.
  write_list_table("LAYER", layer_list, [](const LayerEntry& layer) {
    put_string(2, layer.name);
    put_integer(70, layer.flags);
    put_integer(62, layer.color);
    put_string(6, layer.linetype);
  });
}

void write_view_table() {
  // Views are read as const too, so writing this table leaves view_list as it was and can be
  // repeated with the same result.
  write_list_table("VIEW", view_list, [](const ViewEntry& view) {
    put_string(2, view.name);
    put_integer(70, view.flags);
    put_real(40, view.height);
    put_real(10, view.center_x);
    put_real(20, view.center_y);
    put_real(41, view.width);
    put_real(11, view.direction_x);
    put_real(21, view.direction_y);
    put_real(31, view.direction_z);
  });
}
