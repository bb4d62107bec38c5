#include "convert/pipeline/parallel_pipeline.h"

#include <sched.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "frontend/system_error.h"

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

PipelineSettings& pipeline_settings() {
  static PipelineSettings settings;
  return settings;
}

std::size_t usable_cores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  const int count = CPU_COUNT(&set);
  return count > 0 ? static_cast<std::size_t>(count) : 1;
}

namespace {

constexpr std::size_t NO_JOB = static_cast<std::size_t>(-1);

// How a worker's fatal routines hand a report back: it becomes the job's candidate.
struct JobFailure {
  FatalReport report;
};

[[noreturn]] void hand_back(const FatalReport& report) { throw JobFailure{report}; }

void convert_once(const PipelineDirection& direction, ConversionJob& job) {
  reset_recorded_system_error();
  job.output.clear();
  job.ends_drawing = false;
  job.failed = false;
  job.watched_item = OutputItem::Header;
  try {
    job.ends_drawing = direction.convert(job);
  } catch (const JobFailure& failure) {
    job.failed = true;
    job.failure = failure.report;
  } catch (const std::bad_alloc&) {
    // No storage for the job's output: reported as the conversion's storage failure.
    job.failed = true;
    job.failure = FatalReport{true, "", 4, 0, 0};
  }
  job.condition = recorded_system_error();
}

// Converts one job on the calling thread, which must be a worker's: its handler, its pending
// output (none) and its record of conditions are its own. A job whose last group runs on past
// its bytes fails as a drawing cut there would; it is converted again without that group,
// whose bytes are kept for the next job.
void convert_on_this_thread(const PipelineDirection& direction, ConversionJob& job) {
  set_fatal_handler(hand_back);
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
    job.failure = FatalReport{true, "", 4, 0, 0};
    return;
  }
  std::memcpy(joined.data(), rest.data(), rest.size());
  std::memcpy(joined.data() + rest.size(), job.input.data(), job.input_size);
  std::memcpy(joined.data() + rest.size() + job.input_size, job.rest.data(), job.rest.size());
  job.input_size = size;
  job.input = std::move(joined);
  job.input.pad_after(job.input_size);
  job.offset -= static_cast<std::int64_t>(rest.size());
  std::thread([&] { convert_on_this_thread(direction, job); }).join();
}

class Pipeline {
 public:
  Pipeline(PipelineDirection& direction, std::size_t workers, std::size_t slots)
      : direction_(direction), jobs_(slots), converted_(slots, NO_JOB), workers_(workers) {}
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

  // Writes the jobs in order until the drawing ends or a candidate failure is reached.
  void write(OutputFile& out) {
    for (std::size_t k = 0;; ++k) {
      ConversionJob& job = jobs_[k % jobs_.size()];
      {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return converted_[k % jobs_.size()] == k || k >= total_; });
        if (converted_[k % jobs_.size()] != k) return;  // no job k: the input is all written
      }
      if (!rest_.empty()) convert_after_rest(direction_, job, rest_);
      rest_ = std::move(job.rest);
      record_system_error(job.condition);
      if (!job.output.empty()) {
        const Lookup lookup{&direction_, &job};
        out.write_through(job.output.data(), job.output.size(), look_up_item, &lookup);
      }
      if (job.failed) report(job);
      if (job.ends_drawing) return;
      {
        std::lock_guard lock(mutex_);
        converted_[k % jobs_.size()] = NO_JOB;
        written_ = k + 1;
      }
      room_.notify_one();
    }
  }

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
  struct Lookup {
    const PipelineDirection* direction;
    const ConversionJob* job;
  };

  static OutputItem look_up_item(const void* context, std::size_t offset) {
    const auto* lookup = static_cast<const Lookup*>(context);
    return lookup->direction->item_at(*lookup->job, offset);
  }

  [[noreturn]] static void report(const ConversionJob& job) {
    ErrorPosition = job.failure.position;
    if (job.failure.plain) fatal_error_plain(job.failure.message, job.failure.code);
    fatal_error(job.failure.message, job.failure.code);
  }

  // The splitting thread: the next job goes into the slot the writer has finished with.
  void split() {
    for (std::size_t k = 0;; ++k) {
      {
        std::unique_lock lock(mutex_);
        room_.wait(lock, [&] { return stopping_ || k < written_ + jobs_.size(); });
        if (stopping_) return;
      }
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
      if (job.end != InputFile::ViewEnd::More) {
        total_ = k + 1;
        done_.notify_all();
        return;
      }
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
      convert_on_this_thread(direction_, jobs_[k % jobs_.size()]);
      {
        std::lock_guard lock(mutex_);
        converted_[k % jobs_.size()] = k;
      }
      done_.notify_all();
    }
  }

  PipelineDirection& direction_;
  std::vector<ConversionJob> jobs_;       // slots, job k in slot k % size
  std::vector<std::size_t> converted_;    // per slot: the job converted there, not yet written
  std::size_t workers_;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable room_;  // a slot was written: the splitter may go on
  std::condition_variable work_;  // a job was split
  std::condition_variable done_;  // a job was converted, or the last one split
  std::deque<std::size_t> queue_;
  std::size_t written_ = 0;
  std::size_t total_ = NO_JOB;  // the number of jobs, once the splitter knows it
  bool stopping_ = false;
  std::string rest_;  // on the writer: the bytes the last job written left for the next
};

}  // namespace

bool run_pipeline(PipelineDirection& direction, OutputFile& out) {
  const PipelineSettings& settings = pipeline_settings();
  const std::size_t workers = settings.workers != 0 ? settings.workers : usable_cores();
  const std::size_t slots = std::max<std::size_t>(2, std::min(2 * workers + 2, settings.max_jobs_in_flight));
  Pipeline pipeline(direction, workers, slots);
  if (!pipeline.start()) return false;
  pipeline.write(out);
  pipeline.stop();
  return true;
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
  std::thread([&] { convert_on_this_thread(direction, again); }).join();
  return again.watched_item;
}
