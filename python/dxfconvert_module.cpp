// The Python module dxfconvert: the conversions of dxfconvert/conversion.h, with the GIL
// released while they run, and their failures raised as dxfconvert.ConversionError.

#include <pybind11/pybind11.h>

#include <string>
#include <string_view>

#include "dxfconvert/conversion.h"
#include "dxfconvert/version.h"
#include "python/convert_tree.h"

namespace py = pybind11;

namespace {

// dxfconvert.ConversionError, made once when the module is imported.
PyObject* conversion_error = nullptr;

[[noreturn]] void raise_report(const dxfconvert::Report& report) {
  py::object error = py::reinterpret_borrow<py::object>(conversion_error);
  const std::string text = report.plain ? report.message + "  " + std::to_string(report.code)
                                        : report.message + "  " + std::to_string(report.code) + " (" +
                                              report.system_text + ")";
  py::object instance = error(text);
  instance.attr("code") = report.code;
  instance.attr("message") = report.message;
  instance.attr("position") = report.position;
  instance.attr("system_error") = report.system_error;
  instance.attr("system_text") = report.system_text;
  instance.attr("report") = py::bytes(report.stdout_text() + report.stderr_text());
  PyErr_SetObject(conversion_error, instance.ptr());
  throw py::error_already_set();
}

py::bytes convert_bytes(const py::buffer& data, dxfconvert::Direction direction, unsigned threads) {
  const py::buffer_info info = data.request();
  if (info.ndim != 1 || info.itemsize != 1) throw py::type_error("data must be bytes or a flat byte buffer");
  const std::string_view input(static_cast<const char*>(info.ptr), static_cast<std::size_t>(info.size));
  std::string output;
  dxfconvert::ConversionResult result;
  {
    py::gil_scoped_release released;
    result = dxfconvert::convert_memory(input, output, {.direction = direction, .threads = threads});
  }
  if (!result) raise_report(result.report);
  return py::bytes(output);
}

std::string path_text(const py::object& path) {
  const py::object text = py::module_::import("os").attr("fsdecode")(path);
  return text.cast<std::string>();
}

}  // namespace

PYBIND11_MODULE(dxfconvert, m) {
  m.doc() =
      "Converts DXF drawings between the ASCII and the binary encoding in-process, exactly as the "
      "kestrel and ospreys programs do; a failure raises ConversionError with the program's report.";
  m.attr("__version__") = DXFCONVERT_VERSION;

  conversion_error = PyErr_NewExceptionWithDoc(
      "dxfconvert.ConversionError",
      "A conversion that did not complete. Attributes: code, message, position (negative: a writing "
      "position; positive: a reading position; 0: none), system_error, system_text, and report (the "
      "bytes the program prints).",
      PyExc_Exception, nullptr);
  m.add_object("ConversionError", py::handle(conversion_error));

  m.def(
      "to_binary",
      [](const py::buffer& data, unsigned threads) { return convert_bytes(data, dxfconvert::Direction::AsciiToBinary, threads); },
      py::arg("data"), py::arg("threads") = 0, "An ASCII drawing's bytes converted to the binary encoding.");
  m.def(
      "to_ascii",
      [](const py::buffer& data, unsigned threads) { return convert_bytes(data, dxfconvert::Direction::BinaryToAscii, threads); },
      py::arg("data"), py::arg("threads") = 0, "A binary drawing's bytes converted to the ASCII encoding.");
  m.def(
      "convert_file",
      [](const py::object& src, const py::object& dst, unsigned threads) {
        const std::string input = path_text(src);
        const std::string output = path_text(dst);
        dxfconvert::ConversionResult result;
        {
          py::gil_scoped_release released;
          result = dxfconvert::convert_file(input.c_str(), output.c_str(), {.threads = threads});
        }
        if (!result) raise_report(result.report);
        return result.direction == dxfconvert::Direction::BinaryToAscii ? "to_ascii" : "to_binary";
      },
      py::arg("src"), py::arg("dst"), py::arg("threads") = 0,
      "Converts the file src into dst, binary to ASCII when src begins with the binary sentinel and "
      "ASCII to binary otherwise; gives \"to_ascii\" or \"to_binary\", the direction taken.");

  add_convert_tree(m);
}
