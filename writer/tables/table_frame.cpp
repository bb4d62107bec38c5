/*
 * Writes the groups that open and close a table and its entries. The count goes out in the head,
 * so a caller must know it before writing the first entry; each entry's own groups then follow its
 * head, and write_table_end closes the table.
 */
#include "writer/tables/table_frame.h"

#include "writer/output/group_values.h"

void write_table_head(Drawing& d, const SymbolTable& table, std::size_t count) {
  write_string_group<0>(d.output, "TABLE");
  write_string_group<2>(d.output, table.name);
  if (d.release->structured) {
    write_later_handle<5>(d.output, table.handle);
    write_later_string<330>(d.output, "0");
    write_subclass(d.output, "AcDbSymbolTable");
  }
  // The count is the 16-bit group 70; a list of more than 32767 entries is beyond what the
  // table head can say and wraps.
  write_integer_group<70>(d.output, static_cast<std::int16_t>(count));
}

void write_entry_head(Drawing& d, const SymbolTable& table, std::uint64_t handle) {
  write_string_group<0>(d.output, table.name);
  if (!d.release->structured) return;
  if (table.handle == DIMSTYLE_TABLE_HANDLE) write_later_handle<105>(d.output, handle);
  else write_later_handle<5>(d.output, handle);
  write_later_handle<330>(d.output, table.handle);
  write_subclass(d.output, "AcDbSymbolTableRecord");
  write_subclass(d.output, table.record_subclass);
}

void write_entry_head(Drawing& d, const SymbolTable& table) {
  // A handle is used up only where the release is structured; the 0 passed otherwise is never
  // written.
  write_entry_head(d, table, d.release->structured ? take_handle(d.structure) : 0);
}

void write_table_end(Drawing& d) { write_string_group<0>(d.output, "ENDTAB"); }
