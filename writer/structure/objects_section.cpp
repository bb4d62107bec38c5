/*
 * Writes the fixed set of objects that closes a later drawing: a root dictionary, the five
 * dictionaries it names, and the plot style, multiline style and two layouts that those name. Each
 * object is a head with its handle and owner, followed by its own groups. The handles are
 * constants, so a dictionary can name an object that is written further down, and the layer and
 * block record tables can name one long before. Only the layouts depend on the drawing, through
 * its header variables.
 */
#include "writer/structure/objects_section.h"

#include <cstdint>

#include "writer/output/group_values.h"

namespace {

// 0 the type, 5 the handle, the owner as reactor and as 330 (the root has owner 0 and no
// reactor).
void write_object_head(DrawingOutput& out, const char* type, std::uint64_t handle, std::uint64_t owner) {
  write_string_group<0>(out, type);
  write_later_handle<5>(out, handle);
  if (owner != 0) {
    write_later_string<102>(out, "{ACAD_REACTORS");
    write_later_handle<330>(out, owner);
    write_later_string<102>(out, "}");
  }
  write_later_handle<330>(out, owner);
}

void write_dictionary_head(DrawingOutput& out, const char* type, std::uint64_t handle, std::uint64_t owner) {
  write_object_head(out, type, handle, owner);
  write_subclass(out, "AcDbDictionary");
  write_later_integer<281>(out, 1);  // the dictionary owns its entries
}

void write_dictionary_entry(DrawingOutput& out, const char* name, std::uint64_t handle) {
  write_string_group<3>(out, name);
  write_later_handle<350>(out, handle);
}

template <std::uint8_t X, std::uint8_t Y, std::uint8_t Z>
void write_coordinates(DrawingOutput& out, double x, double y, double z) {
  // The group codes are template arguments, so a call states its three: <12, 22, 32> writes x as
  // 12, y as 22 and z as 32.
  write_real_group<X>(out, x);
  write_real_group<Y>(out, y);
  write_real_group<Z>(out, z);
}

// A plot setting that plots nothing in particular: no device, the whole layout at 1:1.
void write_plot_settings(DrawingOutput& out) {
  // This marker opens the plot settings part of a layout. Codes 1 and 70 come again in the
  // layout's own part with another meaning, and the AcDbLayout marker in between is what tells
  // them apart.
  write_subclass(out, "AcDbPlotSettings");
  write_string_group<1>(out, "");             // page setup name
  write_string_group<2>(out, "none_device");  // plot configuration
  write_string_group<4>(out, "");             // paper size
  write_string_group<6>(out, "");             // plot view
  write_real_group<40>(out, 0.0);      // margins: left, bottom, right, top
  write_real_group<41>(out, 0.0);
  write_real_group<42>(out, 0.0);
  write_real_group<43>(out, 0.0);
  write_real_group<44>(out, 0.0);  // paper width and height
  write_real_group<45>(out, 0.0);
  write_real_group<46>(out, 0.0);  // plot origin
  write_real_group<47>(out, 0.0);
  write_real_group<48>(out, 0.0);  // plot window
  write_real_group<49>(out, 0.0);
  write_later_real<140>(out, 0.0);
  write_later_real<141>(out, 0.0);
  // The scale 1:1 is stated three ways that have to agree: 1.0 over 1.0 here, the standard scale
  // 16, and the factor 1.0 in group 147.
  write_later_real<142>(out, 1.0);  // custom scale 1:1
  write_later_real<143>(out, 1.0);
  write_integer_group<70>(out, 688);  // plot layout flags
  write_integer_group<72>(out, 1);    // paper units: millimetres
  write_integer_group<73>(out, 0);    // no rotation
  write_integer_group<74>(out, 5);    // plot the layout
  write_string_group<7>(out, "");            // no plot style table
  write_integer_group<75>(out, 16);   // standard scale 1:1
  write_later_real<147>(out, 1.0);
  write_later_real<148>(out, 0.0);
  write_later_real<149>(out, 0.0);
}

void write_layout(DrawingOutput& out, const HeaderVariablesState& h, std::uint64_t handle, const char* name, std::int16_t tab_order, std::uint64_t record) {
  write_object_head(out, "LAYOUT", handle, LAYOUT_DICTIONARY_HANDLE);
  write_plot_settings(out);
  write_subclass(out, "AcDbLayout");
  write_string_group<1>(out, name);
  write_integer_group<70>(out, 1);
  write_integer_group<71>(out, tab_order);
  write_real_group<10>(out, h.limmin.x);
  write_real_group<20>(out, h.limmin.y);
  write_real_group<11>(out, h.limmax.x);
  write_real_group<21>(out, h.limmax.y);
  write_coordinates<12, 22, 32>(out, h.insbase.x, h.insbase.y, h.insbase.z);
  write_coordinates<14, 24, 34>(out, h.extmin.x, h.extmin.y, 0.0);
  write_coordinates<15, 25, 35>(out, h.extmax.x, h.extmax.y, 0.0);
  write_later_real<146>(out, 0.0);  // elevation
  write_coordinates<13, 23, 33>(out, 0.0, 0.0, 0.0);  // the world coordinate system
  write_coordinates<16, 26, 36>(out, 1.0, 0.0, 0.0);
  write_coordinates<17, 27, 37>(out, 0.0, 1.0, 0.0);
  write_integer_group<76>(out, 0);
  // The 330 groups in the head name the dictionary; this one, after the AcDbLayout marker, names
  // the block record that the layout shows. That record names the layout back in its 340, so the
  // two sides must be changed together.
  write_later_handle<330>(out, record);
}

void write_standard_mlinestyle(DrawingOutput& out) {
  write_object_head(out, "MLINESTYLE", STANDARD_MLINESTYLE_HANDLE, MLINESTYLE_DICTIONARY_HANDLE);
  write_subclass(out, "AcDbMlineStyle");
  write_string_group<2>(out, "Standard");
  write_integer_group<70>(out, 0);
  write_string_group<3>(out, "");
  write_integer_group<62>(out, 256);
  write_real_group<51>(out, 90.0);
  write_real_group<52>(out, 90.0);
  // Must equal the number of elements that the loop writes: two lines, 0.5 to either side of the
  // centre.
  write_integer_group<71>(out, 2);
  for (double offset : {0.5, -0.5}) {
    write_real_group<49>(out, offset);
    write_integer_group<62>(out, 256);
    write_string_group<6>(out, "BYLAYER");
  }
}

}  // namespace

void write_objects_section(Drawing& d) {
  DrawingOutput& out = d.output;
  write_string_group<0>(out, "SECTION");
  write_string_group<2>(out, "OBJECTS");
  write_dictionary_head(out, "DICTIONARY", ROOT_DICTIONARY_HANDLE, 0);
  write_dictionary_entry(out, "ACAD_GROUP", GROUP_DICTIONARY_HANDLE);
  write_dictionary_entry(out, "ACAD_LAYOUT", LAYOUT_DICTIONARY_HANDLE);
  write_dictionary_entry(out, "ACAD_MLINESTYLE", MLINESTYLE_DICTIONARY_HANDLE);
  write_dictionary_entry(out, "ACAD_PLOTSETTINGS", PLOTSETTINGS_DICTIONARY_HANDLE);
  write_dictionary_entry(out, "ACAD_PLOTSTYLENAME", PLOTSTYLE_DICTIONARY_HANDLE);

  // Each name in the root needs its object below, even an empty one: a head with no entries after
  // it is an empty dictionary.
  write_dictionary_head(out, "DICTIONARY", GROUP_DICTIONARY_HANDLE, ROOT_DICTIONARY_HANDLE);
  write_dictionary_head(out, "DICTIONARY", LAYOUT_DICTIONARY_HANDLE, ROOT_DICTIONARY_HANDLE);
  write_dictionary_entry(out, "Layout1", PAPER_LAYOUT_HANDLE);
  write_dictionary_entry(out, "Model", MODEL_LAYOUT_HANDLE);
  write_dictionary_head(out, "DICTIONARY", MLINESTYLE_DICTIONARY_HANDLE, ROOT_DICTIONARY_HANDLE);
  write_dictionary_entry(out, "Standard", STANDARD_MLINESTYLE_HANDLE);
  write_dictionary_head(out, "DICTIONARY", PLOTSETTINGS_DICTIONARY_HANDLE, ROOT_DICTIONARY_HANDLE);
  write_dictionary_head(out, "ACDBDICTIONARYWDFLT", PLOTSTYLE_DICTIONARY_HANDLE, ROOT_DICTIONARY_HANDLE);
  write_dictionary_entry(out, "Normal", NORMAL_PLOTSTYLE_HANDLE);
  // The default follows the ordinary dictionary part: first AcDbDictionary with its entry, then
  // this marker and the handle. It is the same object as the entry Normal, which the layers also
  // name in their 390.
  write_subclass(out, "AcDbDictionaryWithDefault");
  write_later_handle<340>(out, NORMAL_PLOTSTYLE_HANDLE);

  write_object_head(out, "ACDBPLACEHOLDER", NORMAL_PLOTSTYLE_HANDLE, PLOTSTYLE_DICTIONARY_HANDLE);
  write_standard_mlinestyle(out);
  // Name and handle have to agree with the entries of the layout dictionary above, and the record
  // with the block record table. Tab order 0 puts Model before Layout1, which has 1.
  write_layout(out, d.header, MODEL_LAYOUT_HANDLE, "Model", 0, MODEL_SPACE_RECORD_HANDLE);
  write_layout(out, d.header, PAPER_LAYOUT_HANDLE, "Layout1", 1, PAPER_SPACE_RECORD_HANDLE);
  write_string_group<0>(out, "ENDSEC");
}
