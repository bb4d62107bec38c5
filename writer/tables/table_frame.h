#pragma once
// The frame of every table, in every release: the table's head, each entry's head, and the
// entries a table holds, in order. The frame asks the drawing's release row; where the release
// is structured it adds the handles, owners and subclass markers of the tables and their
// records, and the entries that such a drawing requires of a table.
//
// A table's head is 0 "TABLE", 2 its name, 70 its entry count; structured, 5 its handle, 330 "0"
// and 100 "AcDbSymbolTable" come before the count. An entry opens with 0 and the table's name;
// structured, 5 its handle (105 in DIMSTYLE), 330 the table, 100 "AcDbSymbolTableRecord" and 100
// the table's record subclass follow, before the groups that every release writes alike.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "writer/records/drawing_internals.h"
#include "writer/tables/block_list.h"

// What the frame needs to know of a table.
struct SymbolTable {
  const char* name;
  std::uint64_t handle;           // a structured release's fixed handle of the table
  const char* record_subclass;    // a structured release's subclass of its records
};

inline constexpr SymbolTable VPORT_TABLE = {"VPORT", VPORT_TABLE_HANDLE, "AcDbViewportTableRecord"};
inline constexpr SymbolTable LTYPE_TABLE = {"LTYPE", LTYPE_TABLE_HANDLE, "AcDbLinetypeTableRecord"};
inline constexpr SymbolTable LAYER_TABLE = {"LAYER", LAYER_TABLE_HANDLE, "AcDbLayerTableRecord"};
inline constexpr SymbolTable STYLE_TABLE = {"STYLE", STYLE_TABLE_HANDLE, "AcDbTextStyleTableRecord"};
inline constexpr SymbolTable VIEW_TABLE = {"VIEW", VIEW_TABLE_HANDLE, "AcDbViewTableRecord"};
inline constexpr SymbolTable UCS_TABLE = {"UCS", UCS_TABLE_HANDLE, "AcDbUCSTableRecord"};
inline constexpr SymbolTable APPID_TABLE = {"APPID", APPID_TABLE_HANDLE, "AcDbRegAppTableRecord"};
inline constexpr SymbolTable DIMSTYLE_TABLE = {"DIMSTYLE", DIMSTYLE_TABLE_HANDLE, "AcDbDimStyleTableRecord"};
inline constexpr SymbolTable BLOCK_RECORD_TABLE = {"BLOCK_RECORD", BLOCK_RECORD_TABLE_HANDLE, "AcDbBlockTableRecord"};

void write_table_head(Drawing& drawing, const SymbolTable& table, std::size_t count);
// The head of an entry whose handle, where the release is structured, is `handle`.
void write_entry_head(Drawing& drawing, const SymbolTable& table, std::uint64_t handle);
// The head of an entry that takes the next free handle where the release is structured.
void write_entry_head(Drawing& drawing, const SymbolTable& table);
void write_table_end(Drawing& drawing);

// One entry of a table: a program's entry, or none for the writer's own required entry
// number `required`.
inline constexpr std::size_t WRITER_OWN = static_cast<std::size_t>(-1);
template <typename Entry>
struct TableSlot {
  Entry* program = nullptr;
  std::size_t required = WRITER_OWN;
};

// The entries of a table in the order it holds them. Release 10 holds the program's entries as
// they were added. A structured release holds first the entries it requires (`required`), then
// the program's; a program entry named as a required one (in any case) takes that one's place,
// and a name the table holds already is not written again.
template <typename Entry, typename NameOf>
std::vector<TableSlot<Entry>> table_slots(const Drawing& d, std::vector<Entry>& list,
                                          const std::vector<std::string_view>& required, NameOf name_of) {
  std::vector<TableSlot<Entry>> slots;
  if (!d.release->structured) {
    for (Entry& entry : list) slots.push_back({&entry, WRITER_OWN});
    return slots;
  }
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

// A table of `slots`, each entry's head and then `write_entry(slot)`. Release 10 leaves out a
// table with no entries; a structured release writes every table.
template <typename Entry, typename WriteEntry>
void write_table(Drawing& d, const SymbolTable& table, const std::vector<TableSlot<Entry>>& slots,
                 WriteEntry write_entry) {
  if (slots.empty() && !d.release->structured) return;
  write_table_head(d, table, slots.size());
  for (const TableSlot<Entry>& slot : slots) {
    write_entry_head(d, table);
    write_entry(slot);
  }
  write_table_end(d);
}
