/*
 * Sends the groups of a STYLE record and of the active viewport to a drawing's output, one call
 * per group, so the order of the calls is the order in the drawing. The caller writes what comes
 * before them: the 0 that opens the record and, for the viewport, its name and 70 as well. Both
 * functions only read the records and write the values as they stand, with no range checks.
 */
#include "writer/tables/record_groups.h"

#include "writer/output/group_values.h"

// The flags go out as the entry holds them, so a caller that wants ENTRY_REFERENCED in 70 must set
// it before the call, as write_style_table does.
void write_style_groups(DrawingOutput& out, const StyleDefinition& style) {
  write_string_group<2>(out, style.name);
  write_integer_group<70>(out, style.flags);
  write_real_group<40>(out, style.height);
  write_real_group<41>(out, style.width_factor);
  write_real_group<50>(out, style.oblique_angle);
  write_integer_group<71>(out, style.generation_flags);
  write_real_group<42>(out, style.last_height);
  write_string_group<3>(out, style.font);
  write_string_group<4>(out, style.big_font);
}

void write_active_viewport_settings(DrawingOutput& out, const ActiveViewportSettingsState& v) {
  // The viewport fills the whole screen: lower-left (0, 0), upper-right (1, 1).
  write_real_group<10>(out, 0.0);
  write_real_group<20>(out, 0.0);
  write_real_group<11>(out, 1.0);
  write_real_group<21>(out, 1.0);
  // A point's codes step by ten from x to y to z, as 16, 26, 36 for the view direction; center,
  // snap and grid lie in a plane and have no z.
  write_real_group<12>(out, v.view_center_x);
  write_real_group<22>(out, v.view_center_y);
  write_real_group<13>(out, v.snap_base_x);
  write_real_group<23>(out, v.snap_base_y);
  write_real_group<14>(out, v.snap_spacing_x);
  write_real_group<24>(out, v.snap_spacing_y);
  write_real_group<15>(out, v.grid_spacing_x);
  write_real_group<25>(out, v.grid_spacing_y);
  write_real_group<16>(out, v.view_direction_x);
  write_real_group<26>(out, v.view_direction_y);
  write_real_group<36>(out, v.view_direction_z);
  write_real_group<17>(out, v.view_target_x);
  write_real_group<27>(out, v.view_target_y);
  write_real_group<37>(out, v.view_target_z);
  write_real_group<40>(out, v.view_height);
  write_real_group<41>(out, v.aspect_ratio);
  write_real_group<42>(out, v.lens_length);
  write_real_group<43>(out, v.front_clip);
  write_real_group<44>(out, v.back_clip);
  write_real_group<50>(out, v.snap_rotation);
  write_real_group<51>(out, v.view_twist);
  write_integer_group<71>(out, v.view_mode);
  write_integer_group<72>(out, v.circle_zoom);
  write_integer_group<73>(out, v.fast_zoom);
  write_integer_group<74>(out, v.ucs_icon);
  write_integer_group<75>(out, v.snap_on);
  write_integer_group<76>(out, v.grid_on);
  write_integer_group<77>(out, v.snap_style);
  write_integer_group<78>(out, v.snap_isopair);
}
