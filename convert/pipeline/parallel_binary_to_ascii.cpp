#include "convert/pipeline/parallel_binary_to_ascii.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "convert/loops/binary_groups.h"
#include "convert/pipeline/parallel_pipeline.h"
#include "convert/pipeline/parallel_reading.h"

namespace {

// The first NUL in [p, end), eight bytes at a time (the exact zero-byte test); nullptr when
// there is none. Most strings of a drawing are short, so this beats a call per string.
const unsigned char* find_nul(const unsigned char* p, const unsigned char* end) {
  constexpr std::uint64_t LOW7 = 0x7f7f'7f7f'7f7f'7f7f;
  for (; end - p >= 8; p += 8) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    if constexpr (std::endian::native != std::endian::little) word = __builtin_bswap64(word);
    const std::uint64_t zero = ~(((word & LOW7) + LOW7) | word | LOW7);
    if (zero != 0) return p + std::countr_zero(zero) / 8;
  }
  for (; p != end; ++p) {
    if (*p == 0) return p;
  }
  return nullptr;
}

// Where the group at `at` of `bytes` (with `size` of them read) ends, 0 when it is not all
// there; `ends_drawing` tells whether it is the group that ends the drawing.
template <ReleaseForm Form>
std::size_t group_end(const unsigned char* bytes, std::size_t size, std::size_t at, bool& ends_drawing) {
  std::size_t code_size = Form == ReleaseForm::TwoByteCodes ? 2 : 1;
  if (size - at < code_size) return 0;
  std::uint16_t code = bytes[at];
  if constexpr (Form == ReleaseForm::TwoByteCodes) {
    code = static_cast<std::uint16_t>(code | bytes[at + 1] << 8);
  } else if constexpr (Form == ReleaseForm::OneByteCodes) {
    if (code == CODE_ESCAPE) {
      if (size - at < 3) return 0;
      code = static_cast<std::uint16_t>(bytes[at + 1] | bytes[at + 2] << 8);
      code_size = 3;
    }
  }
  at += code_size;
  const ValueKind kind = kind_in_form(Form, code);
  if (kind == ValueKind::String) {
    const unsigned char* nul = find_nul(bytes + at, bytes + size);
    if (nul == nullptr) return 0;
    ends_drawing = is_end_code(code) && nul - (bytes + at) == 3 && std::memcmp(bytes + at, "EOF", 3) == 0;
    return static_cast<std::size_t>(nul - bytes) + 1;
  }
  std::size_t value_size = binary_value_size(kind);
  if (kind == ValueKind::Chunk) {
    if (size - at < 1) return 0;
    value_size = 1 + std::size_t{bytes[at]};
  }
  if (size - at < value_size) return 0;
  return at + value_size;
}

// An ASCII drawing takes about 1.7 (six-decimal reals) to 2.1 (shortest reals) bytes for each
// byte of its binary twin.
constexpr double ASCII_PER_BINARY_BYTE = 2.25;

// The jobs of a binary drawing: each ends at a group's end found by a walk of the groups'
// lengths, which costs far less than their conversion. The walk starts at a guess a few
// kilobytes before the job's aimed end rather than at the job's start, so the splitter walks
// only those; a wrong guess reads a different chain of groups, which soon falls onto the true
// one. Where it does not by the job's end, the job before leaves its last group unconverted
// and the writer converts the job again from the true boundary. A walk that finds no group end
// (inside a long String, or bytes that read as one) ends the job at its limit all the same:
// the job's size stays bounded, and the writer finds the true groups across it.
class BinaryToAsciiJobs : public PipelineDirection {
 public:
  BinaryToAsciiJobs(const BinaryReader& reader, const PipelineSettings& settings)
      : form_(reader.form),
        held_bytes_(reader.file.held_value_bytes()),
        reading_(reader.file, settings),
        guess_window_(settings.guess_window) {}

  // The job ends after the first group from the guess that ends at or past its aimed size, at
  // its limit when none does by then, or at the end of the file or a failed read. A group that ends the drawing on that walk ends
  // only the job, as the guess may be wrong; once the writer meets the true one, it stops the
  // splitter.
  bool next_job(ConversionJob& job) override {
    if (reading_.finished()) return false;
    return with_release_form(form_, [&]<ReleaseForm Form>() { return fill_job<Form>(job); });
  }

  // Measured on a 15-core machine: beyond eight workers this direction, whose output is 1.7 to
  // 2 times its input, is bound by the one writer and the page cache, and more workers only
  // take the cores the splitter and the writer need and keep more jobs in flight.
  std::size_t most_workers() const override { return 8; }

  bool convert(ConversionJob& job, FailureRecord& failures) const override {
    BinaryReader reader(0);
    reader.form = form_;
    reader.file.hold_values_up_to(held_bytes_);
    reader.file.report_to(failures);
    reader.file.view(job.input.data(), job.input_size, job.offset, job.end, job.read_failure);
    OutputFile out(failures, ASCII_WRITE_FAILURE, JOB_OUTPUT_BUFFER);
    CollectedOutput collected(out, job, ASCII_PER_BINARY_BYTE);
    return with_release_form(form_, [&]<ReleaseForm Form>() { return convert_binary_groups<Form>(reader, out); });
  }

  // A value line may hold line feeds of its own, so the output alone does not tell its items
  // apart; converting the job again does.
  OutputItem item_at(const ConversionJob& job, std::size_t offset) const override {
    return item_by_converting_again(*this, job, offset);
  }

  // The groups from the job's start up to the first that is not all there.
  std::size_t whole_groups(const ConversionJob& job) const override {
    return with_release_form(form_, [&]<ReleaseForm Form>() {
      const auto* bytes = reinterpret_cast<const unsigned char*>(job.input.data());
      std::size_t at = 0;
      while (at < job.input_size) {
        bool ends_drawing = false;
        const std::size_t end = group_end<Form>(bytes, job.input_size, at, ends_drawing);
        if (end == 0) return at;
        if (ends_drawing) return job.input_size;
        at = end;
      }
      return at;
    });
  }

 private:
  template <ReleaseForm Form>
  bool fill_job(ConversionJob& job) {
    reading_.begin_job(job);
    const std::size_t aim = reading_.job_bytes();
    std::size_t have = reading_.size();
    while (have < aim && job.end == InputFile::ViewEnd::More) have = reading_.read_more(job);
    // The first job starts on a group, so its walk starts there and finds true groups: where a
    // value far longer than a job begins in it, the whole job is handed back before any job is
    // converted in vain.
    const bool true_walk = std::exchange(first_job_, false);
    std::size_t at = !true_walk && have >= aim && aim > guess_window_ ? aim - guess_window_ : 0;
    for (;;) {
      // A job that meets the end of the input (or a failed read) is the last, so it takes every
      // byte read: a group that ends the drawing on a guessed walk may be no group at all, and
      // ending the job there would drop the true groups after it.
      if (job.end != InputFile::ViewEnd::More) {
        reading_.end_last_job(job, have);
        return true;
      }
      const auto* bytes = reinterpret_cast<const unsigned char*>(job.input.data());
      const std::size_t walkable = std::min(have, reading_.job_limit());
      for (;;) {
        bool ends_drawing = false;
        const std::size_t end = group_end<Form>(bytes, walkable, at, ends_drawing);
        if (end == 0) break;
        at = end;
        if (at >= aim || ends_drawing) {
          reading_.end_job(job, at);
          return true;
        }
      }
      if (have >= reading_.job_limit()) {
        if (true_walk) {
          job.hand_back = true;
          reading_.end_last_job(job, 0);
        } else {
          reading_.end_job(job, reading_.job_limit());
        }
        return true;
      }
      have = reading_.read_more(job);
    }
  }

  ReleaseForm form_;
  std::size_t held_bytes_;  // the conversion's held limit, which the workers' readers keep too
  ParallelReading reading_;
  std::size_t guess_window_;
  bool first_job_ = true;
};

}  // namespace

bool convert_rest_in_parallel(BinaryReader& reader, OutputFile& out, const PipelineSettings& settings) {
  if (!parallel_conversion_worthwhile(reader.file, settings)) return false;
  BinaryToAsciiJobs jobs(reader, settings);
  const PipelineOutcome outcome = run_pipeline(jobs, out, settings);
  if (outcome.end == PipelineOutcome::End::HandedBack) reader.file.seek_to(outcome.offset);
  return outcome.end == PipelineOutcome::End::Converted;
}
