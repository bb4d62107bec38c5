/*
 * Runs a whole binary-to-ASCII conversion on one ConversionRecord. The reader takes over the
 * record's input, and the output is opened only once the input is known to be open. Then the
 * sentinel is checked, the form is settled from the opening groups, and the groups are converted
 * by code instantiated for that form. The by-name overload just fills in the record's two ends
 * first.
 */
#include "convert/conversion/binary_to_ascii.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "convert/loops/binary_groups.h"
#include "convert/binary/binary_reader.h"
#include "convert/pipeline/parallel_binary_to_ascii.h"
#include "reports/fatal_report.h"

namespace {

constexpr const char* OPEN_FAILURE = "Unable to open file : ";

// A large regular file goes through the parallel pipeline, anything else on this thread.
template <ReleaseForm Form>
void convert_groups(BinaryReader& reader, OutputFile& out, const PipelineSettings& settings) {
  if (convert_rest_in_parallel(reader, out, settings)) return;
  convert_binary_groups<Form>(reader, out);
}

}  // namespace

void convert_binary_to_ascii(ConversionRecord& conversion) {
  FailureRecord& failures = conversion.failures;
  const PipelineSettings& settings = conversion.settings.pipeline;
  const OutputEnd& output = conversion.output;
  UnnamedRelease& release = conversion.release;
  // The reader and the output hold the conversion's only storage: their buffers (the reader's
  // are the input's).
  std::unique_ptr<BinaryReader> reader(new (std::nothrow) BinaryReader(0));
  std::unique_ptr<OutputFile> out(new (std::nothrow) OutputFile(failures, ASCII_WRITE_FAILURE));
  // The code below dereferences both pointers, so it relies on this report not returning.
  if (!reader || !out || !reader->file.allocated() || !conversion.input.allocated() || !out->allocated()) {
    fatal_error_plain(failures, "", NO_STORAGE);
  }
  reader->file = std::move(conversion.input);
  reader->file.report_to(failures);

  if (!conversion.input_opened) {
    // Position -1 stands for the binary side and -2 for the ASCII side, whichever is the input;
    // ascii_to_binary.cpp uses the same pair.
    failures.position = -1;
    fatal_error(failures, std::string(OPEN_FAILURE) + std::string(conversion.input_name), BINARY_INPUT_NOT_OPENED);
  }
  if (!open_output_end(*out, output)) {
    failures.position = -2;
    reader->file.close();
    fatal_error(failures, std::string(OPEN_FAILURE) + std::string(output_end_name(output)), ASCII_OUTPUT_NOT_OPENED);
  }
  check_binary_sentinel(*reader);
  recognize_binary_release(*reader);
  // The form must be final here, since the next line turns it into a template argument.
  reader->form = form_to_read(reader->release_named, reader->form, release);
  with_release_form(reader->form, [&]<ReleaseForm Form>() { convert_groups<Form>(*reader, *out, settings); });
  out->close();
  reader->file.close();
}

void convert_binary_to_ascii(const char* input_name, const char* output_name, ConversionRecord& conversion) {
  conversion.open_input(input_name);
  conversion.output = OutputEnd{.name = output_name};
  convert_binary_to_ascii(conversion);
}
