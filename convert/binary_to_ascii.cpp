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

  // Only the EOF test needs the last String value, so its verdict is all that is kept.
  bool last_string_is_eof = false;
  GroupRecord record;
  while (!last_string_is_eof && binary_group_follows(*reader)) {
    read_binary_group(record, *reader);
    emit_ascii_group(*out, record, reader->string_size);
    if (record.kind == ValueKind::String) {
      last_string_is_eof =
          reader->string_size == 3 && std::memcmp(record.value, "EOF", 3) == 0;
    }
  }
  out->close();
  reader->file.close();
}
