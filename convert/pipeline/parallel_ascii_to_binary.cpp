#include "convert/pipeline/parallel_ascii_to_binary.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "convert/ascii/line_stops.h"
#include "convert/loops/ascii_groups.h"
#include "convert/pipeline/parallel_pipeline.h"
#include "convert/pipeline/parallel_reading.h"

namespace {

// A binary drawing takes about 0.6 to 0.9 bytes for each byte of its ASCII twin.
constexpr double BINARY_PER_ASCII_BYTE = 1.0;

// The jobs of an ASCII drawing: each starts on a code line, whose number it knows, and all but
// the last end right after a value line. A job that finds no such end within its limit (a
// line longer than that) hands the conversion back at its start.
class AsciiToBinaryJobs : public PipelineDirection {
 public:
  AsciiToBinaryJobs(const AsciiReader& reader, const PipelineSettings& settings)
      : form_(reader.form),
        held_bytes_(reader.file.held_value_bytes()),
        reading_(reader.file, settings),
        read_bytes_(std::max<std::size_t>(1, settings.ascii_read_bytes)),
        next_line_(reader.line_counter) {}

  // The job ends after the first line feed at or past its aimed size that ends a value line,
  // and at a SUB, the end of the file or a failed read, whichever comes first.
  bool next_job(ConversionJob& job) override {
    if (reading_.finished()) return false;
    reading_.begin_job(job);
    job.first_line = next_line_;
    const std::size_t aim = reading_.job_bytes();
    std::uint64_t line_feeds = 0;  // before `counted`
    std::size_t counted = 0;
    std::size_t have = reading_.size();
    for (;;) {
      // The sequential reader looks at every byte up to a SUB, and none past it.
      const char* sub = static_cast<const char*>(std::memchr(job.input.data() + counted, '\x1a', have - counted));
      const std::size_t usable = sub != nullptr ? static_cast<std::size_t>(sub - job.input.data()) : have;
      if (counted + 1 < aim) {
        const std::size_t to = std::min(usable, aim - 1);
        if (to > counted) {
          line_feeds += count_line_feeds(job.input.data() + counted, to - counted);
          counted = to;
        }
      }
      const std::size_t searchable = std::min(usable, reading_.job_limit());
      if (counted + 1 >= aim) {
        while (counted < searchable) {
          const char* lf =
              static_cast<const char*>(std::memchr(job.input.data() + counted, '\n', searchable - counted));
          if (lf == nullptr) {
            counted = searchable;
            break;
          }
          counted = static_cast<std::size_t>(lf - job.input.data()) + 1;
          if (++line_feeds % 2 == 0) {
            next_line_ += static_cast<std::int64_t>(line_feeds);
            reading_.end_job(job, counted);
            return true;
          }
        }
      }
      // No value line ends within the job's limit: the line that runs past it is left to one
      // thread, from the job's start.
      if (counted >= reading_.job_limit()) {
        job.hand_back = true;
        reading_.end_last_job(job, 0);
        return true;
      }
      if (sub != nullptr) {
        job.end = InputFile::ViewEnd::End;
        reading_.end_last_job(job, usable + 1);
        return true;
      }
      if (job.end != InputFile::ViewEnd::More) {
        reading_.end_last_job(job, have);
        return true;
      }
      have = reading_.read_more(job, read_bytes_);
    }
  }

  // Measured on a 15-core machine: with a drawing converted at some 700 MB a second on one
  // core, eight workers keep pace with the kernel's copies of the input into the jobs and of
  // the output into the page cache, and more only take the cores the splitter and the writer
  // need.
  std::size_t most_workers() const override { return 8; }

  bool convert(ConversionJob& job, FailureRecord& failures) const override {
    AsciiReader reader(0);
    reader.form = form_;
    reader.file.hold_values_up_to(held_bytes_);
    reader.line_counter = job.first_line;
    reader.file.report_to(failures);
    reader.file.view(job.input.data(), job.input_size, job.offset, job.end, job.read_failure);
    OutputFile out(failures, BINARY_WRITE_FAILURE, JOB_OUTPUT_BUFFER);
    CollectedOutput collected(out, job, BINARY_PER_ASCII_BYTE);
    const GroupsUntil until = job.end == InputFile::ViewEnd::More ? GroupsUntil::WindowEnd : GroupsUntil::InputEnd;
    const bool ended = with_release_form(form_, [&]<ReleaseForm Form>() { return convert_ascii_groups<Form>(reader, out, until); });
    job.codes_above_255 = reader.codes_above_255;
    return ended;
  }

  // The output is binary groups from the job's first on, so walking them finds the item.
  OutputItem item_at(const ConversionJob& job, std::size_t offset) const override {
    const auto* bytes = reinterpret_cast<const unsigned char*>(job.output.data());
    std::size_t at = 0;
    for (;;) {
      std::size_t code_size = form_ == ReleaseForm::TwoByteCodes ? 2 : 1;
      std::uint16_t code = bytes[at];
      if (form_ == ReleaseForm::TwoByteCodes) {
        code = static_cast<std::uint16_t>(code | bytes[at + 1] << 8);
      } else if (form_ == ReleaseForm::OneByteCodes && code == CODE_ESCAPE) {
        code = static_cast<std::uint16_t>(bytes[at + 1] | bytes[at + 2] << 8);
        code_size = 3;
      }
      if (offset < at + code_size) return OutputItem::Code;
      at += code_size;
      const ValueKind kind = kind_in_form(form_, code);
      std::size_t value_size = binary_value_size(kind);
      if (kind == ValueKind::String) {
        value_size = static_cast<std::size_t>(static_cast<const unsigned char*>(std::memchr(bytes + at, 0, job.output.size() - at)) - (bytes + at)) + 1;
      } else if (kind == ValueKind::Chunk) {
        value_size = 1 + std::size_t{bytes[at]};
      }
      if (offset < at + value_size) return OutputItem::Value;
      at += value_size;
    }
  }

 private:
  ReleaseForm form_;
  std::size_t held_bytes_;  // the conversion's held limit, which the workers' readers keep too
  ParallelReading reading_;
  std::size_t read_bytes_;
  std::int64_t next_line_;
};

}  // namespace

bool convert_rest_in_parallel(AsciiReader& reader, OutputFile& out, const PipelineSettings& settings) {
  if (reader.held_read_failed || !parallel_conversion_worthwhile(reader.file, settings)) return false;
  AsciiToBinaryJobs jobs(reader, settings);
  const PipelineOutcome outcome = run_pipeline(jobs, out, settings);
  reader.codes_above_255 |= outcome.codes_above_255;
  if (outcome.end == PipelineOutcome::End::HandedBack) {
    reader.input.go_to(outcome.offset);
    reader.line_counter = outcome.first_line;
  }
  return outcome.end == PipelineOutcome::End::Converted;
}
