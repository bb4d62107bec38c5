#include "convert/ascii_to_binary/ascii_to_binary.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "convert/ascii_to_binary/ascii_groups.h"
#include "convert/ascii_to_binary/ascii_reader.h"
#include "convert/ascii_to_binary/binary_emitter.h"
#include "convert/pipeline/parallel_ascii_to_binary.h"
#include "frontend/fatal_report.h"

namespace {

constexpr const char* OPEN_FAILURE = "Unable to open file : ";

// The opening groups read ahead are converted first; the rest of a large regular file goes
// through the parallel pipeline, anything else on this thread.
template <ReleaseForm Form>
void convert_groups(AsciiReader& reader, OutputFile& out) {
  if (convert_ascii_groups<Form>(reader, out, GroupsUntil::HeldLinesRead)) return;
  if (ascii_input_ended(reader)) return;
  if (convert_rest_in_parallel(reader, out)) return;
  convert_ascii_groups<Form>(reader, out, GroupsUntil::InputEnd);
}

}  // namespace

void convert_ascii_to_binary(const char* input_name, const char* output_name, FailureRecord& failures) {
  // The reader and the output hold the conversion's only storage: their buffers.
  std::unique_ptr<AsciiReader> reader(new (std::nothrow) AsciiReader);
  std::unique_ptr<OutputFile> out(new (std::nothrow) OutputFile(failures, BINARY_WRITE_FAILURE));
  if (!reader || !out || !reader->file.allocated() || !out->allocated()) fatal_error_plain(failures, "", 4);
  reader->file.report_to(failures);

  // The input is opened first, so a missing input leaves an existing output untouched.
  if (!reader->file.open(input_name)) {
    failures.position = -2;
    fatal_error(failures, std::string(OPEN_FAILURE) + input_name, 28);
  }
  if (!out->open_truncate(output_name)) {
    failures.position = -1;
    fatal_error(failures, std::string(OPEN_FAILURE) + output_name, 27);
  }
  emit_binary_sentinel(*out);
  // Nothing is written before the form is known, so the output is as if it had been known
  // from the first byte.
  recognize_ascii_release(*reader);
  with_release_form(reader->form, [&]<ReleaseForm Form>() { convert_groups<Form>(*reader, *out); });
  reader->file.close();
  out->close();
}
