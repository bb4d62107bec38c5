// The batch of the dxfconvert program for Python. The files are planned where convert_tree is
// called; on a cluster, lists of them go to the workers as tasks of ConversionTask, a callable
// that pickles by its class's name (a pybind11 function does not pickle at all), so a worker
// needs only this module to run one. What comes back are plain tuples, made into FileResult
// values here.

#include "python/convert_tree.h"
#include "python/path_bytes.h"

#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include "batch/batch_runner.h"
#include "batch/file_conversion.h"
#include "batch/tree_walk.h"

namespace py = pybind11;

namespace {

// Files a task converts at most; more tasks than the cluster has threads keep every worker busy
// to the end.
constexpr std::size_t MOST_FILES_A_TASK = 256;
constexpr std::size_t TASKS_A_THREAD = 4;

const char* direction_name(dxfconvert::Direction direction) {
  switch (direction) {
    case dxfconvert::Direction::AsciiToBinary:
      return "to_binary";
    case dxfconvert::Direction::BinaryToAscii:
      return "to_ascii";
    case dxfconvert::Direction::Detect:
      break;
  }
  return nullptr;
}

dxfconvert::Direction direction_of(const py::object& name) {
  if (name.is_none()) return dxfconvert::Direction::Detect;
  const std::string text = py::str(name);
  if (text == "to_binary") return dxfconvert::Direction::AsciiToBinary;
  if (text == "to_ascii") return dxfconvert::Direction::BinaryToAscii;
  throw py::value_error("direction must be None, \"to_binary\" or \"to_ascii\"");
}

const char* status_name(FileStatus status) {
  switch (status) {
    case FileStatus::Converted:
      return "converted";
    case FileStatus::Failed:
      return "failed";
    case FileStatus::Skipped:
      break;
  }
  return "skipped";
}

// (status, direction, (message, code, position, system_error, system_text, plain) or None, bytes in,
// bytes out, warning text or None): what a task gives back for a file, as plain values.
py::tuple outcome_values(const FileOutcome& outcome) {
  py::object direction = py::none();
  if (const char* name = direction_name(outcome.direction)) direction = py::str(name);
  py::object report = py::none();
  if (outcome.status == FileStatus::Failed) {
    const dxfconvert::Report& r = outcome.report;
    report = py::make_tuple(path_object(r.message), r.code, r.position, r.system_error, r.system_text, r.plain);
  }
  py::object warning = py::none();
  if (outcome.status == FileStatus::Converted && outcome.warning != dxfconvert::Warning::None) {
    warning = py::str(dxfconvert::warning_text(outcome.warning));
  }
  return py::make_tuple(status_name(outcome.status), direction, report, outcome.bytes_in, outcome.bytes_out, warning);
}

std::vector<std::string> path_texts(const py::list& paths) {
  std::vector<std::string> texts;
  texts.reserve(paths.size());
  for (const py::handle path : paths) texts.push_back(path_text(py::reinterpret_borrow<py::object>(path)));
  return texts;
}

std::vector<FileJob> jobs_of(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs) {
  if (inputs.size() != outputs.size()) throw py::value_error("as many outputs as inputs are needed");
  std::vector<FileJob> jobs;
  jobs.reserve(inputs.size());
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    struct stat info {};
    jobs.push_back(FileJob{inputs[i], outputs[i], ::stat(inputs[i].c_str(), &info) == 0 ? info.st_size : 0});
  }
  return jobs;
}

// The files of one task, converted one after another on the calling thread (a worker's threads
// each run a task of their own).
struct ConversionTask {
  dxfconvert::Direction direction = dxfconvert::Direction::Detect;
  bool update = false;
  std::string release{};  // for a drawing that names none; empty: the release-10 rules

  py::list operator()(const py::list& inputs, const py::list& outputs) const {
    const std::vector<FileJob> jobs = jobs_of(path_texts(inputs), path_texts(outputs));
    std::vector<FileOutcome> outcomes;
    {
      py::gil_scoped_release released;
      outcomes = run_batch(jobs, BatchSettings{direction, update, false, release}, 1);
    }
    py::list values;
    for (const FileOutcome& outcome : outcomes) values.append(outcome_values(outcome));
    return values;
  }
};

struct ResultTypes {
  py::object file_result;
  py::object report;
};

ResultTypes& result_types() {
  static ResultTypes* types = new ResultTypes;  // kept to the end: Python objects outlive no interpreter
  return *types;
}

py::object file_result(const FileJob& job, const py::tuple& values) {
  py::object report = values[2];
  if (!report.is_none()) report = result_types().report(*report);
  return result_types().file_result(path_object(job.input), path_object(job.output), values[0], values[1], report,
                                    values[5]);
}

// The tasks' values on the cluster behind `client`, in the order of `jobs` (those failing as
// planned are not sent).
std::vector<py::tuple> on_cluster(const py::object& client, const std::vector<FileJob>& jobs, const ConversionTask& task) {
  std::vector<py::tuple> values(jobs.size());
  std::vector<std::size_t> sent;
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    if (jobs[i].planned_code != 0) {
      values[i] = outcome_values(convert_file_job(jobs[i], {}, 1));
    } else {
      sent.push_back(i);
    }
  }
  std::size_t threads = 0;
  for (const auto item : client.attr("nthreads")().cast<py::dict>()) threads += item.second.cast<std::size_t>();
  const std::size_t wanted_tasks = std::max<std::size_t>(1, threads * TASKS_A_THREAD);
  const std::size_t per_task = std::clamp<std::size_t>((sent.size() + wanted_tasks - 1) / wanted_tasks, 1, MOST_FILES_A_TASK);

  py::object callable = py::cast(task);
  py::list futures;
  for (std::size_t from = 0; from < sent.size(); from += per_task) {
    py::list inputs;
    py::list outputs;
    for (std::size_t k = from; k < std::min(sent.size(), from + per_task); ++k) {
      inputs.append(path_object(jobs[sent[k]].input));
      outputs.append(path_object(jobs[sent[k]].output));
    }
    futures.append(client.attr("submit")(callable, inputs, outputs, py::arg("pure") = false));
  }
  const py::list gathered = client.attr("gather")(futures);
  std::size_t k = 0;
  for (const py::handle task_values : gathered) {
    for (const py::handle one : task_values) values[sent[k++]] = py::reinterpret_borrow<py::tuple>(one);
  }
  return values;
}

// The jobs converted on this machine's cores, on threads of their own, while the calling thread
// looks for signals now and then, so that Ctrl-C stops a long batch: no file starts after it,
// the conversions under way finish (nothing is left under a temporary name), and nothing is
// given: the error the signal's handler raised is pending for the caller to throw once
// it holds the GIL again. Called without the GIL.
std::optional<std::vector<FileOutcome>> on_this_machine(const std::vector<FileJob>& jobs, const BatchSettings& settings) {
  std::atomic<bool> stop{false};
  std::mutex lock;
  std::condition_variable finished;
  bool done = false;
  std::vector<FileOutcome> outcomes;
  std::thread runner([&] {
    std::vector<FileOutcome> made = run_batch(jobs, settings, 0, {}, &stop);
    const std::lock_guard<std::mutex> hold(lock);
    outcomes = std::move(made);
    done = true;
    finished.notify_one();
  });
  bool interrupted = false;
  {
    std::unique_lock<std::mutex> hold(lock);
    while (!finished.wait_for(hold, std::chrono::milliseconds(100), [&] { return done; })) {
      hold.unlock();
      {
        py::gil_scoped_acquire gil;
        interrupted = PyErr_CheckSignals() != 0;
      }
      hold.lock();
      if (interrupted) {
        stop = true;
        break;
      }
    }
  }
  runner.join();
  if (interrupted) return std::nullopt;
  return outcomes;
}

// The release= of convert_tree: None, or a release as $ACADVER holds it.
std::string release_of(const py::object& release) {
  if (release.is_none()) return {};
  const std::string text = py::str(release);
  if (!dxfconvert::is_release(text)) {
    throw py::value_error("release must be None or \"AC\" and four digits, such as \"AC1021\", not \"" + text + "\"");
  }
  return text;
}

py::list convert_tree(const py::object& source, const py::object& target, const py::object& direction, bool update,
                      const py::object& client, const py::object& release) {
  const ConversionTask task{direction_of(direction), update, release_of(release)};
  std::string from = path_text(source);
  std::string to = path_text(target);
  if (!client.is_none()) {
    // The workers start in folders of their own: they are given paths that need none.
    const py::object absolute = py::module_::import("os").attr("path").attr("abspath");
    from = path_text(absolute(path_object(from)));
    to = path_text(absolute(path_object(to)));
  }
  std::vector<FileJob> jobs;
  std::vector<py::tuple> values;
  if (client.is_none()) {
    std::optional<std::vector<FileOutcome>> outcomes;
    {
      py::gil_scoped_release released;
      plan_input(from, to, jobs);
      refuse_shared_outputs(jobs);
      outcomes = on_this_machine(jobs, BatchSettings{task.direction, update, false, task.release});
    }
    if (!outcomes) throw py::error_already_set();
    for (const FileOutcome& outcome : *outcomes) values.push_back(outcome_values(outcome));
  } else {
    {
      py::gil_scoped_release released;
      plan_input(from, to, jobs);
      refuse_shared_outputs(jobs);
    }
    values = on_cluster(client, jobs, task);
  }
  py::list results;
  for (std::size_t i = 0; i < jobs.size(); ++i) results.append(file_result(jobs[i], values[i]));
  return results;
}

py::object named_tuple(py::module_& module, const char* name, const std::vector<const char*>& fields, const char* doc) {
  py::list names;
  for (const char* field : fields) names.append(field);
  py::object type = py::module_::import("collections").attr("namedtuple")(name, names, py::arg("module") = module.attr("__name__"));
  type.attr("__doc__") = doc;
  module.attr(name) = type;
  return type;
}

}  // namespace

void add_convert_tree(py::module_& module) {
  result_types().report = named_tuple(module, "Report", {"message", "code", "position", "system_error", "system_text", "plain"},
                                      "A failure as the programs report it (position: negative, a writing position; "
                                      "positive, a reading position; 0, none; plain: no position line and no system error line).");
  result_types().file_result = named_tuple(
      module, "FileResult", {"path", "output", "status", "direction", "report", "warning"},
      "One file of convert_tree: its path, its output's, \"converted\", \"failed\" or \"skipped\", the direction "
      "converted (\"to_binary\", \"to_ascii\"; None when the file was not read), for a failure its Report, and "
      "for a converted file the text of its warning (None when it has none): a drawing that names no release but "
      "holds group codes above 255 converted by the release-10 rules.");

  py::class_<ConversionTask>(module, "ConversionTask",
                             "The files of one convert_tree task, converted by whichever process calls it; "
                             "convert_tree sends it to a cluster's workers.")
      .def(py::init([](const py::object& direction, bool update, const py::object& release) {
             return ConversionTask{direction_of(direction), update, release_of(release)};
           }),
           py::arg("direction") = py::none(), py::arg("update") = false, py::arg("release") = py::none())
      .def("__call__", &ConversionTask::operator(), py::arg("inputs"), py::arg("outputs"),
           "Converts inputs[i] into outputs[i] for each i; gives (status, direction, report, bytes_in, bytes_out, "
           "warning) for each.")
      .def(py::pickle(
          [](const ConversionTask& t) {
            py::object direction = py::none();
            if (const char* name = direction_name(t.direction)) direction = py::str(name);
            return py::make_tuple(direction, t.update, t.release);
          },
          [](const py::tuple& state) {
            return ConversionTask{direction_of(state[0]), state[1].cast<bool>(), state[2].cast<std::string>()};
          }));

  module.def("convert_tree", &convert_tree, py::arg("source"), py::arg("target"), py::kw_only(),
             py::arg("direction") = py::none(), py::arg("update") = false, py::arg("client") = py::none(),
             py::arg("release") = py::none(),
             "Converts the drawing source, or every .dxf file (any case) below the folder source, into the same "
             "relative path below target, each in the direction its first bytes call for unless direction "
             "(\"to_binary\" or \"to_ascii\") says otherwise; with update, a file whose output is not older than "
             "it is skipped. Each output is written under a temporary name beside it and renamed when complete, "
             "so a failure leaves nothing under its name. With client (a dask.distributed.Client) the files are "
             "converted on the cluster's workers, which must reach source and target by the same absolute paths "
             "and import this module; without, on this machine's cores. release (\"AC1021\") is the release to "
             "convert a drawing that names none by. Gives one FileResult per file, in path "
             "order; failures are results, not exceptions.");
}
