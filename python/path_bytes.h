#pragma once
// A path's bytes as the file system holds them, from str (with the file system's encoding and
// its escapes for undecodable bytes), bytes or os.PathLike; and back, so that a name that is not
// UTF-8 goes through whole.

#include <pybind11/pybind11.h>

#include <string>

// A NUL would end the name early and name another file: refused as os.open refuses it.
inline std::string path_text(const pybind11::object& path) {
  std::string text = pybind11::module_::import("os").attr("fsencode")(path).cast<std::string>();
  if (text.find('\0') != std::string::npos) throw pybind11::value_error("embedded null byte");
  return text;
}

inline pybind11::object path_object(const std::string& path) {
  return pybind11::module_::import("os").attr("fsdecode")(pybind11::bytes(path));
}
