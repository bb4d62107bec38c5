#include "convert/conversion/ascii_to_binary.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "convert/loops/ascii_groups.h"
#include "convert/ascii/ascii_reader.h"
#include "convert/binary/binary_emitter.h"
#include "convert/files/byte_order_mark.h"
#include "convert/pipeline/parallel_ascii_to_binary.h"
#include "reports/fatal_report.h"

namespace {

constexpr const char* OPEN_FAILURE = "Unable to open file : ";

// The opening's lines held while the release was looked for are converted first; the rest of a
// large regular file goes through the parallel pipeline, anything else on this thread.
template <ReleaseForm Form>
void convert_groups(AsciiReader& reader, OutputFile& out, const PipelineSettings& settings) {
  if (convert_ascii_groups<Form>(reader, out, GroupsUntil::HeldLinesRead)) return;
  if (ascii_input_ended(reader)) return;
  if (convert_rest_in_parallel(reader, out, settings)) return;
  convert_ascii_groups<Form>(reader, out, GroupsUntil::InputEnd);
}

}  // namespace

void convert_ascii_to_binary(ConversionRecord& conversion) {
  FailureRecord& failures = conversion.failures;
  const PipelineSettings& settings = conversion.settings.pipeline;
  const OutputEnd& output = conversion.output;
  UnnamedRelease& release = conversion.release;
  // The reader and the output hold the conversion's only storage: their buffers (the reader's
  // are the input's).
  std::unique_ptr<AsciiReader> reader(new (std::nothrow) AsciiReader(0));
  std::unique_ptr<OutputFile> out(new (std::nothrow) OutputFile(failures, BINARY_WRITE_FAILURE));
  if (!reader || !out || !reader->file.allocated() || !conversion.input.allocated() || !out->allocated()) {
    fatal_error_plain(failures, "", NO_STORAGE);
  }
  reader->file = std::move(conversion.input);
  reader->file.report_to(failures);

  // The input is opened first, so a missing input leaves an existing output untouched.
  if (!conversion.input_opened) {
    failures.position = -2;
    fatal_error(failures, std::string(OPEN_FAILURE) + std::string(conversion.input_name), ASCII_INPUT_NOT_OPENED);
  }
  if (!open_output_end(*out, output)) {
    failures.position = -1;
    fatal_error(failures, std::string(OPEN_FAILURE) + std::string(output_end_name(output)), BINARY_OUTPUT_NOT_OPENED);
  }
  emit_binary_sentinel(*out);
  pass_over_byte_order_mark(reader->file);
  // Nothing is written before the form is known, so the output is as if it had been known
  // from the first byte.
  recognize_ascii_release(*reader);
  reader->form = form_to_read(reader->release_named, reader->form, release);
  with_release_form(reader->form, [&]<ReleaseForm Form>() { convert_groups<Form>(*reader, *out, settings); });
  // A drawing that names release 10, or one the caller chose release 10 for, is read so by
  // someone's word: only the default reading of an unnamed one is told.
  release.codes_above_255 = !reader->release_named && !release.chosen && reader->codes_above_255;
  reader->file.close();
  out->close();
}

void convert_ascii_to_binary(const char* input_name, const char* output_name, ConversionRecord& conversion) {
  conversion.open_input(input_name);
  conversion.output = OutputEnd{.name = output_name};
  convert_ascii_to_binary(conversion);
}
