/* The tutorial drawing of examples/compose_drawing.cpp composed through the C interface, on a
 * drawing handle of its own: the test runs both and compares their files byte for byte. Any
 * call that does not give DXF_OK ends the program with status 1 and the report.
 *
 *     c_compose_drawing RELEASE binary|ascii OUT */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "dxfconvert/dxfdrawing.h"

/* Composes one drawing in the order its file needs: main opens the output and sets header
   variables, then writes the header, the registered tables, the blocks and the entities before
   ending and closing. The helpers share this one handle instead of passing it around, so main must
   create it before any of them runs. Nearly each call goes through CALL, so a later step runs only
   when the earlier ones gave DXF_OK. After the close, the handle is opened again to test refusals. */
static dxf_drawing* drawing;

/* Returns only for DXF_OK. A failing status may come without a report, so the message falls back
   to "-" and code 0. */
static void check(dxf_status status, const char* call) {
  const dxf_report* report;
  if (status == DXF_OK) return;
  report = dxf_drawing_report(drawing);
  fprintf(stderr, "%s: status %d, %s (%d)\n", call, (int)status, report != NULL ? report->message : "-",
          report != NULL ? report->code : 0);
  exit(1);
}

/* #call turns the expression into text, so the message shows the failing call with its arguments
   as written here. */
#define CALL(call) check(call, #call)

/* Color 256 means BYLAYER in DXF, so entities take both color and linetype from the layer. It
   holds until the next use_layer. */
static void use_layer(const char* layer) { CALL(dxf_drawing_entity_properties(drawing, layer, 256, "BYLAYER", 0.0)); }

static void register_tables(void) {
  dxf_linetype continuous = {0, "CONTINUOUS", "Solid line", 'A', 0, 0.0, {0.0}};
  dxf_style notes = {0, "NOTES", 0.0, 1.0, 0.0, 0, 0.25, "romans", ""};
  dxf_style shapes = {1, "", 0.0, 1.0, 0.0, 0, 1.0, "symbols", ""};
  dxf_viewport viewport;
  /* Only CONTINUOUS is defined by hand; the HIDDEN, CENTER and DASHED that the layers name are
     left to the predefined set. */
  CALL(dxf_drawing_add_predefined_linetypes(drawing));
  CALL(dxf_drawing_add_linetype(drawing, &continuous));
  CALL(dxf_drawing_add_layer(drawing, "0", 0, 7, "CONTINUOUS"));
  CALL(dxf_drawing_add_layer(drawing, "OUTLINE", 0, 7, "CONTINUOUS"));
  CALL(dxf_drawing_add_layer(drawing, "HIDDEN", 0, 1, "HIDDEN"));
  CALL(dxf_drawing_add_layer(drawing, "CENTERLINES", 0, 3, "CENTER"));
  CALL(dxf_drawing_add_layer(drawing, "NOTES", 0, 2, "DASHED"));
  CALL(dxf_drawing_add_block(drawing, "TITLE"));
  CALL(dxf_drawing_add_style(drawing, &notes));
  CALL(dxf_drawing_add_style(drawing, &shapes));
  /* Read, change, write back: fields not assigned below keep the values the drawing already holds. */
  CALL(dxf_drawing_get_viewport(drawing, &viewport));
  /* The middle of the 12 by 9 limits that main sets: 12 / 2 = 6 and 9 / 2 = 4.5. A height of 10 at
     aspect 1.5 shows a width of 15, so the whole sheet fits. */
  viewport.view_center_x = 6.0;
  viewport.view_center_y = 4.5;
  viewport.view_height = 10.0;
  viewport.aspect_ratio = 1.5;
  viewport.grid_spacing_x = 0.5;
  viewport.grid_spacing_y = 0.5;
  viewport.grid_on = 1;
  CALL(dxf_drawing_set_viewport(drawing, &viewport));
}

static void write_blocks(void) {
  dxf_attribute_defaults attributes;
  dxf_text_defaults text;
  CALL(dxf_drawing_begin_section(drawing, "BLOCKS"));
  use_layer("0");
  /* Block flag 2 says in DXF that the block holds attribute definitions, as the attdef below
     requires. */
  CALL(dxf_drawing_block(drawing, "TITLE", 2, 0.0, 0.0, 0.0));
  CALL(dxf_drawing_line(drawing, 0.0, 0.0, 4.0, 0.0));
  CALL(dxf_drawing_line(drawing, 4.0, 0.0, 4.0, 1.0));
  CALL(dxf_drawing_line(drawing, 4.0, 1.0, 0.0, 1.0));
  CALL(dxf_drawing_line(drawing, 0.0, 1.0, 0.0, 0.0));
  CALL(dxf_drawing_get_attribute_defaults(drawing, &attributes));
  attributes.height = 0.25;
  attributes.rotation = 0.0;
  attributes.attribute_flags = 0;
  attributes.style_name = "NOTES";
  CALL(dxf_drawing_set_attribute_defaults(drawing, &attributes));
  CALL(dxf_drawing_attdef(drawing, 0.2, 0.4, 0.0, "UNTITLED", "Drawing title", "TITLE"));
  CALL(dxf_drawing_get_text_defaults(drawing, &text));
  text.height = 0.18;
  text.rotation = 0.0;
  text.style_name = "NOTES";
  CALL(dxf_drawing_set_text_defaults(drawing, &text));
  /* The bytes are UTF-8 for the diameter and degree signs. A hex escape takes in every hex digit
     after it, so the space before the 6 also ends \x98. */
  CALL(dxf_drawing_text(drawing, 0.2, 0.1, 0.0, "HOLES \xC3\x98 6, CHAMFER 45\xC2\xB0"));
  CALL(dxf_drawing_endblk(drawing));
  CALL(dxf_drawing_end_section(drawing));
}

static void write_entities(void) {
  /* Corners as x, y pairs, the second edge running the same way as the first: (1, 7) to (11, 7),
     then (1, 7.1) to (11, 7.1). Listed around the outline instead, the strip would cross itself. */
  const double trace[8] = {1.0, 7.0, 11.0, 7.0, 1.0, 7.1, 11.0, 7.1};
  const double solid[8] = {5.5, 2.0, 6.5, 2.0, 5.5, 3.0, 6.5, 3.0};
  dxf_text_defaults text;
  dxf_insert title;
  CALL(dxf_drawing_begin_section(drawing, "ENTITIES"));
  use_layer("OUTLINE");
  CALL(dxf_drawing_line(drawing, 1.0, 1.0, 11.0, 1.0));
  CALL(dxf_drawing_circle(drawing, 3.0, 4.0, 0.0, 0.75));
  CALL(dxf_drawing_arc(drawing, 9.0, 4.0, 1.5, 0.0, 180.0));
  CALL(dxf_drawing_point(drawing, 6.0, 4.0));
  CALL(dxf_drawing_trace(drawing, trace));
  CALL(dxf_drawing_solid(drawing, solid));
  use_layer("NOTES");
  CALL(dxf_drawing_get_text_defaults(drawing, &text));
  text.height = 0.25;
  text.rotation = 0.0;
  text.style_name = "NOTES";
  CALL(dxf_drawing_set_text_defaults(drawing, &text));
  CALL(dxf_drawing_text(drawing, 1.0, 8.0, 0.0, "BRACKET PLATE, 6 MM STEEL"));
  CALL(dxf_drawing_shape(drawing, "ARROW", 6.0, 6.0, 0.5, 90.0, 1.0, 0.0));
  use_layer("HIDDEN");
  CALL(dxf_drawing_polyline(drawing, 1, 0.0, 0.0));
  CALL(dxf_drawing_vertex(drawing, 2.0, 2.0, 0.0, 0.0, 0.0));
  CALL(dxf_drawing_vertex(drawing, 4.0, 2.0, 0.0, 0.0, 1.0));
  CALL(dxf_drawing_vertex(drawing, 4.0, 3.0, 0.0, 0.0, 0.0));
  CALL(dxf_drawing_vertex(drawing, 2.0, 3.0, 0.0, 0.0, 0.0));
  CALL(dxf_drawing_seqend(drawing));
  use_layer("0");
  /* Clears the fields not set below, which would otherwise be indeterminate. The scales must then
     be set to 1, since zero would collapse the block to a point. */
  memset(&title, 0, sizeof title);
  title.attributes_follow = 1;
  title.block_name = "TITLE";
  title.x = 8.0;
  title.x_scale = title.y_scale = title.z_scale = 1.0;
  CALL(dxf_drawing_insert(drawing, &title));
  /* Repeats the attdef's tag and places the value at its offset from the insertion point: 8.0 +
     0.2 and 0.0 + 0.4. The seqend after it ends the attributes announced by attributes_follow. */
  CALL(dxf_drawing_attrib(drawing, 8.2, 0.4, 0.0, "BRACKET PLATE", "TITLE"));
  CALL(dxf_drawing_seqend(drawing));
  CALL(dxf_drawing_end_section(drawing));
}

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  drawing = dxf_drawing_new();
  if (drawing == NULL) return 2;
  /* Any second argument other than "ascii" selects binary. */
  CALL(dxf_drawing_open(drawing, argv[3], 0, strcmp(argv[2], "ascii") == 0 ? DXF_ASCII : DXF_BINARY));
  CALL(dxf_drawing_sentinel(drawing));
  CALL(dxf_drawing_header_point2(drawing, "$EXTMIN", 0.0, 0.0));
  CALL(dxf_drawing_header_point2(drawing, "$EXTMAX", 12.0, 9.0));
  CALL(dxf_drawing_header_point2(drawing, "$LIMMAX", 12.0, 9.0));
  CALL(dxf_drawing_header_string(drawing, "$TEXTSTYLE", "NOTES"));
  CALL(dxf_drawing_set_release(drawing, argv[1]));
  CALL(dxf_drawing_header_section(drawing));
  register_tables();
  CALL(dxf_drawing_tables_section(drawing));
  CALL(dxf_drawing_reset_text_defaults(drawing));
  write_blocks();
  write_entities();
  CALL(dxf_drawing_end(drawing));
  CALL(dxf_drawing_close(drawing));
  /* A failure is the handle's report: a group of another kind than its code's. */
  if (dxf_drawing_open(drawing, argv[3], 1, DXF_BINARY) != DXF_OK) return 1;
  /* Tested without CALL, which would exit on the expected failure. Code 70 holds an integer, so a
     real is refused. The null test comes before the code is read. */
  if (dxf_drawing_real(drawing, 70, 1.0) != DXF_FAILED || dxf_drawing_report(drawing) == NULL ||
      dxf_drawing_report(drawing)->code != 47) {
    fprintf(stderr, "a real of code 70 was not refused with report 47\n");
    return 1;
  }
  /* Unusable arguments give their own status, distinct from the DXF_FAILED above. */
  if (dxf_drawing_text(drawing, 0.0, 0.0, 0.0, NULL) != DXF_INVALID_ARGUMENT ||
      dxf_drawing_line(NULL, 0.0, 0.0, 1.0, 1.0) != DXF_INVALID_ARGUMENT) {
    fprintf(stderr, "a null string or handle was not refused\n");
    return 1;
  }
  dxf_drawing_free(drawing);
  return 0;
}
