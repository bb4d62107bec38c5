#include "writer/structure/objects_section.h"

#include <cstdint>

#include "writer/output/drawing_output.h"
#include "writer/structure/drawing_structure.h"
#include "writer/output/group_values.h"
#include "writer/header/header_variables.h"
#include "writer/output/later_groups.h"

namespace {

void write_class(const char* record_name, const char* class_name) {
  write_group(0, "CLASS");
  write_group(1, record_name);
  write_group(2, class_name);
  write_group(3, "ObjectDBX Classes");
  write_later_integer32<90>(0);  // proxy capabilities: none
  write_later_integer<280>(0);   // not a proxy
  write_later_integer<281>(0);   // not an entity
}

// 0 the type, 5 the handle, the owner as reactor and as 330 (the root has owner 0 and no
// reactor).
void write_object_head(const char* type, std::uint64_t handle, std::uint64_t owner) {
  write_group(0, type);
  write_later_handle<5>(handle);
  if (owner != 0) {
    write_later_string<102>("{ACAD_REACTORS");
    write_later_handle<330>(owner);
    write_later_string<102>("}");
  }
  write_later_handle<330>(owner);
}

void write_dictionary_head(const char* type, std::uint64_t handle, std::uint64_t owner) {
  write_object_head(type, handle, owner);
  write_subclass("AcDbDictionary");
  write_later_integer<281>(1);  // the dictionary owns its entries
}

void write_dictionary_entry(const char* name, std::uint64_t handle) {
  write_group(3, name);
  write_later_handle<350>(handle);
}

template <std::uint8_t X, std::uint8_t Y, std::uint8_t Z>
void write_coordinates(double x, double y, double z) {
  write_real_group<X>(x);
  write_real_group<Y>(y);
  write_real_group<Z>(z);
}

// A plot setting that plots nothing in particular: no device, the whole layout at 1:1.
void write_plot_settings() {
  write_subclass("AcDbPlotSettings");
  write_group(1, "");             // page setup name
  write_group(2, "none_device");  // plot configuration
  write_group(4, "");             // paper size
  write_group(6, "");             // plot view
  write_real_group<40>(0.0);      // margins: left, bottom, right, top
  write_real_group<41>(0.0);
  write_real_group<42>(0.0);
  write_real_group<43>(0.0);
  write_real_group<44>(0.0);  // paper width and height
  write_real_group<45>(0.0);
  write_real_group<46>(0.0);  // plot origin
  write_real_group<47>(0.0);
  write_real_group<48>(0.0);  // plot window
  write_real_group<49>(0.0);
  write_later_real<140>(0.0);
  write_later_real<141>(0.0);
  write_later_real<142>(1.0);  // custom scale 1:1
  write_later_real<143>(1.0);
  write_integer_group<70>(688);  // plot layout flags
  write_integer_group<72>(1);    // paper units: millimetres
  write_integer_group<73>(0);    // no rotation
  write_integer_group<74>(5);    // plot the layout
  write_group(7, "");            // no plot style table
  write_integer_group<75>(16);   // standard scale 1:1
  write_later_real<147>(1.0);
  write_later_real<148>(0.0);
  write_later_real<149>(0.0);
}

void write_layout(std::uint64_t handle, const char* name, std::int16_t tab_order, std::uint64_t record) {
  const HeaderVariablesState& h = HeaderVariables;
  write_object_head("LAYOUT", handle, LAYOUT_DICTIONARY_HANDLE);
  write_plot_settings();
  write_subclass("AcDbLayout");
  write_group(1, name);
  write_integer_group<70>(1);
  write_integer_group<71>(tab_order);
  write_real_group<10>(h.limmin.x);
  write_real_group<20>(h.limmin.y);
  write_real_group<11>(h.limmax.x);
  write_real_group<21>(h.limmax.y);
  write_coordinates<12, 22, 32>(h.insbase.x, h.insbase.y, h.insbase.z);
  write_coordinates<14, 24, 34>(h.extmin.x, h.extmin.y, 0.0);
  write_coordinates<15, 25, 35>(h.extmax.x, h.extmax.y, 0.0);
  write_later_real<146>(0.0);  // elevation
  write_coordinates<13, 23, 33>(0.0, 0.0, 0.0);  // the world coordinate system
  write_coordinates<16, 26, 36>(1.0, 0.0, 0.0);
  write_coordinates<17, 27, 37>(0.0, 1.0, 0.0);
  write_integer_group<76>(0);
  write_later_handle<330>(record);
}

void write_standard_mlinestyle() {
  write_object_head("MLINESTYLE", STANDARD_MLINESTYLE_HANDLE, MLINESTYLE_DICTIONARY_HANDLE);
  write_subclass("AcDbMlineStyle");
  write_group(2, "Standard");
  write_integer_group<70>(0);
  write_group(3, "");
  write_integer_group<62>(256);
  write_real_group<51>(90.0);
  write_real_group<52>(90.0);
  write_integer_group<71>(2);
  for (double offset : {0.5, -0.5}) {
    write_real_group<49>(offset);
    write_integer_group<62>(256);
    write_group(6, "BYLAYER");
  }
}

}  // namespace

void write_classes_section() {
  write_group(0, "SECTION");
  write_group(2, "CLASSES");
  write_class("ACDBDICTIONARYWDFLT", "AcDbDictionaryWithDefault");
  write_class("ACDBPLACEHOLDER", "AcDbPlaceHolder");
  write_class("LAYOUT", "AcDbLayout");
  write_group(0, "ENDSEC");
}

void write_objects_section() {
  write_group(0, "SECTION");
  write_group(2, "OBJECTS");
  write_dictionary_head("DICTIONARY", ROOT_DICTIONARY_HANDLE, 0);
  write_dictionary_entry("ACAD_GROUP", GROUP_DICTIONARY_HANDLE);
  write_dictionary_entry("ACAD_LAYOUT", LAYOUT_DICTIONARY_HANDLE);
  write_dictionary_entry("ACAD_MLINESTYLE", MLINESTYLE_DICTIONARY_HANDLE);
  write_dictionary_entry("ACAD_PLOTSETTINGS", PLOTSETTINGS_DICTIONARY_HANDLE);
  write_dictionary_entry("ACAD_PLOTSTYLENAME", PLOTSTYLE_DICTIONARY_HANDLE);

  write_dictionary_head("DICTIONARY", GROUP_DICTIONARY_HANDLE, ROOT_DICTIONARY_HANDLE);
  write_dictionary_head("DICTIONARY", LAYOUT_DICTIONARY_HANDLE, ROOT_DICTIONARY_HANDLE);
  write_dictionary_entry("Layout1", PAPER_LAYOUT_HANDLE);
  write_dictionary_entry("Model", MODEL_LAYOUT_HANDLE);
  write_dictionary_head("DICTIONARY", MLINESTYLE_DICTIONARY_HANDLE, ROOT_DICTIONARY_HANDLE);
  write_dictionary_entry("Standard", STANDARD_MLINESTYLE_HANDLE);
  write_dictionary_head("DICTIONARY", PLOTSETTINGS_DICTIONARY_HANDLE, ROOT_DICTIONARY_HANDLE);
  write_dictionary_head("ACDBDICTIONARYWDFLT", PLOTSTYLE_DICTIONARY_HANDLE, ROOT_DICTIONARY_HANDLE);
  write_dictionary_entry("Normal", NORMAL_PLOTSTYLE_HANDLE);
  write_subclass("AcDbDictionaryWithDefault");
  write_later_handle<340>(NORMAL_PLOTSTYLE_HANDLE);

  write_object_head("ACDBPLACEHOLDER", NORMAL_PLOTSTYLE_HANDLE, PLOTSTYLE_DICTIONARY_HANDLE);
  write_standard_mlinestyle();
  write_layout(MODEL_LAYOUT_HANDLE, "Model", 0, MODEL_SPACE_RECORD_HANDLE);
  write_layout(PAPER_LAYOUT_HANDLE, "Layout1", 1, PAPER_SPACE_RECORD_HANDLE);
  write_group(0, "ENDSEC");
}
