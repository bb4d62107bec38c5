#include "writer/tables/r2000_tables.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "writer/tables/block_list.h"
#include "writer/output/drawing_output.h"
#include "writer/structure/drawing_structure.h"
#include "writer/output/group_values.h"
#include "writer/output/later_groups.h"
#include "writer/tables/table_records.h"
#include "writer/tables/tables_section.h"

namespace {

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
  std::vector<Slot<Entry>> slots;
  std::vector<std::string_view> names;
  for (std::size_t i = 0; i < required.size(); ++i) {
    auto same = [&](Entry& entry) { return same_drawing_name(name_of(entry), required[i]); };
    auto found = std::find_if(list.begin(), list.end(), same);
    slots.push_back({found == list.end() ? nullptr : &*found, i});
    names.push_back(required[i]);
  }
  for (Entry& entry : list) {
    const std::string_view name = name_of(entry);
    auto held = [&](std::string_view other) { return same_drawing_name(name, other); };
    if (std::any_of(names.begin(), names.end(), held)) continue;
    slots.push_back({&entry, WRITER_OWN});
    names.push_back(name);
  }
  return slots;
}

void write_table_head(const char* name, std::uint64_t handle, std::size_t count) {
  write_group(0, "TABLE");
  write_group(2, name);
  write_later_handle<5>(handle);
  write_later_string<330>("0");
  write_subclass("AcDbSymbolTable");
  write_integer_group<70>(static_cast<std::int16_t>(count));
}

void write_record_head(const char* table, std::uint64_t table_handle, const char* subclass, std::uint64_t handle) {
  write_group(0, table);
  if (table_handle == DIMSTYLE_TABLE_HANDLE) write_later_handle<105>(handle);
  else write_later_handle<5>(handle);
  write_later_handle<330>(table_handle);
  write_subclass("AcDbSymbolTableRecord");
  write_subclass(subclass);
}

void write_table_end() { write_group(0, "ENDTAB"); }

void write_linetype(const std::string& name, std::int16_t flags, const std::string& description, char alignment,
                    std::size_t count, double total_length, const double* elements) {
  write_record_head("LTYPE", LTYPE_TABLE_HANDLE, "AcDbLinetypeTableRecord", take_handle());
  write_string_group<2>(name);
  write_integer_group<70>(flags);
  write_string_group<3>(description);
  write_integer_group<72>(static_cast<unsigned char>(alignment));
  write_integer_group<73>(static_cast<std::int16_t>(count));
  write_real_group<40>(total_length);
  for (std::size_t i = 0; i < count; ++i) {
    write_real_group<49>(elements[i]);
    write_integer_group<74>(0);
  }
}

void write_layer(const std::string& name, std::int16_t flags, std::int16_t color, const std::string& linetype) {
  write_record_head("LAYER", LAYER_TABLE_HANDLE, "AcDbLayerTableRecord", take_handle());
  write_string_group<2>(name);
  write_integer_group<70>(flags);
  write_integer_group<62>(color);
  write_string_group<6>(linetype.empty() ? std::string("Continuous") : linetype);
  write_later_integer<370>(-3);
  write_later_handle<390>(NORMAL_PLOTSTYLE_HANDLE);
}

void write_style(const StyleDefinition& style) {
  write_record_head("STYLE", STYLE_TABLE_HANDLE, "AcDbTextStyleTableRecord", take_handle());
  write_style_groups(style);
}

void write_ucs_table() {
  write_table_head("UCS", UCS_TABLE_HANDLE, 0);
  write_table_end();
}

void write_appid_table() {
  write_table_head("APPID", APPID_TABLE_HANDLE, 1);
  write_record_head("APPID", APPID_TABLE_HANDLE, "AcDbRegAppTableRecord", take_handle());
  write_group(2, "ACAD");
  write_integer_group<70>(0);
  write_table_end();
}

void write_dimstyle_table() {
  write_table_head("DIMSTYLE", DIMSTYLE_TABLE_HANDLE, 1);
  write_subclass("AcDbDimStyleTable");
  write_record_head("DIMSTYLE", DIMSTYLE_TABLE_HANDLE, "AcDbDimStyleTableRecord", take_handle());
  write_group(2, "Standard");
  write_integer_group<70>(0);
  write_table_end();
}

void write_block_record(std::uint64_t handle, const std::string& name, std::uint64_t layout) {
  write_record_head("BLOCK_RECORD", BLOCK_RECORD_TABLE_HANDLE, "AcDbBlockTableRecord", handle);
  write_string_group<2>(name);
  if (layout != 0) write_later_handle<340>(layout);
}

}  // namespace

void write_r2000_vport_table() {
  write_table_head("VPORT", VPORT_TABLE_HANDLE, 1);
  write_record_head("VPORT", VPORT_TABLE_HANDLE, "AcDbViewportTableRecord", take_handle());
  write_group(2, "*ACTIVE");
  write_integer_group<70>(0);
  write_active_viewport_settings();
  write_table_end();
}

void write_r2000_linetype_table() {
  auto name_of = [](const LinetypeEntry& entry) -> std::string_view { return entry.name; };
  const std::vector<std::string_view> required = {"ByBlock", "ByLayer", "Continuous"};
  const auto slots = table_slots(linetype_list, required, name_of);
  write_table_head("LTYPE", LTYPE_TABLE_HANDLE, slots.size());
  for (const auto& slot : slots) {
    if (slot.program == nullptr) {
      const std::string description = slot.required == 2 ? "Solid line" : "";
      write_linetype(std::string(required[slot.required]), 0, description, 'A', 0, 0.0, nullptr);
      continue;
    }
    LinetypeEntry& linetype = *slot.program;
    linetype.flags |= ENTRY_REFERENCED;
    const std::size_t count = std::min<std::size_t>(linetype.count, MAX_DASH_ELEMENTS);
    write_linetype(linetype.name, linetype.flags, linetype.description, linetype.alignment, count,
                   linetype.total_length, linetype.elements.data());
  }
  write_table_end();
}

void write_r2000_layer_table() {
  auto name_of = [](const LayerEntry& entry) -> std::string_view { return entry.name; };
  const auto slots = table_slots(layer_list, {"0"}, name_of);
  write_table_head("LAYER", LAYER_TABLE_HANDLE, slots.size());
  for (const auto& slot : slots) {
    if (slot.program == nullptr) write_layer("0", 0, 7, "Continuous");
    else write_layer(slot.program->name, slot.program->flags, slot.program->color, slot.program->linetype);
  }
  write_table_end();
}

void write_r2000_style_table() {
  auto name_of = [](const StyleEntry& entry) -> std::string_view { return entry.name; };
  const auto slots = table_slots(style_list, {"Standard"}, name_of);
  write_table_head("STYLE", STYLE_TABLE_HANDLE, slots.size());
  for (const auto& slot : slots) {
    if (slot.program == nullptr) {
      write_style({.flags = 0, .name = "Standard", .height = 0.0, .width_factor = 1.0, .oblique_angle = 0.0,
                   .generation_flags = 0, .last_height = 2.5, .font = "txt", .big_font = ""});
      continue;
    }
    slot.program->flags |= ENTRY_REFERENCED;
    write_style(*slot.program);
  }
  write_table_end();
}

void write_r2000_view_table() {
  auto name_of = [](const ViewEntry& entry) -> std::string_view { return entry.name; };
  const auto slots = table_slots(view_list, {}, name_of);
  write_table_head("VIEW", VIEW_TABLE_HANDLE, slots.size());
  for (const auto& slot : slots) {
    const ViewEntry& view = *slot.program;
    write_record_head("VIEW", VIEW_TABLE_HANDLE, "AcDbViewTableRecord", take_handle());
    write_string_group<2>(view.name);
    write_integer_group<70>(view.flags);
    write_real_group<40>(view.height);
    write_real_group<10>(view.center_x);
    write_real_group<20>(view.center_y);
    write_real_group<41>(view.width);
    write_real_group<11>(view.direction_x);
    write_real_group<21>(view.direction_y);
    write_real_group<31>(view.direction_z);
  }
  write_table_end();
}

void write_r2000_block_record_table() {
  write_table_head("BLOCK_RECORD", BLOCK_RECORD_TABLE_HANDLE, 2 + block_list.size());
  write_block_record(MODEL_SPACE_RECORD_HANDLE, "*Model_Space", MODEL_LAYOUT_HANDLE);
  write_block_record(PAPER_SPACE_RECORD_HANDLE, "*Paper_Space", PAPER_LAYOUT_HANDLE);
  for (BlockEntry& block : block_list) {
    block.record_handle = take_handle();
    write_block_record(block.record_handle, block.name, 0);
  }
  write_table_end();
  DrawingStructure.tables_written = true;
}

void write_r2000_tables_section() {
  write_group(0, "SECTION");
  write_group(2, "TABLES");
  write_r2000_vport_table();
  write_r2000_linetype_table();
  write_r2000_layer_table();
  write_r2000_style_table();
  write_r2000_view_table();
  write_ucs_table();
  write_appid_table();
  write_dimstyle_table();
  write_r2000_block_record_table();
  write_group(0, "ENDSEC");
}
