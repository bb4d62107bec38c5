#include "writer/tables/table_records.h"

#include <new>
#include <string>

#include "reports/fatal_report.h"
#include "writer/records/drawing_internals.h"

using namespace writer;

std::vector<LayerEntry>& layer_list = default_drawing().tables.layers;
std::vector<LinetypeEntry>& linetype_list = default_drawing().tables.linetypes;
std::vector<StyleEntry>& style_list = default_drawing().tables.styles;

// In each row the total length is the sum of the magnitudes of the used elements.
const std::array<LinetypeDefinition, 7> DEFAULT_LINETYPES = {{
    {64, "DASHED", "__ __ __ __ __ __ __ __ __ __ __ __ __ __ __", 'A', 2, 0.75, {0.5, -0.25}},
    {64, "HIDDEN", "_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _", 'A', 2, 0.375,
     {0.25, -0.125}},
    {64, "CENTER", "____ _ ____ _ ____ _ ____ _ ____ _ ____ _ ____", 'A', 4, 2.0,
     {1.25, -0.25, 0.25, -0.25}},
    {64, "PHANTOM", "_____ _ _ _____ _ _ _____ _ _ _____ _ _ ____", 'A', 6, 2.5,
     {1.25, -0.25, 0.25, -0.25, 0.25, -0.25}},
    {64, "DOT", std::string(47, '.'), 'A', 2, 0.25, {0.0, -0.25}},
    {64, "DASHPOT", "__ . __ . __ . __ . __ . __ . __ . __ . __ . __", 'A', 4, 1.0,
     {0.5, -0.25, 0.0, -0.25}},
    {64, "BORDER", "__ __ . __ __ . __ __ . __ __ . __ __ . __ __", 'A', 6, 1.75,
     {0.5, -0.25, 0.5, -0.25, 0.0, -0.25}},
}};

// Each add builds the whole entry before it touches the list, so a failed allocation (of the
// entry's strings or of room in the list) leaves the list as it was; the report then ends the
// process.

void writer::add_layer(Drawing& d, std::string_view name, std::int16_t flags, std::int16_t color,
               std::string_view linetype) {
  try {
    d.tables.layers.push_back(LayerEntry{std::string(name), flags, color, std::string(linetype)});
  } catch (const std::bad_alloc&) {
    fatal_error_plain(d.output.failures, "Can't make layer node", NO_LAYER_NODE);
  }
}

void writer::add_linetype(Drawing& d, const LinetypeDefinition& definition) {
  if (definition.count > MAX_DASH_ELEMENTS) {
    fatal_error_plain(d.output.failures, "Too many dash elements in linetype : " + definition.name, TOO_MANY_DASHES);
  }
  try {
    d.tables.linetypes.push_back(LinetypeEntry{definition});
  } catch (const std::bad_alloc&) {
    fatal_error_plain(d.output.failures, "Can't make linetype node", NO_LINETYPE_NODE);
  }
}

void writer::add_style(Drawing& d, const StyleDefinition& definition) {
  try {
    d.tables.styles.push_back(StyleEntry{definition});
  } catch (const std::bad_alloc&) {
    fatal_error_plain(d.output.failures, "Can't make style node", NO_STYLE_NODE);
  }
}

void add_layer(std::string_view name, std::int16_t flags, std::int16_t color, std::string_view linetype) {
  add_layer(default_drawing(), name, flags, color, linetype);
}
void add_linetype(const LinetypeDefinition& definition) { add_linetype(default_drawing(), definition); }
void add_style(const StyleDefinition& definition) { add_style(default_drawing(), definition); }
