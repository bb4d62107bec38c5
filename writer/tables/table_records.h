#pragma once
// The layers, linetypes and text styles that a composing program registers before it writes the
// TABLES section (writer/tables/tables_section.h writes them).
//
// Each list keeps its entries in the order they were added; an add copies the caller's data,
// so a definition may be changed or discarded afterwards. Entries are never removed by the
// library; an add costs amortised constant time however long the list already is.
//
// Names, descriptions and font names are std::string, of any length, and are written whole (up
// to a NUL inside one, which no encoding of a drawing carries).
// A linetype's pattern holds at most MAX_DASH_ELEMENTS elements: add_linetype refuses a
// definition whose count is larger (report 5), and the LTYPE writer never reads past the
// pattern even for an entry that reached the list some other way (it writes at most
// MAX_DASH_ELEMENTS elements, with a matching count).
//
// Every field of the records has a default, so a program may write a definition with designated
// initializers that name only the fields it sets.
//
// Failures end the process through fatal_error_plain:
//   1 "Can't make layer node"      no storage for a layer entry or its strings (add_layer)
//   2 "Can't make linetype node"   no storage for a linetype entry or its strings (add_linetype)
//   3 "Can't make style node"      no storage for a style entry or its strings (add_style)
//   5 "Too many dash elements in linetype : " and the name
//                                  a definition's count is above MAX_DASH_ELEMENTS (add_linetype)
// and, for the view list of writer/tables/tables_section.h,
//   6 "Can't make view node"       no storage for a view entry or its name (add_view)

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "writer/records/drawing.h"
#include "writer/records/table_lists.h"

// The registered entries, in the order added; empty at program start. The table writers read
// them as they are when called.
// The default drawing's lists.
extern std::vector<LayerEntry>& layer_list;
extern std::vector<LinetypeEntry>& linetype_list;
extern std::vector<StyleEntry>& style_list;

// The seven predefined linetypes: DASHED, HIDDEN, CENTER, PHANTOM, DOT, DASHPOT, BORDER, each
// with flags 64 and alignment 'A'. Nothing registers them by itself; a program that wants one in
// its drawing passes it to add_linetype.
extern const std::array<LinetypeDefinition, 7> DEFAULT_LINETYPES;

// Appends a layer. Names may be empty and may repeat; nothing is checked.
void add_layer(std::string_view name, std::int16_t flags, std::int16_t color, std::string_view linetype);

// Appends a copy of `definition`. A count above MAX_DASH_ELEMENTS is refused with report 5
// (nothing is added), since the pattern has no room for more elements.
void add_linetype(const LinetypeDefinition& definition);

// Appends a copy of `definition`.
void add_style(const StyleDefinition& definition);

// The same operations on a drawing of the program's own.
namespace writer {
void add_layer(Drawing& drawing, std::string_view name, std::int16_t flags, std::int16_t color,
               std::string_view linetype);
void add_linetype(Drawing& drawing, const LinetypeDefinition& definition);
void add_style(Drawing& drawing, const StyleDefinition& definition);
}  // namespace writer
