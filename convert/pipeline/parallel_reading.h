#pragma once
// The splitting thread's reading of a regular file for the parallel conversions, and what both
// directions' jobs share.

#include <cstddef>
#include <cstdint>
#include <string>

#include "convert/files/input_file.h"
#include "convert/files/output_file.h"
#include "convert/pipeline/parallel_pipeline.h"

// A job's output is gathered in a buffer of this size before it joins the job's bytes.
inline constexpr std::size_t JOB_OUTPUT_BUFFER = 64 * 1024;

// Whether the rest of `file`, from the bytes its reader has taken on, is worth converting in
// parallel: the platform has threads, the input is a regular file or memory with at least the
// settings' minimum left, whose position is known, and there is more than one worker (or
// workers set explicitly).
bool parallel_conversion_worthwhile(const InputFile& file, const PipelineSettings& settings);

// Reads a regular file (or an input in memory) on from where its one-thread reader stands, into
// one job's bytes at a time: first the bytes that reader has read and not taken, then the
// input in order, so the input is read once, as the one-thread conversion reads it. The reads
// name their offsets (or take from a copy of the reader's source in memory) and leave the
// reader's source where that reader left it, so that reader can go on from any group
// (InputFile::seek_to) when the pipeline hands the conversion back.
class ParallelReading {
 public:
  ParallelReading(const InputFile& file, const PipelineSettings& settings);

  std::size_t job_bytes() const { return job_bytes_; }
  // The most bytes a job grows to while its end is looked for.
  std::size_t job_limit() const { return job_bytes_ + longest_split_value_; }

  // Starts `job` at the first byte not yet in a job: the bytes read past the previous job.
  void begin_job(ConversionJob& job);
  // Reads once more into `job`, at most `piece` bytes; at the end of the file or on a failed
  // read the job's `end` says so. Gives the bytes now in the job.
  std::size_t read_more(ConversionJob& job, std::size_t piece = static_cast<std::size_t>(-1));
  std::size_t size() const { return have_; }
  // Ends `job` after its first `size` bytes; the rest begins the next job.
  void end_job(ConversionJob& job, std::size_t size);
  // Ends `job` after its first `size` bytes; nothing follows.
  void end_last_job(ConversionJob& job, std::size_t size);
  // Whether the last job is made.
  bool finished() const { return finished_; }

 private:
  // Up to `room` bytes at the next offset: how many, 0 at the end, -1 with errno set.
  std::ptrdiff_t read_next(char* into, std::size_t room);

  InputSource source_;        // a copy of the reader's
  std::int64_t offset_;       // in the input, of the first byte not yet in a finished job
  std::int64_t read_at_;      // in the file, of the next byte to read (a descriptor's input)
  std::size_t job_bytes_;
  std::size_t longest_split_value_;
  std::size_t have_ = 0;      // bytes in the job being filled
  std::string tail_;          // bytes read past the last finished job
  bool finished_ = false;
};

// Collects a worker's output into its job for as long as it lives. Room for about
// `output_per_input` times the job's bytes is taken at once, so that the output does not grow
// by doubling (which would keep up to twice its bytes for every job in flight).
class CollectedOutput {
 public:
  CollectedOutput(OutputFile& out, ConversionJob& job, double output_per_input) : out_(out), job_(job) {
    job.output.reserve(static_cast<std::size_t>(static_cast<double>(job.input_size) * output_per_input));
    out.collect_into(&job.output, job.watched);
  }
  ~CollectedOutput() {
    out_.flush();
    job_.watched_item = out_.watched_item();
  }
  CollectedOutput(const CollectedOutput&) = delete;
  CollectedOutput& operator=(const CollectedOutput&) = delete;

 private:
  OutputFile& out_;
  ConversionJob& job_;
};
