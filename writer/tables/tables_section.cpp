/*
 * Writes the TABLES section of a drawing from its lists, its viewport settings and its release
 * row. write_tables_section runs the table writers of the release in a fixed order; the list
 * writers have table_slots choose and order the entries, then pass write_table a function that
 * writes one entry's groups. Writing also changes the drawing: styles and linetypes gain a flag,
 * and block entries receive the handles that their entities name later, so the tables must be
 * written before those entities.
 */
#include "writer/tables/tables_section.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <new>

#include "reports/fatal_report.h"
#include "writer/output/group_values.h"
#include "writer/records/drawing_internals.h"
#include "writer/tables/record_groups.h"
#include "writer/tables/table_frame.h"
#include "writer/tables/table_records.h"

using namespace writer;

ActiveViewportSettingsState& ActiveViewportSettings = default_drawing().viewport;

std::vector<ViewEntry>& view_list = default_drawing().tables.views;

void writer::add_view(Drawing& d, const ViewEntry& view) {
  try {
    d.tables.views.push_back(view);
  } catch (const std::bad_alloc&) {
    fatal_error_plain(d.output.failures, "Can't make view node", NO_VIEW_NODE);
  }
}

void add_view(const ViewEntry& view) { add_view(default_drawing(), view); }

namespace {

// The "*ACTIVE" viewport's 70: release 10 flags it 1, a structured release 0.
std::int16_t active_viewport_flags(const Drawing& d) { return d.release->structured ? 0 : 1; }

// `count` gives both group 73 and the number of 49 groups, so the two agree. `elements` is read
// only below `count`, so an entry with no dashes may pass null with 0.
void write_linetype_entry(Drawing& d, const std::string& name, std::int16_t flags, const std::string& description,
                          char alignment, std::size_t count, double total_length, const double* elements) {
  write_string_group<2>(d.output, name);
  write_integer_group<70>(d.output, flags);
  write_string_group<3>(d.output, description);
  // Group 72 carries the character's code as a number, 65 for 'A'. The cast to unsigned char keeps
  // a code above 127 from going out negative where char is signed.
  write_integer_group<72>(d.output, static_cast<unsigned char>(alignment));
  write_integer_group<73>(d.output, static_cast<std::int16_t>(count));
  write_real_group<40>(d.output, total_length);
  for (std::size_t i = 0; i < count; ++i) {
    write_real_group<49>(d.output, elements[i]);
    if (d.release->structured) write_integer_group<74>(d.output, 0);  // a plain element
  }
}

void write_layer_entry(Drawing& d, const std::string& name, std::int16_t flags, std::int16_t color,
                       const std::string& linetype) {
  const bool structured = d.release->structured;
  write_string_group<2>(d.output, name);
  write_integer_group<70>(d.output, flags);
  write_integer_group<62>(d.output, color);
  // A structured drawing's layers name a linetype of its table; "Continuous" is always there.
  write_string_group<6>(d.output, structured && linetype.empty() ? std::string("Continuous") : linetype);
  if (!structured) return;
  write_later_integer<370>(d.output, -3);  // the default lineweight
  write_later_handle<390>(d.output, NORMAL_PLOTSTYLE_HANDLE);
}

// Has no list behind it: a structured drawing gets the table with a count of 0 and no entries.
// RELEASE_10_TABLES leaves it out.
void write_ucs_table(Drawing& d) {
  write_table_head(d, UCS_TABLE, 0);
  write_table_end(d);
}

void write_appid_table(Drawing& d) {
  // The count is written by hand and must match the number of entry heads below it.
  write_table_head(d, APPID_TABLE, 1);
  write_entry_head(d, APPID_TABLE);
  write_string_group<2>(d.output, "ACAD");
  write_integer_group<70>(d.output, 0);
  write_table_end(d);
}

void write_dimstyle_table(Drawing& d) {
  write_table_head(d, DIMSTYLE_TABLE, 1);
  // This table has a subclass marker of its own, which belongs to the table and so goes after the
  // count and before the first entry's head.
  write_subclass(d.output, "AcDbDimStyleTable");
  write_entry_head(d, DIMSTYLE_TABLE);
  write_string_group<2>(d.output, "Standard");
  write_integer_group<70>(d.output, 0);
  write_table_end(d);
}

// Takes the handle from the caller instead of the next free one, because other parts of the
// drawing refer to the record by it. A `layout` of 0 means that the record has none, and group 340
// is left out.
void write_block_record(Drawing& d, std::uint64_t handle, const std::string& name, std::uint64_t layout) {
  write_entry_head(d, BLOCK_RECORD_TABLE, handle);
  write_string_group<2>(d.output, name);
  if (layout != 0) write_later_handle<340>(d.output, layout);
  if (d.release->block_record_units) {
    write_integer_group<70>(d.output, 0);       // insertion units: none
    write_later_integer<280>(d.output, 1);      // may be exploded
    write_later_integer<281>(d.output, 0);      // scaled alike in every direction
  }
}

// The records of *Model_Space, *Paper_Space (each naming its layout in 340) and of each block
// of the block list, whose handle the block's entities take as owner.
void write_block_record_table(Drawing& d) {
  // The two space records are not in the block list, so they are added to its size: three blocks
  // give a count of 5.
  write_table_head(d, BLOCK_RECORD_TABLE, 2 + d.tables.blocks.size());
  write_block_record(d, MODEL_SPACE_RECORD_HANDLE, "*Model_Space", MODEL_LAYOUT_HANDLE);
  write_block_record(d, PAPER_SPACE_RECORD_HANDLE, "*Paper_Space", PAPER_LAYOUT_HANDLE);
  for (BlockEntry& block : d.tables.blocks) {
    // The handle is stored in the list entry, through the reference, as well as written, so that
    // entities can name the same record as owner afterwards. Writing the table again takes new
    // handles and replaces the stored ones.
    block.record_handle = take_handle(d.structure);
    write_block_record(d, block.record_handle, block.name, 0);
  }
  write_table_end(d);
  // Set last, when every block in the list has its handle. A release-10 section does not come
  // through here and leaves the flag alone.
  d.structure.tables_written = true;
}

// The tables of each kind of release's TABLES section, in order.
using TableWriter = void (*)(Drawing&);
constexpr TableWriter RELEASE_10_TABLES[] = {writer::write_vport_table, writer::write_style_table,
                                             writer::write_linetype_table, writer::write_layer_table};
// Entries take their handles as they are written, so changing this order also changes which handle
// each entry gets.
constexpr TableWriter STRUCTURED_TABLES[] = {writer::write_vport_table, writer::write_linetype_table,
                                             writer::write_layer_table,  writer::write_style_table,
                                             writer::write_view_table,   write_ucs_table,
                                             write_appid_table,          write_dimstyle_table,
                                             write_block_record_table};

}  // namespace

void writer::write_tables_section(Drawing& d) {
  write_string_group<0>(d.output, "SECTION");
  write_string_group<2>(d.output, "TABLES");
  if (d.release->structured) {
    for (TableWriter write : STRUCTURED_TABLES) write(d);
  } else {
    for (TableWriter write : RELEASE_10_TABLES) write(d);
  }
  write_string_group<0>(d.output, "ENDSEC");
}

// Does without table_slots and write_table: there is one entry in every release, so the count is a
// plain 1 and the table is never left out.
void writer::write_vport_table(Drawing& d) {
  write_table_head(d, VPORT_TABLE, 1);
  write_entry_head(d, VPORT_TABLE);
  write_string_group<2>(d.output, "*ACTIVE");
  write_integer_group<70>(d.output, active_viewport_flags(d));
  write_active_viewport_settings(d.output, d.viewport);
  write_table_end(d);
}

void writer::write_style_table(Drawing& d) {
  auto name_of = [](const StyleEntry& entry) -> std::string_view { return entry.name; };
  // With "ROMANS" and "standard" in the list, a structured drawing gets "standard" first, as the
  // required entry, then "ROMANS", and a count of 2. Release 10 keeps both in the order added.
  const auto slots = table_slots(d, d.tables.styles, {"Standard"}, name_of);
  write_table(d, STYLE_TABLE, slots, [&](const TableSlot<StyleEntry>& slot) {
    // A null `program` means that the list has no style of the required name, so the writer's own
    // goes out and the list is not touched.
    if (slot.program == nullptr) {
      write_style_groups(d.output, {.flags = 0, .name = "Standard", .height = 0.0, .width_factor = 1.0,
                                    .oblique_angle = 0.0, .generation_flags = 0, .last_height = 2.5, .font = "txt",
                                    .big_font = ""});
      return;
    }
    // The flag is set in the list entry itself: 0 becomes 64 and 1 becomes 65. A second writing
    // changes nothing more, since the bit is already there.
    slot.program->flags |= ENTRY_REFERENCED;
    write_style_groups(d.output, *slot.program);
  });
}

void writer::write_linetype_table(Drawing& d) {
  auto name_of = [](const LinetypeEntry& entry) -> std::string_view { return entry.name; };
  // The slots refer to these names by position, and the description below depends on "Continuous"
  // being number 2; keep the order and that test in step.
  const std::vector<std::string_view> required = {"ByBlock", "ByLayer", "Continuous"};
  const auto slots = table_slots(d, d.tables.linetypes, required, name_of);
  write_table(d, LTYPE_TABLE, slots, [&](const TableSlot<LinetypeEntry>& slot) {
    if (slot.program == nullptr) {
      // With an empty list in a structured drawing the slots are 0, 1 and 2: "ByBlock" and
      // "ByLayer" get an empty description, "Continuous" gets "Solid line", and none has dashes.
      const std::string description = slot.required == 2 ? "Solid line" : "";
      write_linetype_entry(d, std::string(required[slot.required]), 0, description, 'A', 0, 0.0, nullptr);
      return;
    }
    LinetypeEntry& linetype = *slot.program;
    linetype.flags |= ENTRY_REFERENCED;
    // add_linetype refuses a count above the pattern's size; an entry placed in the list by
    // other means is held to the pattern here, and 73 always equals the number of 49 groups.
    const std::size_t count = std::min<std::size_t>(linetype.count, MAX_DASH_ELEMENTS);
    write_linetype_entry(d, linetype.name, linetype.flags, linetype.description, linetype.alignment, count,
                         linetype.total_length, linetype.elements.data());
  });
}

void writer::write_layer_table(Drawing& d) {
  auto name_of = [](const LayerEntry& entry) -> std::string_view { return entry.name; };
  const auto slots = table_slots(d, d.tables.layers, {"0"}, name_of);
  write_table(d, LAYER_TABLE, slots, [&](const TableSlot<LayerEntry>& slot) {
    // A program's layer "0" in the list replaces this one, with its own color and linetype. Unlike
    // styles and linetypes, layers are written with their flags as they stand.
    if (slot.program == nullptr) write_layer_entry(d, "0", 0, 7, "Continuous");
    else write_layer_entry(d, slot.program->name, slot.program->flags, slot.program->color, slot.program->linetype);
  });
}

void writer::write_view_table(Drawing& d) {
  auto name_of = [](const ViewEntry& entry) -> std::string_view { return entry.name; };
  // No name is required, and table_slots leaves `program` null only for a required name, so the
  // function below may dereference it unchecked. Requiring a view here would need a branch for the
  // null case, as the other list tables have.
  const auto slots = table_slots(d, d.tables.views, {}, name_of);
  write_table(d, VIEW_TABLE, slots, [&](const TableSlot<ViewEntry>& slot) {
    const ViewEntry& view = *slot.program;
    write_string_group<2>(d.output, view.name);
    write_integer_group<70>(d.output, view.flags);
    write_real_group<40>(d.output, view.height);
    write_real_group<10>(d.output, view.center_x);
    write_real_group<20>(d.output, view.center_y);
    write_real_group<41>(d.output, view.width);
    write_real_group<11>(d.output, view.direction_x);
    write_real_group<21>(d.output, view.direction_y);
    write_real_group<31>(d.output, view.direction_z);
  });
}

// The calls below pass a Drawing, so they resolve to the overloads in namespace writer, visible
// through the using directive, and not back to these functions without parameters.
void write_tables_section() { write_tables_section(default_drawing()); }
void write_vport_table() { write_vport_table(default_drawing()); }
void write_style_table() { write_style_table(default_drawing()); }
void write_linetype_table() { write_linetype_table(default_drawing()); }
void write_layer_table() { write_layer_table(default_drawing()); }
void write_view_table() { write_view_table(default_drawing()); }
