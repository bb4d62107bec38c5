#pragma once
// One conversion's state, in one record its caller owns: what it runs by (the readers' held
// limit and input buffer, the pipeline's jobs and workers), the record its failures go to, the
// input its reader takes over and the output it opens. Nothing a conversion reads or changes
// lives outside it, so conversions on different threads, or one after another with different
// settings, never see each other; tests make buffers and jobs tiny on the record they convert
// with.

#include <string_view>

#include "convert/files/conversion_ends.h"
#include "convert/files/input_file.h"
#include "convert/files/long_values.h"
#include "convert/pipeline/parallel_pipeline.h"
#include "convert/release_forms/unnamed_release.h"
#include "reports/failure_record.h"

struct ConversionSettings {
  LongValueSettings values;
  PipelineSettings pipeline;
};

struct ConversionRecord {
  // The input's buffer is taken at once, of the size the settings give (see allocated()).
  explicit ConversionRecord(const ConversionSettings& given = {}, FailureMode mode = FailureMode::Throw)
      : settings(given), failures(mode), input(settings.values) {
    input.report_to(failures);
  }
  ConversionRecord(const ConversionRecord&) = delete;
  ConversionRecord& operator=(const ConversionRecord&) = delete;

  // Opens the input by name; false (the condition recorded) when it cannot be opened.
  bool open_input(const char* name) {
    input_name = name;
    input_opened = input.allocated() && input.open(name);
    return input_opened;
  }

  ConversionSettings settings;
  FailureRecord failures;
  // The reader takes over its file, buffer and the bytes read so far (by a look at its first
  // bytes, say); a conversion whose input could not be opened reports so, under `input_name`,
  // with the condition on the record.
  InputFile input;
  bool input_opened = false;
  std::string_view input_name;
  OutputEnd output;
  // The release a drawing that names none is read by, and what its reading told.
  UnnamedRelease release;
};
