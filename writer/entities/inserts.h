#pragma once
// A block reference. When attributes follow, the caller writes its ATTRIB entities and a
// SEQEND after it; nothing here tracks or enforces that.

#include <cstdint>
#include <string>
#include "writer/records/drawing.h"

// The block name holds any length. Every number starts at 0 except the scale factors, which
// start at 1.0.
struct InsertRecord {
  std::int16_t attributes_follow = 0;  // 66, written only when not 0
  std::string block_name;              // 2
  double x = 0.0;                      // 10, 20, 30: the insertion point
  double y = 0.0;
  double z = 0.0;
  double x_scale = 1.0;                // 41, 42, 43
  double y_scale = 1.0;
  double z_scale = 1.0;
  double rotation = 0.0;               // 50
  std::int16_t column_count = 0;       // 70; when 0, none of 70, 71, 44, 45 is written
  std::int16_t row_count = 0;          // 71
  double column_spacing = 0.0;         // 44
  double row_spacing = 0.0;            // 45
};

// The head with "INSERT", 66 when attributes follow, 2, 10, 20, 30, 41, 42, 43, 50, then
// 70, 71, 44, 45 when the column count is not 0 (whatever the row count).
void write_insert(const InsertRecord& insert);

// The same operations on a drawing of the program's own.
namespace writer {
void write_insert(Drawing& drawing, const InsertRecord& insert);
}  // namespace writer
