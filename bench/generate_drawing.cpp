// generate_drawing OUT MEGABYTES [SEED]: composes a realistic binary drawing of about MEGABYTES
// (10^6 bytes) with the project's drawing writer, for the benchmarks.
//
// The drawing looks like a site plan of a few kilometres: a HEADER, tables with tens of layers,
// the predefined linetypes and two text styles, a BLOCKS section, and an ENTITIES section that
// is mostly LINE, ARC, CIRCLE and POLYLINE with its VERTEX entities, with some TEXT and INSERT
// with ATTRIB. Coordinates look like 12345.678901; widths, bulges, elevations and point
// markers cover every magnitude from 1e-6 to 1e9, of both signs; a few strings are long.
// The same seed always gives the same drawing. `ospreys` turns it into its ASCII twin.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench/generator_arguments.h"
#include "bench/site_drawing.h"
#include "writer/drawing_writer.h"

namespace {

constexpr double PI = 3.14159265358979323846;

// How many entities go out between two looks at the file's size. The writer buffers, so the
// drawing ends within a buffer's worth of bytes past the requested size.
constexpr int ENTITIES_PER_SIZE_CHECK = 512;

const std::vector<std::string>& layer_names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out = {"0", "DEFPOINTS"};
    const char* disciplines[] = {"A-WALL", "A-DOOR", "A-GLAZ", "C-ROAD", "C-CURB", "C-TOPO",
                                 "E-LITE", "L-PLNT", "P-SANR", "S-GRID", "V-SITE", "G-ANNO"};
    for (const char* discipline : disciplines) {
      for (int i = 1; i <= 3; ++i) out.push_back(std::string(discipline) + "-" + std::to_string(i));
    }
    return out;
  }();
  return names;
}

void write_tables(Site& site) {
  add_linetype({.flags = 64, .name = "CONTINUOUS", .description = "Solid line"});
  for (const LinetypeDefinition& linetype : DEFAULT_LINETYPES) add_linetype(linetype);
  const auto& layers = layer_names();
  for (std::size_t i = 0; i < layers.size(); ++i) {
    const LinetypeDefinition& linetype = DEFAULT_LINETYPES[i % DEFAULT_LINETYPES.size()];
    add_layer(layers[i], 0, static_cast<std::int16_t>(1 + site.pick(255)),
              i % 4 == 0 ? linetype.name : "CONTINUOUS");
  }
  add_style({.name = "STANDARD", .width_factor = 1.0, .last_height = 2.5, .font = "txt"});
  add_style({.name = "ANNOTATION",
             .height = 1.8,
             .width_factor = 0.8,
             .last_height = 1.8,
             .font = "romans"});
  write_tables_section();
}

void write_blocks() {
  begin_section();
  write_group(2, "BLOCKS");
  EntityProperties.layer_name = "0";
  EntityProperties.color_number = 0;
  EntityProperties.linetype_name = "BYBLOCK";
  EntityProperties.thickness = 0.0;

  write_block("DOOR", 0, 0.0, 0.0, 0.0);
  write_line(0.0, 0.0, 0.9, 0.0);
  write_arc(0.0, 0.0, 0.9, 0.0, 90.0);
  write_endblk();

  write_block("TREE", 0, 0.0, 0.0, 0.0);
  write_circle(0.0, 0.0, 0.0, 2.5);
  write_circle(0.0, 0.0, 0.0, 0.3);
  write_endblk();

  write_block("SURVEY-POINT", 2, 0.0, 0.0, 0.0);
  write_point(0.0, 0.0);
  write_circle(0.0, 0.0, 0.0, 0.25);
  reset_text_defaults();
  AttributeDefaults.height = 0.5;
  AttributeDefaults.rotation = 0.0;
  write_attdef(0.4, 0.4, 0.0, "0.000", "Elevation", "ELEV");
  write_attdef(0.4, -0.4, 0.0, "", "Point number", "NUMBER");
  write_endblk();
  write_group(0, "ENDSEC");
}

void set_entity_properties(Site& site) {
  const auto& layers = layer_names();
  EntityProperties.layer_name =
      layers[static_cast<std::size_t>(site.pick(static_cast<int>(layers.size())))];
  EntityProperties.color_number =
      site.chance(0.8) ? 256 : static_cast<std::int16_t>(1 + site.pick(255));
  EntityProperties.linetype_name = site.chance(0.9) ? "BYLAYER" : DEFAULT_LINETYPES[0].name;
  EntityProperties.thickness = site.chance(0.9) ? 0.0 : site.any_magnitude();
}

void write_polyline_entity(Site& site) {
  const int vertices = 3 + site.pick(12);
  const bool wide = site.chance(0.2);
  write_polyline(site.chance(0.3) ? 1 : 0, wide ? site.any_magnitude() : 0.0, 0.0);
  double x = site.coordinate(SITE_ORIGIN_X);
  double y = site.coordinate(SITE_ORIGIN_Y);
  for (int i = 0; i < vertices; ++i) {
    const double bulge = site.chance(0.7) ? 0.0 : site.any_magnitude();
    write_vertex(x, y, wide ? site.uniform(0.0, 2.0) : 0.0, 0.0, bulge);
    x = Site::micrometres(x + site.uniform(-50.0, 50.0));
    y = Site::micrometres(y + site.uniform(-50.0, 50.0));
  }
  write_seqend();
}

std::string label(Site& site) {
  static const char* words[] = {"Plot",     "Drain",          "Manhole", "Kerb",
                                "Footpath", "Retaining wall", "Gate"};
  std::string text = words[site.pick(7)];
  text += ' ';
  text += std::to_string(1 + site.pick(9999));
  if (site.chance(0.02)) {
    // A long note, as survey remarks and title blocks have.
    while (text.size() < 300)
      text += " - existing services to be located by hand before excavation";
  }
  return text;
}

void write_text_entity(Site& site) {
  reset_text_defaults();
  TextDefaults.height = site.chance(0.5) ? 1.8 : 2.5;
  TextDefaults.rotation = site.chance(0.6) ? 0.0 : site.uniform(0.0, 360.0);
  TextDefaults.style_name = site.chance(0.5) ? "STANDARD" : "ANNOTATION";
  TextDefaults.justification = static_cast<std::int16_t>(site.pick(3));
  TextDefaults.alignment_x = site.coordinate(SITE_ORIGIN_X);
  TextDefaults.alignment_y = site.coordinate(SITE_ORIGIN_Y);
  TextDefaults.alignment_z = 0.0;
  write_text(site.coordinate(SITE_ORIGIN_X), site.coordinate(SITE_ORIGIN_Y), 0.0, label(site));
}

void write_insert_entity(Site& site) {
  InsertRecord insert;
  const int block = site.pick(3);
  insert.block_name = block == 0 ? "DOOR" : block == 1 ? "TREE" : "SURVEY-POINT";
  insert.x = site.coordinate(SITE_ORIGIN_X);
  insert.y = site.coordinate(SITE_ORIGIN_Y);
  insert.rotation = site.uniform(0.0, 360.0);
  if (block == 1) insert.x_scale = insert.y_scale = insert.z_scale = site.uniform(0.5, 3.0);
  insert.attributes_follow = block == 2 ? 1 : 0;
  write_insert(insert);
  if (block != 2) return;
  reset_text_defaults();
  AttributeDefaults.height = 0.5;
  AttributeDefaults.rotation = 0.0;
  char elevation[32];
  const double z = site.uniform(-20.0, 400.0);
  char* end =
      std::to_chars(elevation, elevation + sizeof elevation, z, std::chars_format::fixed, 3).ptr;
  write_attrib(insert.x + 0.4, insert.y + 0.4, 0.0,
               std::string(elevation, static_cast<std::size_t>(end - elevation)), "ELEV");
  write_attrib(insert.x + 0.4, insert.y - 0.4, 0.0, std::to_string(1 + site.pick(99999)), "NUMBER");
  write_seqend();
}

void write_one_entity(Site& site) {
  set_entity_properties(site);
  const double kind = site.uniform(0.0, 100.0);
  if (kind < 40.0) {
    const double x = site.coordinate(SITE_ORIGIN_X);
    const double y = site.coordinate(SITE_ORIGIN_Y);
    write_line(x, y, Site::micrometres(x + site.uniform(-100.0, 100.0)),
               Site::micrometres(y + site.uniform(-100.0, 100.0)));
  } else if (kind < 54.0) {
    const double start = site.uniform(0.0, 360.0);
    write_arc(site.coordinate(SITE_ORIGIN_X), site.coordinate(SITE_ORIGIN_Y),
              site.uniform(0.1, 250.0), start, std::fmod(start + site.uniform(1.0, 359.0), 360.0));
  } else if (kind < 66.0) {
    write_circle(site.coordinate(SITE_ORIGIN_X), site.coordinate(SITE_ORIGIN_Y), 0.0,
                 Site::micrometres(site.uniform(0.05, 40.0)));
  } else if (kind < 80.0) {
    write_polyline_entity(site);
  } else if (kind < 89.0) {
    write_text_entity(site);
  } else if (kind < 95.0) {
    write_insert_entity(site);
  } else if (kind < 98.0) {
    // A marker far from the site or very close to the origin: reals of every magnitude.
    write_point(site.any_magnitude(), site.any_magnitude());
  } else {
    const double x = site.coordinate(SITE_ORIGIN_X);
    const double y = site.coordinate(SITE_ORIGIN_Y);
    const double a = site.uniform(0.0, 2.0 * PI);
    const double r = site.uniform(0.5, 5.0);
    write_solid(x, y, x + r * std::cos(a), y + r * std::sin(a), x - r * std::sin(a),
                y + r * std::cos(a), x + r * std::cos(a) - r * std::sin(a),
                y + r * std::sin(a) + r * std::cos(a));
  }
}

}  // namespace

int main(int argc, char** argv) {
  GeneratorArguments arguments;
  if (!read_generator_arguments(argc, argv, "generate_drawing", arguments)) return 2;
  const char* name = arguments.output;
  Site site(arguments.seed);

  open_site_drawing(name);
  write_tables(site);
  write_blocks();

  begin_section();
  write_group(2, "ENTITIES");
  while (file_size(name) < arguments.target_bytes) {
    for (int i = 0; i < ENTITIES_PER_SIZE_CHECK; ++i) write_one_entity(site);
  }
  write_group(0, "ENDSEC");
  write_group(0, "EOF");
  close_output();
  return 0;
}
