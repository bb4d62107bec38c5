// Composes a small drawing with the installed drawing writer: a header, the tables with one
// layer, one linetype and one style, and an ENTITIES section with a line, a circle, a text and
// a polyline.
// Usage: site_plan OUTPUT
#include "writer/drawing_writer.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;

  HeaderVariables.extmax = {40.0, 25.0};
  add_layer("WALLS", 0, 1, "CONTINUOUS");
  add_linetype(DEFAULT_LINETYPES[0]);
  add_style(StyleDefinition{.name = "STANDARD", .width_factor = 1.0, .last_height = 0.25, .font = "txt"});

  open_output(argv[1], 0);
  write_sentinel();
  write_header_section();
  write_tables_section();

  begin_section();
  write_group(2, "ENTITIES");
  EntityProperties.layer_name = "WALLS";
  EntityProperties.linetype_name = "CONTINUOUS";
  EntityProperties.color_number = 1;
  write_line(0.0, 0.0, 40.0, 0.0);
  write_circle(20.0, 12.5, 0.0, 3.25);
  reset_text_defaults();
  write_text(2.0, 22.0, 0.0, "SITE PLAN");
  write_polyline(1, 0.0, 0.0);
  write_vertex(0.0, 0.0, 0.0, 0.0, 0.0);
  write_vertex(40.0, 25.0, 0.0, 0.0, 0.5);
  write_seqend();
  write_group(0, "ENDSEC");
  write_group(0, "EOF");
  close_output();
  return 0;
}
