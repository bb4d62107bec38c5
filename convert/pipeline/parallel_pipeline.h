#pragma once
// Converting a large regular file on every core, with output and reports that cannot be told
// from the sequential conversion's.
//
// The input is cut into jobs by one splitting thread, which reads the file in order and finds
// where each job ends (ASCII: line ends, counted so that a job starts on a code line and knows
// its number; binary: a walk of group lengths over the last few kilobytes of the job, from a
// guessed boundary). Workers convert jobs into buffers of their own with the same readers and
// emitters as the sequential loop, each with its own record of conditions and failures; a
// failure found by a worker is only a candidate. The calling thread takes the jobs in order:
// where a binary job's guessed end was not a true boundary, the job before it leaves the bytes
// of its last group unconverted and the job is converted again from there, so what is written
// is exactly what the serial walk would have given. It re-records each job's last condition as
// it reaches it and writes the job through the output, in order, as the one-thread conversion
// writes its groups; it reports a candidate only once everything before it is written, so a
// write failure that comes first wins, as it would sequentially. The writes stay on that one
// thread: the kernel takes buffered writes to one file one at a time under the file's lock
// anyway, and the file's pages and locks stay in one core's caches instead of moving to
// whichever core was free.
//
// Memory is bounded by the jobs in flight, each of a bounded size. A value far longer than a
// job cannot be split: an ASCII job that finds no end of a value line within the settings'
// longest value past its aimed size, or a binary group that runs on that far past the start of
// the job it begins in, hands the conversion back to the one-thread path at the start of that
// job or group, once everything before it is written. Such a value is then read once, in
// order, as one thread reads it, instead of again from every guessed boundary. So does a binary
// drawing whose guessed boundaries are wrong for many of the last few jobs (values a little
// shorter than a job, most boundaries inside one): each such job is converted twice, the second
// time on the writer, and the pipeline would be slower than one thread.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "convert/files/input_file.h"
#include "convert/files/output_file.h"
#include "convert/platform/cores.h"
#include "reports/fatal_report.h"

// How a conversion uses the pipeline, part of its record's settings; tests make jobs tiny there
// to put boundaries everywhere.
struct PipelineSettings {
  std::size_t workers = 0;                    // 0: one per core the process may run on, at most 8
  std::size_t job_bytes = 512 << 10;          // input bytes a job aims at
  // The ASCII splitter reads this much at a time and counts each read's line feeds at once,
  // while its bytes are in the core's own cache (a whole job is larger than that cache).
  std::size_t ascii_read_bytes = 128 << 10;
  std::int64_t min_input = 8 << 20;           // smaller inputs take the sequential way
  std::size_t max_jobs_in_flight = 24;        // bounds the memory
  std::size_t guess_window = 4 << 10;         // a binary job's walk to its end starts this far before it
  std::size_t longest_split_value = 64 << 10;  // a value running on further past a job is left to one thread
  std::size_t misguesses_to_hand_back = 2;      // of the last 8 binary jobs' guessed starts (above 8: never)
};


// The bytes of a job. They grow without being set first (the file's bytes are read over them),
// and WINDOW_PADDING zeroed bytes follow what the splitter put there, as a reader's window
// needs.
class JobBytes {
 public:
  char* data() { return data_.get(); }
  const char* data() const { return data_.get(); }
  // Room for `size` bytes, the first of them kept; what follows them is not set.
  void reserve_keeping(std::size_t kept, std::size_t size);
  // Sets the padding after the first `size` bytes to zero.
  void pad_after(std::size_t size) { std::memset(data_.get() + size, 0, InputFile::WINDOW_PADDING); }
  void assign(const char* bytes, std::size_t size) {
    reserve_keeping(0, size);
    std::memcpy(data_.get(), bytes, size);
    pad_after(size);
  }

 private:
  std::unique_ptr<char[]> data_;
  std::size_t capacity_ = 0;  // bytes, the padding included
};

// One part of the drawing, from the splitter through a worker to the writer.
struct ConversionJob {
  // Set by the splitter.
  std::int64_t offset = 0;      // where `input` begins in the input file
  std::int64_t first_line = 0;  // the number of its first line (ASCII input)
  JobBytes input;               // its bytes, and more read past them
  std::size_t input_size = 0;   // bytes of `input` that belong to the job
  InputFile::ViewEnd end = InputFile::ViewEnd::More;
  int read_failure = 0;         // the condition of a failed read at the end (ViewEnd::Failure)
  bool hand_back = false;       // no job boundary could be found from `offset` on: one thread goes on there
  // Set by the worker.
  std::string output;
  bool ends_drawing = false;    // it holds the group that ends the drawing
  bool failed = false;          // it ends in `failure`, a candidate report
  Report failure{};
  int condition = 0;            // the last condition its conversion recorded, 0 if none
  bool codes_above_255 = false; // its reader met a release-10 code line above 255 (unnamed_release.h)
  // Set by the worker when its last group runs on past its bytes (the job's end was a guess
  // that the true chain of groups did not land on): that group's bytes, which the next job is
  // converted again after.
  std::string rest;
  std::size_t watched = static_cast<std::size_t>(-1);  // an output byte whose item is wanted
  OutputItem watched_item = OutputItem::Header;
};

// What the pipeline needs of a direction of conversion.
class PipelineDirection {
 public:
  virtual ~PipelineDirection() = default;
  // On the splitting thread: fills `job` with the next part of the input; false when none is
  // left. A job that ends the input (End or Failure) is the last.
  virtual bool next_job(ConversionJob& job) = 0;
  // On a worker: converts `job.input` into `job.output`, which it collects with
  // OutputFile::collect_into(&job.output, job.watched), keeping the watched item in
  // `job.watched_item`, until the end of the job or the group that ends the drawing (true). A
  // failure ends it through the fatal routines on `failures`, the job's own record, which hands
  // the report back as a ReportedFailure.
  virtual bool convert(ConversionJob& job, FailureRecord& failures) const = 0;
  // On the writer, after a failed write: the item of the byte `offset` into `job.output`.
  virtual OutputItem item_at(const ConversionJob& job, std::size_t offset) const = 0;
  // On a worker, after the conversion of a job that does not end the input failed: the bytes of
  // its first groups that lie wholly in it. Less than `job.input_size` only where the job's
  // end was a guess that is not a boundary of the groups from its start.
  virtual std::size_t whole_groups(const ConversionJob& job) const { return job.input_size; }
  // The most workers that convert faster than fewer, when the settings leave it to the cores.
  virtual std::size_t most_workers() const { return static_cast<std::size_t>(-1); }
};

// How a run of the pipeline ended, when it did not end in a report.
struct PipelineOutcome {
  enum class End : std::uint8_t {
    NotStarted,  // the threads could not be started; nothing was done
    Converted,   // the drawing is converted and written
    HandedBack,  // everything before `offset` is written; one thread converts the rest from there
  } end = End::NotStarted;
  std::int64_t offset = 0;      // HandedBack: where a group begins in the input
  std::int64_t first_line = 0;  // HandedBack, ASCII input: the number of that group's first line
  bool codes_above_255 = false; // a job written met a release-10 code line above 255
};

// Runs the jobs of `direction` and writes them to `out` in order, until the drawing is
// converted, a value cannot be split, or the report the sequential conversion would give ends
// it. Reports are made on the output's record.
PipelineOutcome run_pipeline(PipelineDirection& direction, OutputFile& out, const PipelineSettings& settings);

// Converts `job` again, as a worker does, watching the byte `watched` of its output; gives the
// item that holds it.
OutputItem item_by_converting_again(const PipelineDirection& direction, const ConversionJob& job,
                                    std::size_t watched);
