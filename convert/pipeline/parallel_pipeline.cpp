#include "convert/pipeline/parallel_pipeline.h"

#include <bit>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

void JobBytes::reserve_keeping(std::size_t kept, std::size_t size) {
  const std::size_t needed = size + InputFile::WINDOW_PADDING;
  if (needed <= capacity_) return;
  // Jobs are of about one size, so what one needs is nearly what it keeps; only a job that grows
  // far beyond (a very long line) grows by half again each time.
  const std::size_t grown = std::max(needed, capacity_ + capacity_ / 2);
  std::unique_ptr<char[]> larger(new char[grown]);
  if (kept > 0) std::memcpy(larger.get(), data_.get(), kept);
  data_ = std::move(larger);
  capacity_ = grown;
}

namespace {

constexpr std::size_t NO_JOB = static_cast<std::size_t>(-1);

// The writer has written the group that ends the drawing.
struct DrawingEnded {};

// Converts one job with a failure record of its own, which hands a report back as the job's
// candidate.
void convert_once(const PipelineDirection& direction, ConversionJob& job) {
  FailureRecord failures(FailureMode::Throw);
  job.output.clear();
  job.ends_drawing = false;
  job.failed = false;
  job.codes_above_255 = false;
  job.watched_item = OutputItem::Header;
  try {
    job.ends_drawing = direction.convert(job, failures);
  } catch (const ReportedFailure& failure) {
    job.failed = true;
    job.failure = failure.report();
  } catch (const std::bad_alloc&) {
    // No storage for the job's output: reported as the conversion's storage failure.
    job.failed = true;
    job.failure = storage_report();
  }
  job.condition = failures.condition;
}

// Converts one job. A job whose last group runs on past its bytes fails as a drawing cut there
// would; it is converted again without that group, whose bytes are kept for the next job.
void convert_job(const PipelineDirection& direction, ConversionJob& job) {
  job.rest.clear();
  convert_once(direction, job);
  if (!job.failed || job.end != InputFile::ViewEnd::More) return;
  const std::size_t whole = direction.whole_groups(job);
  if (whole == job.input_size) return;
  try {
    job.rest.assign(job.input.data() + whole, job.input_size - whole);
  } catch (const std::bad_alloc&) {
    return;  // reported as the conversion's storage failure, as the one-thread reader would
  }
  job.input_size = whole;
  job.input.pad_after(whole);
  convert_once(direction, job);
}

// Makes `job` begin with `rest`, the bytes of the group that the job before it left
// unconverted, and converts it again from there. What its first conversion left unconverted
// is its own again.
void convert_after_rest(const PipelineDirection& direction, ConversionJob& job, const std::string& rest) {
  JobBytes joined;
  const std::size_t size = rest.size() + job.input_size + job.rest.size();
  try {
    joined.reserve_keeping(0, size);
  } catch (const std::bad_alloc&) {
    // No storage to read the job from its true start: the conversion's storage failure.
    job.output.clear();
    job.rest.clear();
    job.ends_drawing = false;
    job.failed = true;
    job.failure = storage_report();
    return;
  }
  std::memcpy(joined.data(), rest.data(), rest.size());
  std::memcpy(joined.data() + rest.size(), job.input.data(), job.input_size);
  std::memcpy(joined.data() + rest.size() + job.input_size, job.rest.data(), job.rest.size());
  job.input_size = size;
  job.input = std::move(joined);
  job.input.pad_after(job.input_size);
  job.offset -= static_cast<std::int64_t>(rest.size());
  convert_job(direction, job);
}

class Pipeline {
 public:
  Pipeline(PipelineDirection& direction, std::size_t workers, std::size_t slots, const PipelineSettings& settings)
      : direction_(direction),
        jobs_(slots),
        converted_(slots, NO_JOB),
        workers_(workers),
        longest_split_value_(settings.longest_split_value),
        misguesses_to_hand_back_(settings.misguesses_to_hand_back),
        refill_((slots - 1) / 4) {}
  ~Pipeline() { stop(); }
  Pipeline(const Pipeline&) = delete;
  Pipeline& operator=(const Pipeline&) = delete;

  bool start() {
    try {
      for (std::size_t i = 0; i < workers_; ++i) threads_.emplace_back([this] { work(); });
      threads_.emplace_back([this] { split(); });
    } catch (const std::system_error&) {
      stop();
      return false;
    }
    return true;
  }

  // Writes the jobs in order through the output on this thread, until the drawing ends, a
  // candidate failure is reached or a value cannot be split, so the file and the report are
  // those of the one-thread conversion. Gives where the one-thread conversion goes on, if
  // anywhere.
  std::optional<PipelineOutcome> write(OutputFile& out) {
    for (std::size_t k = 0; wait_for_job(k);) {
      const Batch batch = take_batch(k);
      write_batch(out, batch);
      if (batch.hand_back) return batch.hand_back;
      k = batch.end;
    }
    return std::nullopt;
  }

  bool codes_above_255() const { return codes_above_255_; }

  void stop() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    room_.notify_all();
    work_.notify_all();
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
  }

 private:
  // Waits until job k is converted; false when there is no job k: the input is all converted.
  // Only the conversion of the job waited for wakes this thread, not every job's.
  bool wait_for_job(std::size_t k) {
    std::unique_lock lock(mutex_);
    awaited_ = k;
    done_.wait(lock, [&] { return converted_[k % jobs_.size()] == k || k >= total_; });
    awaited_ = NO_JOB;
    return converted_[k % jobs_.size()] == k;
  }

  // Takes a converted job in as the next one written: converted again behind the bytes the
  // last one left, if its start was guessed wrong. Gives where one thread goes on after it,
  // when the splitting is to end there.
  std::optional<PipelineOutcome> take_job(ConversionJob& job) {
    const bool misguessed = !rest_.empty();
    misguesses_ = (misguesses_ << 1 | (misguessed ? 1U : 0U)) & 0xff;
    if (misguessed) convert_after_rest(direction_, job, rest_);
    rest_ = std::move(job.rest);
    // Only the jobs written count: one past the drawing's end is not part of it.
    codes_above_255_ |= job.codes_above_255;
    // A group that has run on this far from its start cannot be split at a true boundary any
    // time soon, and where most guessed starts are wrong, most jobs are converted twice: one
    // thread goes on from the next true group, once this job's whole groups are written.
    // (Only a binary job's start is guessed: an ASCII job never hands back here, where the
    // number of the next line is not known.)
    const bool misguessing =
        misguessed && static_cast<std::size_t>(std::popcount(misguesses_)) >= misguesses_to_hand_back_;
    if ((rest_.size() > longest_split_value_ || misguessing) && !job.failed && !job.ends_drawing) {
      return PipelineOutcome{PipelineOutcome::End::HandedBack, job.offset + static_cast<std::int64_t>(job.input_size), 0};
    }
    return std::nullopt;
  }

  // Jobs taken in to be written with one call, with where one thread goes on after them.
  struct Batch {
    std::size_t begin = 0;
    std::size_t end = 0;  // one past the last
    std::optional<PipelineOutcome> hand_back;
  };

  // Takes in job k, which is converted, and the jobs after it that are converted already, up to
  // some two megabytes of output: a large write costs the kernel less a byte than a small one.
  // A job that fails, ends the drawing or hands the conversion back ends the batch.
  Batch take_batch(std::size_t k) {
    constexpr std::size_t BATCH_BYTES = 2 << 20;
    constexpr std::size_t MOST_JOBS = 16;
    Batch batch{k, k, std::nullopt};
    std::size_t bytes = 0;
    for (;;) {
      ConversionJob& job = jobs_[batch.end % jobs_.size()];
      if (job.hand_back) {
        batch.hand_back = PipelineOutcome{PipelineOutcome::End::HandedBack,
                                          job.offset - static_cast<std::int64_t>(rest_.size()), job.first_line};
        return batch;
      }
      batch.hand_back = take_job(job);
      ++batch.end;
      bytes += job.output.size();
      if (batch.hand_back || job.failed || job.ends_drawing || bytes >= BATCH_BYTES ||
          batch.end - batch.begin == MOST_JOBS || !converted_already(batch.end)) {
        return batch;
      }
    }
  }

  bool converted_already(std::size_t k) {
    std::lock_guard lock(mutex_);
    return converted_[k % jobs_.size()] == k;
  }

  // Writes the batch's jobs at the file's end, as the one-thread conversion would, each with the
  // condition it was reached with, and reports the last one's candidate or ends the writing after
  // it as that would; then gives their slots back.
  void write_batch(OutputFile& out, const Batch& batch) {
    OutputFile::Piece pieces[16];
    const std::size_t count = batch.end - batch.begin;
    for (std::size_t i = 0; i < count; ++i) {
      const ConversionJob& job = jobs_[(batch.begin + i) % jobs_.size()];
      pieces[i] = OutputFile::Piece{job.output.data(), job.output.size()};
    }
    const Writing writing{this, &out, batch.begin};
    out.write_through(pieces, count, OutputFile::PieceCalls{&writing, job_reached, item_in_job});
    if (count > 0) {
      const ConversionJob& last = jobs_[(batch.end - 1) % jobs_.size()];
      if (last.failed) report(last.failure, out.failures());
      if (last.ends_drawing) throw DrawingEnded{};
    }
    bool wake_splitter = false;
    {
      std::lock_guard lock(mutex_);
      for (std::size_t k = batch.begin; k < batch.end; ++k) converted_[k % jobs_.size()] = NO_JOB;
      written_ = batch.end;
      wake_splitter = room_wanted_ != NO_JOB && written_ >= room_wanted_;
      if (wake_splitter) room_wanted_ = NO_JOB;
    }
    if (wake_splitter) room_.notify_one();
  }

  struct Writing {
    const Pipeline* pipeline;
    OutputFile* out;
    std::size_t first;  // the job of the first piece
    const ConversionJob& job(std::size_t piece) const {
      return pipeline->jobs_[(first + piece) % pipeline->jobs_.size()];
    }
  };
  // A job's last condition is recorded as the writing reaches it, as the one-thread conversion
  // records it before the job's groups are written.
  static void job_reached(const void* context, std::size_t piece) {
    const auto* writing = static_cast<const Writing*>(context);
    record_system_error(writing->out->failures(), writing->job(piece).condition);
  }
  static OutputItem item_in_job(const void* context, std::size_t piece, std::size_t offset) {
    const auto* writing = static_cast<const Writing*>(context);
    return writing->pipeline->direction_.item_at(writing->job(piece), offset);
  }

  [[noreturn]] static void report(const Report& failure, FailureRecord& failures) {
    failures.position = failure.position;
    if (failure.plain) fatal_error_plain(failures, failure.message, failure.code);
    fatal_error(failures, failure.message, failure.code);
  }

  // The splitting thread: the next job goes into the slot the writer has finished with. When
  // every slot is taken it waits until a quarter of them are free again, and then splits that
  // many jobs in a row: the writer, which gives the slots back one at a time, wakes it once for
  // them instead of once for each.
  void split() {
    for (std::size_t k = 1; total_ == NO_JOB; ++k) {
      {
        std::unique_lock lock(mutex_);
        if (k >= written_ + jobs_.size()) {
          room_wanted_ = k + 1 + refill_ - jobs_.size();
          room_.wait(lock, [&] { return stopping_ || room_wanted_ == NO_JOB; });
        }
        if (stopping_) return;
      }
      split_job(k);
    }
  }

 public:
  // Makes the first job on the calling thread, before any other thread is started; gives the
  // outcome at once when the pipeline is to hand the conversion back already at its start.
  std::optional<PipelineOutcome> split_first_job() {
    split_job(0);
    const ConversionJob& job = jobs_[0];
    if (total_ == 1 && job.hand_back) {
      return PipelineOutcome{PipelineOutcome::End::HandedBack, job.offset, job.first_line};
    }
    return std::nullopt;
  }

 private:
  // Makes job k and queues it; the job that ends the input, or hands the conversion back, is
  // the last.
  void split_job(std::size_t k) {
    ConversionJob& job = jobs_[k % jobs_.size()];
    bool more = false;
    try {
      more = direction_.next_job(job);
    } catch (const std::bad_alloc&) {
      // No storage for the job's bytes: the input cannot be read on from here.
      job.input_size = 0;
      job.end = InputFile::ViewEnd::Failure;
      job.read_failure = ENOMEM;
      more = true;
    }
    std::lock_guard lock(mutex_);
    if (!more) {
      total_ = k;
      done_.notify_all();
      return;
    }
    queue_.push_back(k);
    work_.notify_one();
    if (job.end != InputFile::ViewEnd::More || job.hand_back) {
      total_ = k + 1;
      done_.notify_all();
    }
  }

  void work() {
    for (;;) {
      std::size_t k;
      {
        std::unique_lock lock(mutex_);
        work_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        k = queue_.front();
        queue_.pop_front();
      }
      ConversionJob& job = jobs_[k % jobs_.size()];
      if (!job.hand_back) convert_job(direction_, job);
      bool awaited = false;
      {
        std::lock_guard lock(mutex_);
        converted_[k % jobs_.size()] = k;
        awaited = awaited_ == k;
      }
      if (awaited) done_.notify_one();
    }
  }

  PipelineDirection& direction_;
  std::vector<ConversionJob> jobs_;       // slots, job k in slot k % size
  std::vector<std::size_t> converted_;    // per slot: the job converted there, not yet written
  std::size_t workers_;
  std::size_t longest_split_value_;
  std::size_t misguesses_to_hand_back_;
  std::size_t refill_;       // slots given back before a splitter waiting for room goes on, but one
  unsigned misguesses_ = 0;  // on the writer, a bit for each of the last 8 jobs: its guessed start was wrong
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable room_;  // slots were given back: the splitter may go on
  std::condition_variable work_;  // a job was split
  std::condition_variable done_;  // the job the writer waits for was converted, or the last one split
  std::deque<std::size_t> queue_;
  std::size_t written_ = 0;
  std::size_t total_ = NO_JOB;        // the number of jobs, once the splitter knows it
  std::size_t awaited_ = NO_JOB;      // the job the writer waits for
  std::size_t room_wanted_ = NO_JOB;  // the jobs written that the splitter waits for
  bool stopping_ = false;
  std::string rest_;  // on the writer: the bytes the last job written left for the next
  bool codes_above_255_ = false;  // on the writer: a job written met a release-10 code above 255
};

}  // namespace

PipelineOutcome run_pipeline(PipelineDirection& direction, OutputFile& out, const PipelineSettings& settings) {
  const std::size_t workers = settings.workers != 0 ? settings.workers : std::min(usable_cores(), direction.most_workers());
  const std::size_t slots = std::max<std::size_t>(2, std::min(2 * workers + 2, settings.max_jobs_in_flight));
  Pipeline pipeline(direction, workers, slots, settings);
  // A value too long to split at the start is handed back before a thread is started; else the
  // first job waits for the workers (the reader has not moved: the caller may still go on).
  if (const std::optional<PipelineOutcome> at_start = pipeline.split_first_job()) return *at_start;
  if (!pipeline.start()) return {};
  PipelineOutcome outcome{PipelineOutcome::End::Converted};
  try {
    if (const std::optional<PipelineOutcome> hand_back = pipeline.write(out)) outcome = *hand_back;
  } catch (const DrawingEnded&) {
  }
  pipeline.stop();
  outcome.codes_above_255 = pipeline.codes_above_255();
  return outcome;
}

OutputItem item_by_converting_again(const PipelineDirection& direction, const ConversionJob& job,
                                    std::size_t watched) {
  ConversionJob again;
  again.offset = job.offset;
  again.first_line = job.first_line;
  again.input.assign(job.input.data(), job.input_size);
  again.input_size = job.input_size;
  again.end = job.end;
  again.read_failure = job.read_failure;
  again.watched = watched;
  convert_job(direction, again);
  return again.watched_item;
}
