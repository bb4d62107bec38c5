#include "convert/pipeline/parallel_reading.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

bool parallel_conversion_worthwhile(const InputFile& file, const PipelineSettings& settings) {
  if (!threads_available()) return false;
  const std::int64_t size = file.regular_file_size();
  if (size < 0 || size - file.consumed() < settings.min_input) return false;
  // The one-thread reader met the end or a failed read already: it finishes what is left.
  if (file.at_end() || file.failed()) return false;
  if (!file.source().in_memory() && ::lseek(file.source().fd, 0, SEEK_CUR) < 0) return false;
  return settings.workers != 0 || usable_cores() > 1;
}

ParallelReading::ParallelReading(const InputFile& file, const PipelineSettings& settings)
    : source_(file.source()),
      offset_(file.consumed()),
      read_at_(file.source().in_memory() ? 0 : ::lseek(file.source().fd, 0, SEEK_CUR)),
      job_bytes_(settings.job_bytes),
      longest_split_value_(settings.longest_split_value),
      tail_(file.cursor(), file.limit()) {}

std::ptrdiff_t ParallelReading::read_next(char* into, std::size_t room) {
  // Bytes in memory are taken from a copy of the reader's source, which stays where it is.
  if (source_.in_memory()) return read_source(source_, into, room);
  for (;;) {
    const ssize_t n = ::pread(source_.fd, into, room, static_cast<off_t>(read_at_));
    if (n > 0) read_at_ += n;
    if (n >= 0 || errno != EINTR) return n;
  }
}

void ParallelReading::begin_job(ConversionJob& job) {
  job.offset = offset_;
  job.end = InputFile::ViewEnd::More;
  job.read_failure = 0;
  job.hand_back = false;
  job.input.assign(tail_.data(), tail_.size());
  have_ = tail_.size();
  tail_.clear();
}

std::size_t ParallelReading::read_more(ConversionJob& job, std::size_t piece) {
  // Up to the job's aimed size and a little more, where its boundary most likely lies; little
  // more at a time after that. A read that fails gives the bytes before the failing one, as it
  // would to the sequential reader, so a job ends where that reader's input would.
  constexpr std::size_t MARGIN = 16 * 1024;
  const std::size_t want = std::min(piece, have_ < job_bytes_ ? job_bytes_ - have_ + MARGIN : MARGIN);
  job.input.reserve_keeping(have_, std::max(have_ + want, job_bytes_ + MARGIN));
  job.input.pad_after(have_);
  const std::ptrdiff_t n = read_next(job.input.data() + have_, want);
  if (n > 0) {
    have_ += static_cast<std::size_t>(n);
    job.input.pad_after(have_);
  } else if (n == 0) {
    job.end = InputFile::ViewEnd::End;
  } else {
    job.end = InputFile::ViewEnd::Failure;
    job.read_failure = errno;
  }
  return have_;
}

void ParallelReading::end_job(ConversionJob& job, std::size_t size) {
  tail_.assign(job.input.data() + size, have_ - size);
  job.input_size = size;
  offset_ += static_cast<std::int64_t>(size);
  have_ = 0;
}

void ParallelReading::end_last_job(ConversionJob& job, std::size_t size) {
  job.input_size = size;
  offset_ += static_cast<std::int64_t>(size);
  have_ = 0;
  finished_ = true;
}
