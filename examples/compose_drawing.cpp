// compose_drawing: a tour of the drawing writer.
//
// This program composes a small but complete binary drawing, a bracket plate with a title block,
// and writes it to the file named on its command line:
//
//     compose_drawing plate.dxf                     (release 10, binary)
//     compose_drawing --release AC1032 plate.dxf    (the same drawing as an R2018 drawing)
//     compose_drawing --release AC1021 --ascii plate.dxf   (R2007, in ASCII)
//     ospreys plate.dxf plate.txt                   (a binary drawing read as ASCII)
//
// --r2000 is --release AC1015.
//
// A drawing is a sequence of sections, and the writer is used in the same order as the file is
// laid out:
//
//   1. open the output and write the binary sentinel;
//   2. the HEADER section, from the header variables;
//   3. the TABLES section, from the registered linetypes, layers and text styles;
//   4. the sections the program writes itself: here BLOCKS (the definitions that inserts refer
//      to) and ENTITIES (the drawing's contents);
//   5. the end of the drawing (end_drawing), and closing the output.
//
// The release is the header's $ACADVER: AC1006 (release 10, the default), or AC1015 (R2000),
// AC1018 (R2004), AC1021 (R2007), AC1024 (R2010), AC1027 (R2013) or AC1032 (R2018), which
// today's CAD programs read. The program is the same for all but for one setting; the later
// releases only need their blocks named before the tables, which this program does for every
// release. Its texts are UTF-8: "Ø" and "°" reach an R2000 or R2004 drawing in its code page,
// ANSI_1252, and the later ones as UTF-8. Whether the file is binary or ASCII is chosen when
// it is opened; nothing else changes.
//
// The writer keeps a drawing's settings in plain records that a program assigns before it
// writes; each entity takes what they hold at the moment it is written. This program composes
// the process's default drawing with the writer's free functions; a program composing several
// drawings at once makes a Drawing for each and calls the same operations of namespace writer
// with it first (writer::write_line(drawing, ...)). Every failure (the file cannot be created, a
// write fails) ends the program with a report, so no call here returns an error.

#include <cstdio>
#include <cstring>

#include "writer/drawing_writer.h"

namespace {

// --- Step 3: the tables -------------------------------------------------------------------
//
// Everything an entity names by its group 6 (linetype), 7 (text style) or 8 (layer) should be
// in the tables, so it is registered before the TABLES section is written. The lists keep the
// order of registration; the section always writes its tables as VPORT, STYLE, LTYPE, LAYER.
void register_tables() {
  // The writer carries seven predefined linetypes. A drawing holds only those it registers;
  // registering all of them lets a user of the drawing pick any later.
  for (const LinetypeDefinition& linetype : DEFAULT_LINETYPES) add_linetype(linetype);

  // A linetype of one's own: a solid line is a pattern with no elements at all.
  add_linetype({.flags = 0,
                .name = "CONTINUOUS",
                .description = "Solid line",
                .alignment = 'A',
                .count = 0,
                .total_length = 0.0,
                .elements = {}});

  // Layers: a name, flags (0: on and thawed), a color number, and the linetype by name.
  add_layer("0", 0, 7, "CONTINUOUS");
  add_layer("OUTLINE", 0, 7, "CONTINUOUS");
  add_layer("HIDDEN", 0, 1, "HIDDEN");
  add_layer("CENTERLINES", 0, 3, "CENTER");
  add_layer("NOTES", 0, 2, "DASHED");

  // Blocks by name: an R2000 drawing lists each block's record in its tables, before the
  // BLOCKS section defines it. A release-10 drawing does not need the list.
  add_block("TITLE");

  // A text style: a fixed height of 0.0 means "ask for a height with each text".
  add_style({.flags = 0,
             .name = "NOTES",
             .height = 0.0,
             .width_factor = 1.0,
             .oblique_angle = 0.0,
             .generation_flags = 0,
             .last_height = 0.25,
             .font = "romans",
             .big_font = ""});

  // A SHAPE entity draws a symbol from a compiled shape file; a style entry with flags 1 loads
  // that file. Such an entry has no name of its own.
  add_style({.flags = 1,
             .name = "",
             .height = 0.0,
             .width_factor = 1.0,
             .oblique_angle = 0.0,
             .generation_flags = 0,
             .last_height = 1.0,
             .font = "symbols",
             .big_font = ""});

  // The active viewport: where a viewer looks first. Show the plate, with the grid on.
  ActiveViewportSettings.view_center_x = 6.0;
  ActiveViewportSettings.view_center_y = 4.5;
  ActiveViewportSettings.view_height = 10.0;
  ActiveViewportSettings.aspect_ratio = 1.5;
  ActiveViewportSettings.grid_spacing_x = 0.5;
  ActiveViewportSettings.grid_spacing_y = 0.5;
  ActiveViewportSettings.grid_on = 1;
}

// Each entity is written with the current layer, color, linetype and thickness. Color 256 and
// linetype "BYLAYER" let the entity take both from its layer.
void use_layer(const char* layer) {
  EntityProperties.layer_name = layer;
  EntityProperties.color_number = 256;
  EntityProperties.linetype_name = "BYLAYER";
  EntityProperties.thickness = 0.0;
}

// --- Step 4a: the BLOCKS section ------------------------------------------------------------
//
// A block is a named group of entities that the drawing may insert any number of times. Its
// entities stand between BLOCK and ENDBLK. An attribute definition (ATTDEF) inside a block is a
// field: each insert of the block fills it in with an ATTRIB of the same tag.
void write_blocks_section() {
  begin_section();
  write_group(2, "BLOCKS");

  use_layer("0");
  // Flags 2: this block has attribute definitions. The base point is the block's origin, the
  // point that lands on an insert's insertion point.
  write_block("TITLE", 2, 0.0, 0.0, 0.0);
  write_line(0.0, 0.0, 4.0, 0.0);
  write_line(4.0, 0.0, 4.0, 1.0);
  write_line(4.0, 1.0, 0.0, 1.0);
  write_line(0.0, 1.0, 0.0, 0.0);

  // Attribute texts take their height, rotation, style and flags from AttributeDefaults.
  // reset_text_defaults gives both text records a starting point (rotation 45 degrees among
  // them), which this drawing changes where it wants something else.
  AttributeDefaults.height = 0.25;
  AttributeDefaults.rotation = 0.0;
  AttributeDefaults.attribute_flags = 0;  // visible, not constant, not verified
  AttributeDefaults.style_name = "NOTES";
  write_attdef(0.2, 0.4, 0.0, "UNTITLED", "Drawing title", "TITLE");

  // A text of the title block with characters beyond ASCII: the drawing's holes and chamfers.
  TextDefaults.height = 0.18;
  TextDefaults.rotation = 0.0;
  TextDefaults.style_name = "NOTES";
  write_text(0.2, 0.1, 0.0, "HOLES \u00D8 6, CHAMFER 45\u00B0");

  write_endblk();
  write_group(0, "ENDSEC");
}

// --- Step 4b: the ENTITIES section ----------------------------------------------------------
void write_entities_section() {
  begin_section();
  write_group(2, "ENTITIES");

  // The simple entities: nothing but coordinates, lengths and angles (in degrees).
  use_layer("OUTLINE");
  write_line(1.0, 1.0, 11.0, 1.0);
  write_circle(3.0, 4.0, 0.0, 0.75);
  write_arc(9.0, 4.0, 1.5, 0.0, 180.0);
  write_point(6.0, 4.0);
  write_trace(1.0, 7.0, 11.0, 7.0, 1.0, 7.1, 11.0, 7.1);  // a wide line: its four corners
  write_solid(5.5, 2.0, 6.5, 2.0, 5.5, 3.0, 6.5, 3.0);    // a filled quadrilateral

  // TEXT takes its height, rotation, style and the rest from TextDefaults.
  use_layer("NOTES");
  TextDefaults.height = 0.25;
  TextDefaults.rotation = 0.0;
  TextDefaults.style_name = "NOTES";
  write_text(1.0, 8.0, 0.0, "BRACKET PLATE, 6 MM STEEL");

  // A SHAPE: a symbol by name from the shape file, at a size, rotation, x scale and slant.
  write_shape("ARROW", 6.0, 6.0, 0.5, 90.0, 1.0, 0.0);

  // A polyline is its POLYLINE entity, then one VERTEX per point, then a SEQEND. Flags 1 close
  // it; a bulge of 1.0 turns the segment that starts at that vertex into a half circle.
  use_layer("HIDDEN");
  write_polyline(1, 0.0, 0.0);
  write_vertex(2.0, 2.0, 0.0, 0.0, 0.0);
  write_vertex(4.0, 2.0, 0.0, 0.0, 1.0);
  write_vertex(4.0, 3.0, 0.0, 0.0, 0.0);
  write_vertex(2.0, 3.0, 0.0, 0.0, 0.0);
  write_seqend();

  // An insert of the title block. With attributes following, an ATTRIB for each of the
  // block's attribute definitions comes after it, and a SEQEND ends them.
  use_layer("0");
  InsertRecord title;
  title.attributes_follow = 1;
  title.block_name = "TITLE";
  title.x = 8.0;
  title.y = 0.0;
  write_insert(title);
  write_attrib(8.2, 0.4, 0.0, "BRACKET PLATE", "TITLE");  // same place and tag as the ATTDEF
  write_seqend();

  write_group(0, "ENDSEC");
}

// The command line: [--release ACnnnn | --r2000] [--ascii] output_file.
struct Options {
  const char* release = "AC1006";
  DrawingEncoding encoding = DrawingEncoding::Binary;
  const char* output = nullptr;
};

bool parse_options(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--release") == 0 && i + 1 < argc) {
      options.release = argv[++i];
    } else if (std::strcmp(argv[i], "--r2000") == 0) {
      options.release = "AC1015";
    } else if (std::strcmp(argv[i], "--ascii") == 0) {
      options.encoding = DrawingEncoding::Ascii;
    } else if (options.output == nullptr && argv[i][0] != '-') {
      options.output = argv[i];
    } else {
      return false;
    }
  }
  return options.output != nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parse_options(argc, argv, options)) {
    std::fprintf(stderr, "usage: compose_drawing [--release ACnnnn] [--ascii] output_file\n");
    return 2;
  }

  // --- Step 1: the output. A second argument of 0 creates the file or empties it; the third
  // chooses binary or ASCII.
  open_output(options.output, 0, options.encoding);
  write_sentinel();

  // --- Step 2: the HEADER section. Every variable has a default; set those that matter by
  // field or by name. The header's current layer and style are what a user of the drawing
  // starts with; they do not change the layer or style of what this program writes.
  HeaderVariables.extmin = {0.0, 0.0};
  HeaderVariables.extmax = {12.0, 9.0};
  set_header_point("$LIMMAX", 12.0, 9.0);
  set_header_string("$TEXTSTYLE", "NOTES");
  // The release the drawing is composed in, read when the header is written.
  HeaderVariables.acadver = options.release;
  write_header_section();

  // --- Step 3.
  register_tables();
  write_tables_section();

  // --- Step 4.
  reset_text_defaults();
  write_blocks_section();
  write_entities_section();

  // --- Step 5: the end of the drawing (in the later releases also its OBJECTS section), then everything
  // written out and the file closed.
  end_drawing();
  close_output();
  return 0;
}
