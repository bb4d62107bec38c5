#include "convert/ascii_to_binary.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "convert/ascii_reader.h"
#include "convert/binary_emitter.h"
#include "convert/release_form.h"
#include "frontend/fatal_report.h"

namespace {

constexpr WriteFailureReport BINARY_WRITE_FAILURE = {"Unable to write dxf.", 29, 30, "", 0};
constexpr const char* OPEN_FAILURE = "Unable to open file : ";

bool is_eof_text(const char* text, std::size_t size) {
  return size == 3 && std::memcmp(text, "EOF", 3) == 0;
}

// Converts group by group until a group of code 0 to 9 whose value is "EOF", or the end of the
// input, has been written.
template <ReleaseForm Form>
void convert_groups(AsciiReader& reader, OutputFile& out) {
  // Only the EOF test needs the last String value, so its verdict is all that is kept.
  bool last_string_is_eof = false;
  GroupRecord record;
  while (!last_string_is_eof && !ascii_input_ended(reader)) {
    read_ascii_group_in<Form>(record, reader);
    // Binary drawings of the later forms carry no comments.
    if (Form != ReleaseForm::Release10 && record.code == COMMENT_CODE) continue;
    emit_binary_record_in<Form>(out, record);
    if (record.kind == ValueKind::String && is_end_code(record.code)) {
      last_string_is_eof = is_eof_text(static_cast<const char*>(record.value), record.size);
    }
  }
}

}  // namespace

void convert_ascii_to_binary(const char* input_name, const char* output_name) {
  // The reader and the output hold the conversion's only storage: their buffers.
  std::unique_ptr<AsciiReader> reader(new (std::nothrow) AsciiReader);
  std::unique_ptr<OutputFile> out(new (std::nothrow) OutputFile(BINARY_WRITE_FAILURE));
  if (!reader || !out || !reader->file.allocated() || !out->allocated()) fatal_error_plain("", 4);

  // The input is opened first, so a missing input leaves an existing output untouched.
  if (!reader->file.open(input_name)) {
    ErrorPosition = -2;
    fatal_error(std::string(OPEN_FAILURE) + input_name, 28);
  }
  if (!out->open_truncate(output_name)) {
    ErrorPosition = -1;
    fatal_error(std::string(OPEN_FAILURE) + output_name, 27);
  }
  emit_binary_sentinel(*out);
  // Nothing is written before the form is known, so the output is as if it had been known
  // from the first byte.
  recognize_ascii_release(*reader);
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
  reader->file.close();
  out->close();
}
