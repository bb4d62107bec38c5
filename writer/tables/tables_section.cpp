#include "writer/tables/tables_section.h"

#include <algorithm>
#include <new>

#include "reports/fatal_report.h"
#include "writer/output/group_values.h"
#include "writer/records/drawing_internals.h"
#include "writer/tables/record_groups.h"
#include "writer/tables/r2000_tables.h"
#include "writer/tables/table_records.h"

using namespace writer;

ActiveViewportSettingsState& ActiveViewportSettings = default_drawing().viewport;

std::vector<ViewEntry>& view_list = default_drawing().tables.views;

void writer::add_view(Drawing& d, const ViewEntry& view) {
  try {
    d.tables.views.push_back(view);
  } catch (const std::bad_alloc&) {
    fatal_error_plain(d.output.failures, "Can't make view node", 6);
  }
}

void add_view(const ViewEntry& view) { add_view(default_drawing(), view); }

namespace {

// The frame around a list table. The count is the 16-bit group 70; a list of more than 32767
// entries is beyond what the table head can say and wraps.
template <typename Entry, typename WriteEntry>
void write_list_table(DrawingOutput& out, const std::string& table_name, std::vector<Entry>& list, WriteEntry write_entry) {
  if (list.empty()) return;
  write_string_group<0>(out, "TABLE");
  write_string_group<2>(out, table_name);
  write_integer_group<70>(out, static_cast<std::int16_t>(list.size()));
  for (Entry& entry : list) {
    write_string_group<0>(out, table_name);
    write_entry(entry);
  }
  write_string_group<0>(out, "ENDTAB");
}

}  // namespace

void writer::write_tables_section(Drawing& d) {
  DrawingOutput& out = d.output;
  if (d.structure.later_release) {
    write_r2000_tables_section(d);
    return;
  }
  write_string_group<0>(out, "SECTION");
  write_string_group<2>(out, "TABLES");
  write_vport_table(d);
  write_style_table(d);
  write_linetype_table(d);
  write_layer_table(d);
  write_string_group<0>(out, "ENDSEC");
}

void writer::write_vport_table(Drawing& d) {
  DrawingOutput& out = d.output;
  if (d.structure.later_release) {
    write_r2000_vport_table(d);
    return;
  }
  write_string_group<0>(out, "TABLE");
  write_string_group<2>(out, "VPORT");
  write_integer_group<70>(out, 1);
  write_string_group<0>(out, "VPORT");
  write_string_group<2>(out, "*ACTIVE");
  write_integer_group<70>(out, 1);
  write_active_viewport_settings(out, d.viewport);
  write_string_group<0>(out, "ENDTAB");
}

void writer::write_style_table(Drawing& d) {
  DrawingOutput& out = d.output;
  if (d.structure.later_release) {
    write_r2000_style_table(d);
    return;
  }
  write_list_table(out, "STYLE", d.tables.styles, [&](StyleEntry& style) {
    style.flags |= ENTRY_REFERENCED;
    write_style_groups(out, style);
  });
}

void writer::write_linetype_table(Drawing& d) {
  DrawingOutput& out = d.output;
  if (d.structure.later_release) {
    write_r2000_linetype_table(d);
    return;
  }
  write_list_table(out, "LTYPE", d.tables.linetypes, [&](LinetypeEntry& linetype) {
    write_string_group<2>(out, linetype.name);
    linetype.flags |= ENTRY_REFERENCED;
    write_integer_group<70>(out, linetype.flags);
    write_string_group<3>(out, linetype.description);
    write_integer_group<72>(out, static_cast<unsigned char>(linetype.alignment));
    // add_linetype refuses a count above the pattern's size; an entry placed in the list by
    // other means is held to the pattern here, and 73 always equals the number of 49 groups.
    const std::size_t count = std::min<std::size_t>(linetype.count, MAX_DASH_ELEMENTS);
    write_integer_group<73>(out, static_cast<std::int16_t>(count));
    write_real_group<40>(out, linetype.total_length);
    for (std::size_t i = 0; i < count; ++i) write_real_group<49>(out, linetype.elements[i]);
  });
}

void writer::write_layer_table(Drawing& d) {
  DrawingOutput& out = d.output;
  if (d.structure.later_release) {
    write_r2000_layer_table(d);
    return;
  }
  write_list_table(out, "LAYER", d.tables.layers, [&](const LayerEntry& layer) {
    write_string_group<2>(out, layer.name);
    write_integer_group<70>(out, layer.flags);
    write_integer_group<62>(out, layer.color);
    write_string_group<6>(out, layer.linetype);
  });
}

void writer::write_view_table(Drawing& d) {
  DrawingOutput& out = d.output;
  if (d.structure.later_release) {
    write_r2000_view_table(d);
    return;
  }
  write_list_table(out, "VIEW", d.tables.views, [&](const ViewEntry& view) {
    write_string_group<2>(out, view.name);
    write_integer_group<70>(out, view.flags);
    write_real_group<40>(out, view.height);
    write_real_group<10>(out, view.center_x);
    write_real_group<20>(out, view.center_y);
    write_real_group<41>(out, view.width);
    write_real_group<11>(out, view.direction_x);
    write_real_group<21>(out, view.direction_y);
    write_real_group<31>(out, view.direction_z);
  });
}
void write_tables_section() { write_tables_section(default_drawing()); }
void write_vport_table() { write_vport_table(default_drawing()); }
void write_style_table() { write_style_table(default_drawing()); }
void write_linetype_table() { write_linetype_table(default_drawing()); }
void write_layer_table() { write_layer_table(default_drawing()); }
void write_view_table() { write_view_table(default_drawing()); }
