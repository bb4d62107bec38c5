// The Python module dxfconvert: the conversions of dxfconvert/conversion.h, with the GIL
// released while they run, and their failures raised as dxfconvert.ConversionError.

#include <pybind11/pybind11.h>

#include <string>
#include <string_view>

#include "dxfconvert/conversion.h"
#include "dxfconvert/version.h"
#include "python/convert_tree.h"
#include "python/path_bytes.h"

namespace py = pybind11;

namespace {

// dxfconvert.ConversionError, made once when the module is imported.
PyObject* conversion_error = nullptr;
// dxfconvert.ReleaseWarning, a UserWarning.
PyObject* release_warning = nullptr;

// Calls the Python class to make an instance, hangs the report's fields on it as attributes, then
// throws it through pybind11. It touches Python objects throughout, so callers must hold the GIL
// again before they get here.
[[noreturn]] void raise_report(const dxfconvert::Report& report) {
  py::object error = py::reinterpret_borrow<py::object>(conversion_error);
  // With message "M" and code 61, a plain report reads "M  61"; any other adds the system text, as
  // in "M  61 (text)".
  const std::string text = report.plain ? report.message + "  " + std::to_string(report.code)
                                        : report.message + "  " + std::to_string(report.code) + " (" +
                                              report.system_text + ")";
  // A message holds a file's name, which need not be UTF-8: its bytes come back as os.fsdecode
  // gives them, so that os.fsencode of the message is the report's own bytes.
  py::object instance = error(path_object(text));
  instance.attr("plain") = report.plain;
  instance.attr("code") = report.code;
  instance.attr("message") = path_object(report.message);
  instance.attr("position") = report.position;
  instance.attr("system_error") = report.system_error;
  instance.attr("system_text") = report.system_text;
  // Bytes rather than str, so nothing is decoded; the standard-output part comes first, then the
  // standard-error part.
  instance.attr("report") = py::bytes(report.stdout_text() + report.stderr_text());
  // The order matters: error_already_set takes over the error that is pending when it is
  // constructed, so the instance has to be set first.
  PyErr_SetObject(conversion_error, instance.ptr());
  throw py::error_already_set();
}

// The release= of a conversion: None, or a release as $ACADVER holds it.
std::string release_text(const py::object& release) {
  if (release.is_none()) return {};
  const std::string text = py::str(release);
  // The check runs on str(release), so an object of another type passes if its text has the right
  // form.
  if (!dxfconvert::is_release(text)) {
    throw py::value_error("release must be None or \"AC\" and four digits, such as \"AC1021\", not \"" + text + "\"");
  }
  return text;
}

// A completed conversion's warning, told as Python tells one: warnings.warn with
// dxfconvert.ReleaseWarning, which a caller may filter, record or turn into an error.
void warn_of(const dxfconvert::ConversionResult& result) {
  if (result.warning == dxfconvert::Warning::None) return;
  // A nonzero return means a filter turned the warning into an exception, already pending. The
  // conversion is complete by then: convert_bytes gives no output to its caller, while
  // convert_file has already done its work on dst.
  if (PyErr_WarnEx(release_warning, dxfconvert::warning_text(result.warning), 1) != 0) throw py::error_already_set();
}

py::bytes convert_bytes(const py::buffer& data, dxfconvert::Direction direction, unsigned threads,
                        const py::object& release) {
  // info holds the buffer view until the function returns, which keeps the memory that input
  // points into from being released during the conversion.
  const py::buffer_info info = data.request();
  // One-byte items make info.size, an element count, equal to the byte count used below; an array
  // of 4-byte integers raises TypeError here.
  if (info.ndim != 1 || info.itemsize != 1) throw py::type_error("data must be bytes or a flat byte buffer");
  const std::string_view input(static_cast<const char*>(info.ptr), static_cast<std::size_t>(info.size));
  std::string output;
  dxfconvert::ConversionResult result;
  // Done before the GIL is released because it reads a Python object; a bad release raises
  // ValueError before any conversion starts.
  const std::string chosen = release_text(release);
  {
    // Inside this block just C++ values are touched. output and result are declared outside it so
    // that they outlive it, and the GIL is back before raise_report or warn_of runs.
    py::gil_scoped_release released;
    result = dxfconvert::convert_memory(input, output, {.direction = direction, .threads = threads, .release = chosen});
  }
  if (!result) raise_report(result.report);
  warn_of(result);
  return py::bytes(output);
}

}  // namespace

PYBIND11_MODULE(dxfconvert, m) {
  m.doc() =
      "Converts DXF drawings between the ASCII and the binary encoding in-process, exactly as the "
      "kestrel and ospreys programs do; a failure raises ConversionError with the program's report.";
  m.attr("__version__") = DXFCONVERT_VERSION;

  // Made before the functions are registered, so the global is set by the time raise_report can
  // use it.
  conversion_error = PyErr_NewExceptionWithDoc(
      "dxfconvert.ConversionError",
      "A conversion that did not complete. Attributes: code, message, position (negative: a writing "
      "position; positive: a reading position; 0: none), system_error, system_text, and report (the "
      "bytes the program prints).",
      PyExc_Exception, nullptr);
  // add_object takes a reference of its own; the global keeps the one from creation, so the class
  // stays alive even if the module's attribute is deleted.
  m.add_object("ConversionError", py::handle(conversion_error));
  release_warning = PyErr_NewExceptionWithDoc(
      "dxfconvert.ReleaseWarning",
      "A drawing that names no release ($ACADVER) but holds group codes above 255 was converted by the "
      "release-10 rules, which keep their low 8 bits; release=\"ACnnnn\" converts it by another release.",
      PyExc_UserWarning, nullptr);
  m.add_object("ReleaseWarning", py::handle(release_warning));

  m.def(
      "to_binary",
      [](const py::buffer& data, unsigned threads, const py::object& release) {
        return convert_bytes(data, dxfconvert::Direction::AsciiToBinary, threads, release);
      },
      py::arg("data"), py::arg("threads") = 0, py::kw_only(), py::arg("release") = py::none(),
      "An ASCII drawing's bytes converted to the binary encoding; release (\"AC1021\") for a drawing that "
      "names none.");
  m.def(
      "to_ascii",
      [](const py::buffer& data, unsigned threads, const py::object& release) {
        return convert_bytes(data, dxfconvert::Direction::BinaryToAscii, threads, release);
      },
      py::arg("data"), py::arg("threads") = 0, py::kw_only(), py::arg("release") = py::none(),
      "A binary drawing's bytes converted to the ASCII encoding; release (\"AC1021\") for a drawing that "
      "names none.");
  m.def(
      "convert_file",
      [](const py::object& src, const py::object& dst, unsigned threads, const py::object& release) {
        // The paths become local strings while the GIL is held; their c_str() pointers stay valid
        // through the unlocked conversion.
        const std::string input = path_text(src);
        const std::string output = path_text(dst);
        const std::string chosen = release_text(release);
        dxfconvert::ConversionResult result;
        {
          py::gil_scoped_release released;
          // No direction is passed, unlike in to_binary and to_ascii, so the one taken is read
          // back from the result below.
          result = dxfconvert::convert_file(input.c_str(), output.c_str(), {.threads = threads, .release = chosen});
        }
        if (!result) raise_report(result.report);
        warn_of(result);
        return result.direction == dxfconvert::Direction::BinaryToAscii ? "to_ascii" : "to_binary";
      },
      py::arg("src"), py::arg("dst"), py::arg("threads") = 0, py::kw_only(), py::arg("release") = py::none(),
      "Converts the file src into dst (each a str, bytes or os.PathLike), binary to ASCII when src begins "
      "with the binary sentinel and ASCII to binary otherwise; gives \"to_ascii\" or \"to_binary\", the "
      "direction taken. Two names of one file are refused (code 61) before anything is opened. release "
      "(\"AC1021\") is the release to convert a drawing that names none by.");

  // Adds Report and FileResult before convert_tree, which builds its results from them.
  add_convert_tree(m);
}
