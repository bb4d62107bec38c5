#include "writer/tables/tables_section.h"

#include <algorithm>
#include <new>

#include "reports/fatal_report.h"
#include "writer/structure/drawing_structure.h"
#include "writer/output/writer_failures.h"
#include "writer/output/group_values.h"
#include "writer/tables/r2000_tables.h"
#include "writer/tables/table_records.h"

ActiveViewportSettingsState ActiveViewportSettings;

void write_style_groups(const StyleDefinition& style) {
  write_string_group<2>(style.name);
  write_integer_group<70>(style.flags);
  write_real_group<40>(style.height);
  write_real_group<41>(style.width_factor);
  write_real_group<50>(style.oblique_angle);
  write_integer_group<71>(style.generation_flags);
  write_real_group<42>(style.last_height);
  write_string_group<3>(style.font);
  write_string_group<4>(style.big_font);
}

void write_active_viewport_settings() {
  const ActiveViewportSettingsState& v = ActiveViewportSettings;
  // The viewport fills the whole screen: lower-left (0, 0), upper-right (1, 1).
  write_real_group<10>(0.0);
  write_real_group<20>(0.0);
  write_real_group<11>(1.0);
  write_real_group<21>(1.0);
  write_real_group<12>(v.view_center_x);
  write_real_group<22>(v.view_center_y);
  write_real_group<13>(v.snap_base_x);
  write_real_group<23>(v.snap_base_y);
  write_real_group<14>(v.snap_spacing_x);
  write_real_group<24>(v.snap_spacing_y);
  write_real_group<15>(v.grid_spacing_x);
  write_real_group<25>(v.grid_spacing_y);
  write_real_group<16>(v.view_direction_x);
  write_real_group<26>(v.view_direction_y);
  write_real_group<36>(v.view_direction_z);
  write_real_group<17>(v.view_target_x);
  write_real_group<27>(v.view_target_y);
  write_real_group<37>(v.view_target_z);
  write_real_group<40>(v.view_height);
  write_real_group<41>(v.aspect_ratio);
  write_real_group<42>(v.lens_length);
  write_real_group<43>(v.front_clip);
  write_real_group<44>(v.back_clip);
  write_real_group<50>(v.snap_rotation);
  write_real_group<51>(v.view_twist);
  write_integer_group<71>(v.view_mode);
  write_integer_group<72>(v.circle_zoom);
  write_integer_group<73>(v.fast_zoom);
  write_integer_group<74>(v.ucs_icon);
  write_integer_group<75>(v.snap_on);
  write_integer_group<76>(v.grid_on);
  write_integer_group<77>(v.snap_style);
  write_integer_group<78>(v.snap_isopair);
}
std::vector<ViewEntry> view_list;

void add_view(const ViewEntry& view) {
  try {
    view_list.push_back(view);
  } catch (const std::bad_alloc&) {
    fatal_error_plain(writer_failures(), "Can't make view node", 6);
  }
}

namespace {

// The frame around a list table. The count is the 16-bit group 70; a list of more than 32767
// entries is beyond what the table head can say and wraps.
template <typename Entry, typename WriteEntry>
void write_list_table(const std::string& table_name, std::vector<Entry>& list, WriteEntry write_entry) {
  if (list.empty()) return;
  write_string_group<0>("TABLE");
  write_string_group<2>(table_name);
  write_integer_group<70>(static_cast<std::int16_t>(list.size()));
  for (Entry& entry : list) {
    write_string_group<0>(table_name);
    write_entry(entry);
  }
  write_string_group<0>("ENDTAB");
}

}  // namespace

void write_tables_section() {
  if (DrawingStructure.r2000) {
    write_r2000_tables_section();
    return;
  }
  write_string_group<0>("SECTION");
  write_string_group<2>("TABLES");
  write_vport_table();
  write_style_table();
  write_linetype_table();
  write_layer_table();
  write_string_group<0>("ENDSEC");
}

void write_vport_table() {
  if (DrawingStructure.r2000) {
    write_r2000_vport_table();
    return;
  }
  write_string_group<0>("TABLE");
  write_string_group<2>("VPORT");
  write_integer_group<70>(1);
  write_string_group<0>("VPORT");
  write_string_group<2>("*ACTIVE");
  write_integer_group<70>(1);
  write_active_viewport_settings();
  write_string_group<0>("ENDTAB");
}

void write_style_table() {
  if (DrawingStructure.r2000) {
    write_r2000_style_table();
    return;
  }
  write_list_table("STYLE", style_list, [](StyleEntry& style) {
    style.flags |= ENTRY_REFERENCED;
    write_style_groups(style);
  });
}

void write_linetype_table() {
  if (DrawingStructure.r2000) {
    write_r2000_linetype_table();
    return;
  }
  write_list_table("LTYPE", linetype_list, [](LinetypeEntry& linetype) {
    write_string_group<2>(linetype.name);
    linetype.flags |= ENTRY_REFERENCED;
    write_integer_group<70>(linetype.flags);
    write_string_group<3>(linetype.description);
    write_integer_group<72>(static_cast<unsigned char>(linetype.alignment));
    // add_linetype refuses a count above the pattern's size; an entry placed in the list by
    // other means is held to the pattern here, and 73 always equals the number of 49 groups.
    const std::size_t count = std::min<std::size_t>(linetype.count, MAX_DASH_ELEMENTS);
    write_integer_group<73>(static_cast<std::int16_t>(count));
    write_real_group<40>(linetype.total_length);
    for (std::size_t i = 0; i < count; ++i) write_real_group<49>(linetype.elements[i]);
  });
}

void write_layer_table() {
  if (DrawingStructure.r2000) {
    write_r2000_layer_table();
    return;
  }
  write_list_table("LAYER", layer_list, [](const LayerEntry& layer) {
    write_string_group<2>(layer.name);
    write_integer_group<70>(layer.flags);
    write_integer_group<62>(layer.color);
    write_string_group<6>(layer.linetype);
  });
}

void write_view_table() {
  if (DrawingStructure.r2000) {
    write_r2000_view_table();
    return;
  }
  write_list_table("VIEW", view_list, [](const ViewEntry& view) {
    write_string_group<2>(view.name);
    write_integer_group<70>(view.flags);
    write_real_group<40>(view.height);
    write_real_group<10>(view.center_x);
    write_real_group<20>(view.center_y);
    write_real_group<41>(view.width);
    write_real_group<11>(view.direction_x);
    write_real_group<21>(view.direction_y);
    write_real_group<31>(view.direction_z);
  });
}
