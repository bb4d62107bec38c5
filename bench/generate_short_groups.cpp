// generate_short_groups OUT MEGABYTES [SEED]: composes a binary drawing of about MEGABYTES (10^6
// bytes) whose groups are as short as drawings get, for the benchmarks.
//
// The drawing is a survey of many short LINE and POINT entities: after a small HEADER and a
// table of a few short-named layers, nearly every group is a one-byte code and a real (nine
// bytes) or a short string, about 8 bytes a group. Coordinates have six decimals, as a drawing
// typed in micrometres holds them (12345.678901). So the work per group is as small as it can
// be, and what every group costs apart from its value shows. The same seed always gives the
// same drawing. `ospreys` turns it into its ASCII twin.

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

// How many entities go out between two looks at the file's size. The writer buffers, so the
// drawing ends within a buffer's worth of bytes past the requested size.
constexpr int ENTITIES_PER_SIZE_CHECK = 4096;

// The layers, named as short as survey drawings name them.
const std::vector<std::string> LAYERS = {"0", "KERB", "ROAD", "WALL", "TREE", "PIT"};

// A run of short lines, each starting where the last ended (a kerb or a wall surveyed point by
// point), or now and then a surveyed point on its own.
void write_survey_run(Site& site) {
  EntityProperties.layer_name = LAYERS[static_cast<std::size_t>(site.pick(static_cast<int>(LAYERS.size())))];
  if (site.chance(0.25)) {
    write_point(site.coordinate(SITE_ORIGIN_X), site.coordinate(SITE_ORIGIN_Y));
    return;
  }
  double x = site.coordinate(SITE_ORIGIN_X);
  double y = site.coordinate(SITE_ORIGIN_Y);
  const int lines = 1 + site.pick(8);
  for (int i = 0; i < lines; ++i) {
    const double next_x = Site::micrometres(x + site.uniform(-20.0, 20.0));
    const double next_y = Site::micrometres(y + site.uniform(-20.0, 20.0));
    write_line(x, y, next_x, next_y);
    x = next_x;
    y = next_y;
  }
}

}  // namespace

int main(int argc, char** argv) {
  GeneratorArguments arguments;
  if (!read_generator_arguments(argc, argv, "generate_short_groups", arguments)) return 2;
  const char* name = arguments.output;
  Site site(arguments.seed);

  open_site_drawing(name);
  add_linetype({.flags = 64, .name = "CONTINUOUS", .description = "Solid line"});
  for (const std::string& layer : LAYERS) add_layer(layer, 0, 7, "CONTINUOUS");
  write_tables_section();

  begin_section();
  write_group(2, "ENTITIES");
  EntityProperties.color_number = 256;
  EntityProperties.linetype_name = "BYLAYER";
  EntityProperties.thickness = 0.0;
  while (file_size(name) < arguments.target_bytes) {
    for (int i = 0; i < ENTITIES_PER_SIZE_CHECK; ++i) write_survey_run(site);
  }
  write_group(0, "ENDSEC");
  write_group(0, "EOF");
  close_output();
  return 0;
}
