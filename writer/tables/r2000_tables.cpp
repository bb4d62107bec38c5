/*
 * Writes the TABLES section of a later drawing, table by table. For linetypes, layers, styles and
 * views, table_slots merges the program's list with the entries a drawing must hold, so that the
 * count in the table head and the records after it come from one list. Record handles come from
 * take_handle as the records are written, except for the model and paper space records, whose
 * handles are fixed. The block record table comes last; it stores each block's handle in the block
 * list and sets tables_written, on which the BLOCKS section depends.
 */
#include "writer/tables/r2000_tables.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "writer/output/group_values.h"
#include "writer/tables/block_list.h"
#include "writer/tables/record_groups.h"
#include "writer/tables/tables_section.h"

namespace {

// The largest size_t, which no index into a required list reaches; it fills `required` in a slot
// that comes from the program's list alone.
constexpr std::size_t WRITER_OWN = static_cast<std::size_t>(-1);

// One entry of a table: a program's entry, or none for the writer's own required entry
// `required`.
template <typename Entry>
struct Slot {
  Entry* program = nullptr;
  std::size_t required = WRITER_OWN;
};

// The entries of a table in the order it holds them (see writer/tables/r2000_tables.h).
template <typename Entry, typename NameOf>
std::vector<Slot<Entry>> table_slots(std::vector<Entry>& list, const std::vector<std::string_view>& required,
                                     NameOf name_of) {
  // The slots point into the list, so nothing may be added to it while they are in use.
  std::vector<Slot<Entry>> slots;
  std::vector<std::string_view> names;
  // Required names come first, in their own order. A program entry of the same name takes the
  // place of the writer's own, with the program's spelling and settings.
  for (std::size_t i = 0; i < required.size(); ++i) {
    auto same = [&](Entry& entry) { return same_drawing_name(name_of(entry), required[i]); };
    auto found = std::find_if(list.begin(), list.end(), same);
    slots.push_back({found == list.end() ? nullptr : &*found, i});
    names.push_back(required[i]);
  }
  // The rest follow in the order added, and a name already held is skipped. Layers Walls, 0 and
  // WALLS with 0 required give two slots: the program's 0, then Walls.
  for (Entry& entry : list) {
    const std::string_view name = name_of(entry);
    auto held = [&](std::string_view other) { return same_drawing_name(name, other); };
    if (std::any_of(names.begin(), names.end(), held)) continue;
    slots.push_back({&entry, WRITER_OWN});
    names.push_back(name);
  }
  return slots;
}

void write_table_head(Drawing& d, const char* name, std::uint64_t handle, std::size_t count) {
  write_string_group<0>(d.output, "TABLE");
  write_string_group<2>(d.output, name);
  write_later_handle<5>(d.output, handle);
  write_later_string<330>(d.output, "0");
  write_subclass(d.output, "AcDbSymbolTable");
  write_integer_group<70>(d.output, static_cast<std::int16_t>(count));
}

void write_record_head(Drawing& d, const char* table, std::uint64_t table_handle, const char* subclass, std::uint64_t handle) {
  write_string_group<0>(d.output, table);
  // Records of DIMSTYLE carry their handle in 105, where the others use 5; the head of that table
  // still uses 5.
  if (table_handle == DIMSTYLE_TABLE_HANDLE) write_later_handle<105>(d.output, handle);
  else write_later_handle<5>(d.output, handle);
  write_later_handle<330>(d.output, table_handle);
  write_subclass(d.output, "AcDbSymbolTableRecord");
  write_subclass(d.output, subclass);
}

void write_table_end(Drawing& d) { write_string_group<0>(d.output, "ENDTAB"); }

void write_linetype(Drawing& d, const std::string& name, std::int16_t flags, const std::string& description, char alignment,
                    std::size_t count, double total_length, const double* elements) {
  write_record_head(d, "LTYPE", LTYPE_TABLE_HANDLE, "AcDbLinetypeTableRecord", take_handle(d.structure));
  write_string_group<2>(d.output, name);
  write_integer_group<70>(d.output, flags);
  write_string_group<3>(d.output, description);
  // The letter goes out as its character code, 'A' as 65; the unsigned char keeps a code above 127
  // from turning negative.
  write_integer_group<72>(d.output, static_cast<unsigned char>(alignment));
  write_integer_group<73>(d.output, static_cast<std::int16_t>(count));
  write_real_group<40>(d.output, total_length);
  // A count of 0 never touches elements, which is why the writer's own linetypes can pass a null
  // pointer.
  for (std::size_t i = 0; i < count; ++i) {
    write_real_group<49>(d.output, elements[i]);
    write_integer_group<74>(d.output, 0);
  }
}

void write_layer(Drawing& d, const std::string& name, std::int16_t flags, std::int16_t color, const std::string& linetype) {
  write_record_head(d, "LAYER", LAYER_TABLE_HANDLE, "AcDbLayerTableRecord", take_handle(d.structure));
  write_string_group<2>(d.output, name);
  write_integer_group<70>(d.output, flags);
  write_integer_group<62>(d.output, color);
  // An empty linetype name becomes Continuous, which the linetype table holds whether or not the
  // program registered it.
  write_string_group<6>(d.output, linetype.empty() ? std::string("Continuous") : linetype);
  write_later_integer<370>(d.output, -3);
  // The plot style with this handle is written only later, by write_objects_section, so the handle
  // has to be a constant rather than one taken in turn.
  write_later_handle<390>(d.output, NORMAL_PLOTSTYLE_HANDLE);
}

void write_style(Drawing& d, const StyleDefinition& style) {
  write_record_head(d, "STYLE", STYLE_TABLE_HANDLE, "AcDbTextStyleTableRecord", take_handle(d.structure));
  write_style_groups(d.output, style);
}

void write_ucs_table(Drawing& d) {
  write_table_head(d, "UCS", UCS_TABLE_HANDLE, 0);
  write_table_end(d);
}

void write_appid_table(Drawing& d) {
  write_table_head(d, "APPID", APPID_TABLE_HANDLE, 1);
  write_record_head(d, "APPID", APPID_TABLE_HANDLE, "AcDbRegAppTableRecord", take_handle(d.structure));
  write_string_group<2>(d.output, "ACAD");
  write_integer_group<70>(d.output, 0);
  write_table_end(d);
}

void write_dimstyle_table(Drawing& d) {
  write_table_head(d, "DIMSTYLE", DIMSTYLE_TABLE_HANDLE, 1);
  // This table has a subclass marker of its own between the head and its record, beyond the
  // AcDbSymbolTable that the head writes.
  write_subclass(d.output, "AcDbDimStyleTable");
  write_record_head(d, "DIMSTYLE", DIMSTYLE_TABLE_HANDLE, "AcDbDimStyleTableRecord", take_handle(d.structure));
  write_string_group<2>(d.output, "Standard");
  write_integer_group<70>(d.output, 0);
  write_table_end(d);
}

void write_block_record(Drawing& d, std::uint64_t handle, const std::string& name, std::uint64_t layout) {
  write_record_head(d, "BLOCK_RECORD", BLOCK_RECORD_TABLE_HANDLE, "AcDbBlockTableRecord", handle);
  write_string_group<2>(d.output, name);
  // Only the two space records have a layout; a program's block passes 0 and gets no 340.
  if (layout != 0) write_later_handle<340>(d.output, layout);
  if (d.release->block_record_units) {
    write_integer_group<70>(d.output, 0);       // insertion units: none
    write_later_integer<280>(d.output, 1);      // may be exploded
    write_later_integer<281>(d.output, 0);      // scaled alike in every direction
  }
}

}  // namespace

void write_r2000_vport_table(Drawing& d) {
  write_table_head(d, "VPORT", VPORT_TABLE_HANDLE, 1);
  write_record_head(d, "VPORT", VPORT_TABLE_HANDLE, "AcDbViewportTableRecord", take_handle(d.structure));
  write_string_group<2>(d.output, "*ACTIVE");
  write_integer_group<70>(d.output, 0);
  write_active_viewport_settings(d.output, d.viewport);
  write_table_end(d);
}

void write_r2000_linetype_table(Drawing& d) {
  auto name_of = [](const LinetypeEntry& entry) -> std::string_view { return entry.name; };
  const std::vector<std::string_view> required = {"ByBlock", "ByLayer", "Continuous"};
  const auto slots = table_slots(d.tables.linetypes, required, name_of);
  write_table_head(d, "LTYPE", LTYPE_TABLE_HANDLE, slots.size());
  for (const auto& slot : slots) {
    if (slot.program == nullptr) {
      // Index 2 is Continuous in the list above, so the order of that list and this test belong
      // together.
      const std::string description = slot.required == 2 ? "Solid line" : "";
      write_linetype(d, std::string(required[slot.required]), 0, description, 'A', 0, 0.0, nullptr);
      continue;
    }
    LinetypeEntry& linetype = *slot.program;
    linetype.flags |= ENTRY_REFERENCED;
    // The same limited count serves the 73 group and the loop over the elements, so the two agree
    // even when an entry claims more than MAX_DASH_ELEMENTS.
    const std::size_t count = std::min<std::size_t>(linetype.count, MAX_DASH_ELEMENTS);
    write_linetype(d, linetype.name, linetype.flags, linetype.description, linetype.alignment, count,
                   linetype.total_length, linetype.elements.data());
  }
  write_table_end(d);
}

void write_r2000_layer_table(Drawing& d) {
  auto name_of = [](const LayerEntry& entry) -> std::string_view { return entry.name; };
  const auto slots = table_slots(d.tables.layers, {"0"}, name_of);
  write_table_head(d, "LAYER", LAYER_TABLE_HANDLE, slots.size());
  for (const auto& slot : slots) {
    if (slot.program == nullptr) write_layer(d, "0", 0, 7, "Continuous");
    else write_layer(d, slot.program->name, slot.program->flags, slot.program->color, slot.program->linetype);
  }
  write_table_end(d);
}

void write_r2000_style_table(Drawing& d) {
  auto name_of = [](const StyleEntry& entry) -> std::string_view { return entry.name; };
  const auto slots = table_slots(d.tables.styles, {"Standard"}, name_of);
  write_table_head(d, "STYLE", STYLE_TABLE_HANDLE, slots.size());
  for (const auto& slot : slots) {
    if (slot.program == nullptr) {
      write_style(d, {.flags = 0, .name = "Standard", .height = 0.0, .width_factor = 1.0, .oblique_angle = 0.0,
                   .generation_flags = 0, .last_height = 2.5, .font = "txt", .big_font = ""});
      continue;
    }
    // The bit is set in the program's own entry, so it stays set after the table is written.
    slot.program->flags |= ENTRY_REFERENCED;
    write_style(d, *slot.program);
  }
  write_table_end(d);
}

void write_r2000_view_table(Drawing& d) {
  auto name_of = [](const ViewEntry& entry) -> std::string_view { return entry.name; };
  const auto slots = table_slots(d.tables.views, {}, name_of);
  write_table_head(d, "VIEW", VIEW_TABLE_HANDLE, slots.size());
  for (const auto& slot : slots) {
    // No view is required, so each slot comes from the program's list and its pointer is not null.
    const ViewEntry& view = *slot.program;
    write_record_head(d, "VIEW", VIEW_TABLE_HANDLE, "AcDbViewTableRecord", take_handle(d.structure));
    write_string_group<2>(d.output, view.name);
    write_integer_group<70>(d.output, view.flags);
    write_real_group<40>(d.output, view.height);
    write_real_group<10>(d.output, view.center_x);
    write_real_group<20>(d.output, view.center_y);
    write_real_group<41>(d.output, view.width);
    write_real_group<11>(d.output, view.direction_x);
    write_real_group<21>(d.output, view.direction_y);
    write_real_group<31>(d.output, view.direction_z);
  }
  write_table_end(d);
}

void write_r2000_block_record_table(Drawing& d) {
  // The two space records are not taken from the block list, so three named blocks give a count of
  // 5. Repeated names need no test here because add_block keeps them out.
  write_table_head(d, "BLOCK_RECORD", BLOCK_RECORD_TABLE_HANDLE, 2 + d.tables.blocks.size());
  write_block_record(d, MODEL_SPACE_RECORD_HANDLE, "*Model_Space", MODEL_LAYOUT_HANDLE);
  write_block_record(d, PAPER_SPACE_RECORD_HANDLE, "*Paper_Space", PAPER_LAYOUT_HANDLE);
  for (BlockEntry& block : d.tables.blocks) {
    // Stored for later: begin_block_definition and check_block_named refuse a block whose handle
    // is still 0, so a name added after this loop cannot be used.
    block.record_handle = take_handle(d.structure);
    write_block_record(d, block.record_handle, block.name, 0);
  }
  write_table_end(d);
  d.structure.tables_written = true;
}

void write_r2000_tables_section(Drawing& d) {
  write_string_group<0>(d.output, "SECTION");
  write_string_group<2>(d.output, "TABLES");
  write_r2000_vport_table(d);
  write_r2000_linetype_table(d);
  write_r2000_layer_table(d);
  write_r2000_style_table(d);
  write_r2000_view_table(d);
  write_ucs_table(d);
  write_appid_table(d);
  write_dimstyle_table(d);
  write_r2000_block_record_table(d);
  write_string_group<0>(d.output, "ENDSEC");
}
