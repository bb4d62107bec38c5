/* The drawing writer for C, on drawing handles: each handle is one drawing with everything it
 * needs (its output, header variables, table lists, entity properties, text defaults and
 * structure), so a program may compose as many as it likes, each on a thread of its own (one
 * handle is used by one thread at a time). Nothing is printed and nothing ends the process:
 * every call gives a status, and a failure's report is kept in the handle until its next call.
 * A failure closes the drawing with every byte before it written; a new drawing may be opened
 * on the handle afterwards. Strings are UTF-8 and NUL-terminated; a NULL string is refused.
 *
 * A drawing is composed in this order: dxf_drawing_open, the header variables and the table
 * records, dxf_drawing_sentinel, dxf_drawing_header_section, dxf_drawing_tables_section, the
 * program's sections (dxf_drawing_begin_section with its name, the entities, then
 * dxf_drawing_end_section), dxf_drawing_end and dxf_drawing_close. The release is the header's
 * $ACADVER when the header is written: "AC1006" (release 10, the default; any name that claims
 * no later release composes release 10), "AC1015" (R2000), "AC1018" (R2004), "AC1021" (R2007),
 * "AC1024" (R2010), "AC1027" (R2013) or "AC1032" (R2018). The later releases want their blocks
 * named with dxf_drawing_add_block before the tables. */
#ifndef DXFCONVERT_DXFDRAWING_H
#define DXFCONVERT_DXFDRAWING_H

#include <stddef.h>
#include <stdint.h>

#include "dxfconvert/dxfconvert.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct dxf_drawing dxf_drawing;

typedef enum dxf_encoding {
  DXF_BINARY = 0, /* the sentinel and binary groups */
  DXF_ASCII = 1   /* code and value lines, as the binary-to-ASCII conversion writes them */
} dxf_encoding;

dxf_drawing* dxf_drawing_new(void); /* NULL when there is no storage */
/* Writes out and closes a drawing still open (a failure then is dropped: close first to see
 * it), and frees the handle. */
void dxf_drawing_free(dxf_drawing* drawing);
/* The last call's failure, NULL when it did not fail. */
const dxf_report* dxf_drawing_report(const dxf_drawing* drawing);

/* The file: created or emptied (append 0), or an existing one continued at its end. */
dxf_status dxf_drawing_open(dxf_drawing* drawing, const char* name, int append, dxf_encoding encoding);
dxf_status dxf_drawing_close(dxf_drawing* drawing);

/* Header variables by name ("$ACADVER", "$EXTMAX", ...), each of its own kind; a point takes
 * two or three coordinates as the variable has. dxf_drawing_set_release sets $ACADVER. */
dxf_status dxf_drawing_set_release(dxf_drawing* drawing, const char* acadver);
dxf_status dxf_drawing_header_string(dxf_drawing* drawing, const char* name, const char* text);
dxf_status dxf_drawing_header_real(dxf_drawing* drawing, const char* name, double value);
dxf_status dxf_drawing_header_integer(dxf_drawing* drawing, const char* name, int16_t value);
dxf_status dxf_drawing_header_point2(dxf_drawing* drawing, const char* name, double x, double y);
dxf_status dxf_drawing_header_point3(dxf_drawing* drawing, const char* name, double x, double y, double z);

/* Table records, in the order added. */
#define DXF_MAX_DASH_ELEMENTS 16
typedef struct dxf_linetype {
  int16_t flags;
  const char* name;
  const char* description;
  char alignment; /* 'A' */
  uint8_t count;  /* pattern elements in use, at most DXF_MAX_DASH_ELEMENTS */
  double total_length;
  double elements[DXF_MAX_DASH_ELEMENTS];
} dxf_linetype;

typedef struct dxf_style {
  int16_t flags;
  const char* name;
  double height;
  double width_factor;
  double oblique_angle;
  int16_t generation_flags;
  double last_height;
  const char* font;
  const char* big_font;
} dxf_style;

typedef struct dxf_view {
  int16_t flags;
  const char* name;
  double height, center_x, center_y, width, direction_x, direction_y, direction_z;
} dxf_view;

/* The "*ACTIVE" viewport, field for field as the VPORT table writes it (groups 12 to 78). */
typedef struct dxf_viewport {
  double view_center_x, view_center_y, snap_base_x, snap_base_y, snap_spacing_x, snap_spacing_y;
  double grid_spacing_x, grid_spacing_y, view_direction_x, view_direction_y, view_direction_z;
  double view_target_x, view_target_y, view_target_z, view_height, aspect_ratio, lens_length;
  double front_clip, back_clip, snap_rotation, view_twist;
  int16_t view_mode, circle_zoom, fast_zoom, ucs_icon, snap_on, grid_on, snap_style, snap_isopair;
} dxf_viewport;

dxf_status dxf_drawing_add_layer(dxf_drawing* drawing, const char* name, int16_t flags, int16_t color,
                                 const char* linetype);
dxf_status dxf_drawing_add_linetype(dxf_drawing* drawing, const dxf_linetype* linetype);
/* The seven predefined linetypes: DASHED, HIDDEN, CENTER, PHANTOM, DOT, DASHPOT, BORDER. */
dxf_status dxf_drawing_add_predefined_linetypes(dxf_drawing* drawing);
dxf_status dxf_drawing_add_style(dxf_drawing* drawing, const dxf_style* style);
dxf_status dxf_drawing_add_view(dxf_drawing* drawing, const dxf_view* view);
dxf_status dxf_drawing_add_block(dxf_drawing* drawing, const char* name);
/* The viewport's settings as they are (the defaults in a new handle), and new ones. */
dxf_status dxf_drawing_get_viewport(const dxf_drawing* drawing, dxf_viewport* viewport);
dxf_status dxf_drawing_set_viewport(dxf_drawing* drawing, const dxf_viewport* viewport);

/* The layer, color, linetype and thickness of the entities written from here on. */
dxf_status dxf_drawing_entity_properties(dxf_drawing* drawing, const char* layer, int16_t color,
                                         const char* linetype, double thickness);

/* Everything of a TEXT but its place and string, and of an ATTDEF or ATTRIB but its place and
 * strings. A get gives the style name as a string that stays valid until the next call with
 * the handle. */
typedef struct dxf_text_defaults {
  double height;
  int16_t justification;
  double rotation, width_factor, oblique_angle;
  const char* style_name;
  int16_t generation_flags;
  double alignment_x, alignment_y, alignment_z;
} dxf_text_defaults;

typedef struct dxf_attribute_defaults {
  double height, rotation;
  int16_t attribute_flags, justification, field_length;
  double width_factor, oblique_angle;
  const char* style_name;
  int16_t generation_flags;
  double alignment_x, alignment_y, alignment_z;
} dxf_attribute_defaults;

/* Height 1.0, rotation 45.0, width factor 1.0, alignment point (2, 3, 4), attribute flags 8. */
dxf_status dxf_drawing_reset_text_defaults(dxf_drawing* drawing);
dxf_status dxf_drawing_get_text_defaults(const dxf_drawing* drawing, dxf_text_defaults* defaults);
dxf_status dxf_drawing_set_text_defaults(dxf_drawing* drawing, const dxf_text_defaults* defaults);
dxf_status dxf_drawing_get_attribute_defaults(const dxf_drawing* drawing, dxf_attribute_defaults* defaults);
dxf_status dxf_drawing_set_attribute_defaults(dxf_drawing* drawing, const dxf_attribute_defaults* defaults);

/* The sections. */
dxf_status dxf_drawing_sentinel(dxf_drawing* drawing);
dxf_status dxf_drawing_header_section(dxf_drawing* drawing);
dxf_status dxf_drawing_tables_section(dxf_drawing* drawing);
dxf_status dxf_drawing_begin_section(dxf_drawing* drawing, const char* name); /* 0 SECTION, 2 name */
dxf_status dxf_drawing_end_section(dxf_drawing* drawing);                     /* 0 ENDSEC */
dxf_status dxf_drawing_end(dxf_drawing* drawing); /* OBJECTS in the later releases, and 0 EOF */

/* The entities, each with the current entity properties. */
dxf_status dxf_drawing_line(dxf_drawing* drawing, double x1, double y1, double x2, double y2);
dxf_status dxf_drawing_circle(dxf_drawing* drawing, double x, double y, double z, double radius);
dxf_status dxf_drawing_arc(dxf_drawing* drawing, double x, double y, double radius, double start_angle,
                           double end_angle);
dxf_status dxf_drawing_point(dxf_drawing* drawing, double x, double y);
dxf_status dxf_drawing_trace(dxf_drawing* drawing, const double corners[8]); /* x1, y1, ... x4, y4 */
dxf_status dxf_drawing_solid(dxf_drawing* drawing, const double corners[8]);
dxf_status dxf_drawing_text(dxf_drawing* drawing, double x, double y, double z, const char* text);
dxf_status dxf_drawing_attdef(dxf_drawing* drawing, double x, double y, double z, const char* default_value,
                              const char* prompt, const char* tag);
dxf_status dxf_drawing_attrib(dxf_drawing* drawing, double x, double y, double z, const char* value, const char* tag);
dxf_status dxf_drawing_shape(dxf_drawing* drawing, const char* name, double x, double y, double size, double rotation,
                             double x_scale, double oblique_angle);
dxf_status dxf_drawing_polyline(dxf_drawing* drawing, int16_t flags, double start_width, double end_width);
dxf_status dxf_drawing_vertex(dxf_drawing* drawing, double x, double y, double start_width, double end_width,
                              double bulge);
dxf_status dxf_drawing_seqend(dxf_drawing* drawing);

typedef struct dxf_insert {
  int16_t attributes_follow;
  const char* block_name;
  double x, y, z;
  double x_scale, y_scale, z_scale; /* 0.0 is taken as given: set 1.0 for no scaling */
  double rotation;
  int16_t column_count, row_count;
  double column_spacing, row_spacing;
} dxf_insert;

dxf_status dxf_drawing_insert(dxf_drawing* drawing, const dxf_insert* insert);
dxf_status dxf_drawing_block(dxf_drawing* drawing, const char* name, int16_t flags, double x, double y, double z);
dxf_status dxf_drawing_endblk(dxf_drawing* drawing);

/* Groups of the program's own, each value of its code's kind in the drawing's release (a
 * release-10 drawing's codes end at 255): a wrong kind is a failure with report 47. */
dxf_status dxf_drawing_string(dxf_drawing* drawing, uint16_t code, const char* text);
dxf_status dxf_drawing_real(dxf_drawing* drawing, uint16_t code, double value);
dxf_status dxf_drawing_int16(dxf_drawing* drawing, uint16_t code, int16_t value);
dxf_status dxf_drawing_int32(dxf_drawing* drawing, uint16_t code, int32_t value);
dxf_status dxf_drawing_int64(dxf_drawing* drawing, uint16_t code, int64_t value);
dxf_status dxf_drawing_bool(dxf_drawing* drawing, uint16_t code, int value);
dxf_status dxf_drawing_bytes(dxf_drawing* drawing, uint16_t code, const void* bytes, size_t size);

#ifdef __cplusplus
}
#endif

#endif
