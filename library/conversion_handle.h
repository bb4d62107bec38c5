#pragma once
// The record behind a C conversion handle (dxf_handle): what the handle's last call left (its
// report, its memory output, the direction converted and the warning) and the drawing its
// writer calls compose. Everything a call on a handle reads or changes is here, so handles
// never see each other. The C interface (c_api.cpp) and the WebAssembly exports
// (js/wasm_conversion.cpp) keep their calls' results on one alike.

#include <memory>
#include <string>

#include "dxfconvert/conversion.h"
#include "dxfconvert/dxfconvert.h"

struct Drawing;

struct dxf_handle {
  bool failed = false;
  dxfconvert::Report report;
  std::string stdout_text;
  std::string stderr_text;
  dxf_report view{};
  std::string output;
  dxf_direction direction = DXF_ASCII_TO_BINARY;
  dxfconvert::Warning warning = dxfconvert::Warning::None;
  // The drawing the dxf_writer_ calls compose, the handle's alone (its failures are thrown and
  // kept here, whatever any other drawing's mode); made by the first of them, so that a handle
  // that only converts holds none. It comes with its deleter, as the writer is no part of the
  // WebAssembly build that keeps its conversions on handles too.
  std::unique_ptr<Drawing, void (*)(Drawing*)> drawing{nullptr, nullptr};
};
