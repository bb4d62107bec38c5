/*
 * Copies groups from the binary reader to the ASCII output, one form per instance, until an EOF
 * group has been written or the input ends.
 */
#include "convert/binary_to_ascii/binary_groups.h"

#include <cstring>

#include "convert/binary_to_ascii/ascii_group_writing.h"
#include "convert/binary_to_ascii/binary_group_reading.h"

template <ReleaseForm Form>
bool convert_binary_groups(BinaryReader& reader, OutputFile& out) {
  // Only the EOF test needs the last String value, so its verdict is all that is kept.
  bool last_string_is_eof = false;
  GroupRecord record;
  while (!last_string_is_eof && binary_group_follows(reader)) {
    read_binary_group_in<Form>(record, reader);
    emit_ascii_group_in<Form>(out, record);
    if (record.kind == ValueKind::String && is_end_code(record.code)) {
      // The size test comes first, so a streamed String, given as nullptr with size 0, never
      // reaches memcmp.
      last_string_is_eof = record.size == 3 && std::memcmp(record.value, "EOF", 3) == 0;
    }
  }
  // False means the input ended without an EOF group.
  return last_string_is_eof;
}

template bool convert_binary_groups<ReleaseForm::Release10>(BinaryReader&, OutputFile&);
template bool convert_binary_groups<ReleaseForm::OneByteCodes>(BinaryReader&, OutputFile&);
template bool convert_binary_groups<ReleaseForm::TwoByteCodes>(BinaryReader&, OutputFile&);
