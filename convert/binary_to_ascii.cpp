#include "convert/binary_to_ascii.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "convert/ascii_emitter.h"
#include "convert/binary_reader.h"
#include "frontend/fatal_report.h"

namespace {

constexpr WriteFailureReport ASCII_WRITE_FAILURE = {"Unable to flush buffer", 16, 17, "", 0};
constexpr const char* OPEN_FAILURE = "Unable to open file : ";

// Converts group by group until a group of code 0 to 9 whose value is "EOF", or the end of the
// input, has been written.
template <ReleaseForm Form>
void convert_groups(BinaryReader& reader, OutputFile& out) {
  // Only the EOF test needs the last String value, so its verdict is all that is kept.
  bool last_string_is_eof = false;
  GroupRecord record;
  while (!last_string_is_eof && binary_group_follows(reader)) {
    read_binary_group_in<Form>(record, reader);
    emit_ascii_group_in<Form>(out, record);
    if (record.kind == ValueKind::String && is_end_code(record.code)) {
      last_string_is_eof = record.size == 3 && std::memcmp(record.value, "EOF", 3) == 0;
    }
  }
}

}  // namespace

void convert_binary_to_ascii(const char* input_name, const char* output_name) {
  // The reader and the output hold the conversion's only storage: their buffers.
  std::unique_ptr<BinaryReader> reader(new (std::nothrow) BinaryReader);
  std::unique_ptr<OutputFile> out(new (std::nothrow) OutputFile(ASCII_WRITE_FAILURE));
  if (!reader || !out || !reader->file.allocated() || !out->allocated()) fatal_error_plain("", 4);

  if (!reader->file.open(input_name)) {
    ErrorPosition = -1;
    fatal_error(std::string(OPEN_FAILURE) + input_name, 14);
  }
  if (!out->open_truncate(output_name)) {
    ErrorPosition = -2;
    reader->file.close();
    fatal_error(std::string(OPEN_FAILURE) + output_name, 15);
  }
  check_binary_sentinel(*reader);
  recognize_binary_release(*reader);
  switch (reader->form) {
    case ReleaseForm::Release10:
      convert_groups<ReleaseForm::Release10>(*reader, *out);
      break;
    case ReleaseForm::OneByteCodes:
      convert_groups<ReleaseForm::OneByteCodes>(*reader, *out);
      break;
    case ReleaseForm::TwoByteCodes:
      convert_groups<ReleaseForm::TwoByteCodes>(*reader, *out);
      break;
  }
  out->close();
  reader->file.close();
}
