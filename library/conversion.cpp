// The public conversions: each runs the direction's conversion on a failure record of its own
// that throws, and turns what is thrown into the result.

#include "dxfconvert/conversion.h"

#include <cstring>
#include <new>

#include "convert/conversion/ascii_to_binary.h"
#include "convert/conversion/binary_to_ascii.h"
#include "convert/conversion/conversion_record.h"
#include "convert/files/conversion_ends.h"
#include "convert/files/same_file.h"
#include "convert/release_forms/group_encoding.h"
#include "convert/release_forms/unnamed_release.h"
#include "reports/fatal_report.h"
#include "library/settings_conversion.h"

namespace dxfconvert {

namespace {

// The caller's threads over the settings the conversion starts from.
ConversionSettings settings_for(const ConversionOptions& options, ConversionSettings settings) {
  if (options.threads == 1) {
    settings.pipeline.min_input = INT64_MAX;
  } else if (options.threads > 1) {
    settings.pipeline.workers = options.threads;
  }
  return settings;
}

// Reads until the window holds the sentinel's bytes or the input ends; nothing is taken, so the
// conversion reads the same bytes afterwards.
Direction detect_in(InputFile& input) {
  while (static_cast<std::size_t>(input.limit() - input.cursor()) < BINARY_SENTINEL_SIZE) {
    const bool more = input.cursor() == input.limit() ? input.refill() : input.extend();
    if (!more) break;
  }
  return detect_direction(std::string_view(input.cursor(), static_cast<std::size_t>(input.limit() - input.cursor())));
}

// Room for the output of a conversion from memory to memory taken at once: about twice what
// most drawings give (a binary drawing is about 0.5 to 0.6 of its ASCII twin). Only the pages
// written are ever touched, so the rest costs no memory, while growing by doubling would copy
// the output over and over.
void reserve_output(std::string& output, std::size_t input_size, Direction direction) {
  const double per_input = direction == Direction::BinaryToAscii ? 4.0 : 1.25;
  const double wanted = static_cast<double>(input_size) * per_input;
  if (wanted < static_cast<double>(output.max_size() / 2)) output.reserve(static_cast<std::size_t>(wanted));
}

// How the input is reached.
struct InputSource {
  const char* name = nullptr;      // a file by name
  int fd = -1;                     // a descriptor of the caller's
  const std::string_view* bytes = nullptr;
  const ByteStreams* streams = nullptr;  // their pull function
};

// The release to convert a drawing that names none by; false when the text names none.
bool unnamed_release_of(const ConversionOptions& options, UnnamedRelease& release) {
  if (options.release.empty()) return true;
  release.chosen = true;
  return release_text_form(options.release, release.form);
}

ConversionResult run(const InputSource& source, const OutputEnd& output, const ConversionOptions& options,
                     const ConversionSettings& settings) {
  ConversionResult result;
  result.direction = options.direction == Direction::BinaryToAscii ? Direction::BinaryToAscii : Direction::AsciiToBinary;
  UnnamedRelease release;
  if (!unnamed_release_of(options, release)) {
    result.status = Status::Failed;
    result.report = plain_report("Not a release : " + options.release, NOT_A_RELEASE);
    return result;
  }
  try {
    ConversionRecord conversion(settings_for(options, settings));
    conversion.release = release;
    conversion.output = output;
    InputFile& input = conversion.input;
    if (source.bytes != nullptr) {
      input.use_memory(source.bytes->data(), source.bytes->size(), options.progress, options.progress_context);
      conversion.input_opened = true;
    } else if (source.streams != nullptr) {
      input.use_function(source.streams->pull, source.streams->pull_context);
      conversion.input_opened = true;
    } else if (source.fd >= 0) {
      input.use_descriptor(source.fd);
      conversion.input_opened = true;
    } else {
      conversion.open_input(source.name != nullptr ? source.name : "");
    }
    if (options.direction == Direction::Detect && conversion.input_opened && input.allocated()) {
      result.direction = detect_in(input);
    }
    if (source.bytes != nullptr && output.bytes != nullptr) {
      reserve_output(*output.bytes, source.bytes->size(), result.direction);
    }
    if (result.direction == Direction::BinaryToAscii) {
      convert_binary_to_ascii(conversion);
    } else {
      convert_ascii_to_binary(conversion);
    }
    if (conversion.release.codes_above_255) result.warning = Warning::UnnamedReleaseCodesAbove255;
  } catch (const ReportedFailure& failure) {
    result.status = Status::Failed;
    result.report = failure.report();
  } catch (const std::bad_alloc&) {
    // Storage that ran out where nothing reports it (a String grown past memory) is reported as
    // the conversion's own storage failure.
    result.status = Status::Failed;
    result.report = storage_report();
  }
  return result;
}

// One file on both sides is refused before anything is opened, as the programs refuse it:
// opening the output would empty the input before a byte of it was read.
ConversionResult refused(const ConversionOptions& options) {
  ConversionResult result;
  result.status = Status::Failed;
  result.direction = options.direction == Direction::BinaryToAscii ? Direction::BinaryToAscii : Direction::AsciiToBinary;
  result.report = same_file_report();
  return result;
}

}  // namespace

bool is_release(std::string_view text) {
  ReleaseForm form{};
  return release_text_form(text, form);
}

const char* warning_text(Warning warning) {
  switch (warning) {
    case Warning::UnnamedReleaseCodesAbove255:
      return "names no release ($ACADVER) but holds group codes above 255: converted by the release-10 rules";
    case Warning::None:
      break;
  }
  return "";
}

Direction detect_direction(std::string_view first_bytes) {
  const bool binary = first_bytes.size() >= BINARY_SENTINEL_SIZE &&
                      std::memcmp(first_bytes.data(), BINARY_SENTINEL, BINARY_SENTINEL_SIZE) == 0;
  return binary ? Direction::BinaryToAscii : Direction::AsciiToBinary;
}

ConversionResult convert_file(const char* input_name, const char* output_name, const ConversionOptions& options,
                              const ConversionSettings& settings) {
  if (input_name != nullptr && output_name != nullptr && names_same_file(input_name, output_name)) return refused(options);
  InputSource source;
  source.name = input_name;
  return run(source, OutputEnd{.name = output_name != nullptr ? output_name : ""}, options, settings);
}

ConversionResult convert_memory(std::string_view input, std::string& output, const ConversionOptions& options,
                                const ConversionSettings& settings) {
  InputSource source;
  source.bytes = &input;
  return run(source, OutputEnd{.bytes = &output}, options, settings);
}

ConversionResult convert_descriptor(int input_fd, int output_fd, const ConversionOptions& options,
                                    const ConversionSettings& settings) {
  if (input_fd >= 0 && output_fd >= 0 && descriptors_share_regular_file(input_fd, output_fd)) return refused(options);
  InputSource source;
  source.fd = input_fd;
  if (input_fd < 0) source.name = "";  // no input: reported as an input that cannot be opened
  if (output_fd < 0) return run(source, OutputEnd{.name = ""}, options, settings);
  return run(source, OutputEnd{.fd = output_fd}, options, settings);
}

ConversionResult convert_streams(const ByteStreams& streams, const ConversionOptions& options,
                                 const ConversionSettings& settings) {
  InputSource source;
  source.streams = &streams;
  return run(source, OutputEnd{.push = streams.push, .push_context = streams.push_context}, options, settings);
}

ConversionResult convert_file(const char* input_name, const char* output_name, const ConversionOptions& options) {
  return convert_file(input_name, output_name, options, ConversionSettings{});
}

ConversionResult convert_memory(std::string_view input, std::string& output, const ConversionOptions& options) {
  return convert_memory(input, output, options, ConversionSettings{});
}

ConversionResult convert_descriptor(int input_fd, int output_fd, const ConversionOptions& options) {
  return convert_descriptor(input_fd, output_fd, options, ConversionSettings{});
}

ConversionResult convert_streams(const ByteStreams& streams, const ConversionOptions& options) {
  return convert_streams(streams, options, ConversionSettings{});
}

}  // namespace dxfconvert
