#include "convert/ascii_to_binary.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "convert/ascii_reader.h"
#include "convert/binary_emitter.h"
#include "frontend/fatal_report.h"

namespace {

constexpr WriteFailureReport BINARY_WRITE_FAILURE = {"Unable to write dxf.", 29, 30, "", 0};
constexpr const char* OPEN_FAILURE = "Unable to open file : ";

bool is_eof_text(const char* text, std::size_t size) {
  return size == 3 && std::memcmp(text, "EOF", 3) == 0;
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

  // Only the EOF test needs the last String value, so its verdict is all that is kept.
  bool last_string_is_eof = false;
  GroupRecord record;
  while (!last_string_is_eof && !reader->input.at_end()) {
    read_ascii_group(record, *reader);
    if (record.kind == ValueKind::String) {
      const char* text = static_cast<const char*>(record.value);
      emit_binary_string_group(*out, record.code, text, reader->string_size);
      last_string_is_eof = is_eof_text(text, reader->string_size);
    } else {
      emit_binary_group(*out, record.code, record.value);
    }
  }
  reader->file.close();
  out->close();
}
