// The C interface: each handle keeps its last report, its last memory output and the drawing
// its writer calls compose; every C++ failure is caught here and becomes a status.

#include "dxfconvert/dxfconvert.h"

#include <memory>
#include <new>
#include <string>

#include "convert/release_forms/group_encoding.h"
#include "dxfconvert/conversion.h"
#include "reports/fatal_report.h"
#include "library/conversion_handle.h"
#include "library/kept_report.h"
#include "writer/drawing_writer.h"

namespace {

// Carries C calls into the converter and the drawing writer. A conversion goes through run, which
// clears the last failure and warning, and conversion_status then stores the new direction,
// warning and report for the getters. A writer call goes through write, which uses one Drawing
// kept in the handle, so opening, writing and closing a drawing must share a handle. Arguments
// refused before run leave the earlier results in place.
dxfconvert::ConversionOptions options_of(const dxf_options* options) {
  dxfconvert::ConversionOptions made;
  if (options == nullptr) return made;
  switch (options->direction) {
    case DXF_ASCII_TO_BINARY: made.direction = dxfconvert::Direction::AsciiToBinary; break;
    case DXF_BINARY_TO_ASCII: made.direction = dxfconvert::Direction::BinaryToAscii; break;
    default: made.direction = dxfconvert::Direction::Detect; break;
  }
  // The conversion reads 1 as a min_input of INT64_MAX and a larger number as the worker count; 0
  // or less leaves its settings alone.
  made.threads = options->threads;
  if (options->release != nullptr) made.release = options->release;
  return made;
}

dxf_direction direction_of(dxfconvert::Direction direction) {
  return direction == dxfconvert::Direction::BinaryToAscii ? DXF_BINARY_TO_ASCII : DXF_ASCII_TO_BINARY;
}

// Runs one call on `handle`: its results replace the last call's, and nothing is thrown out.
template <typename Call>
dxf_status run(dxf_handle* handle, Call call) {
  if (handle == nullptr) return DXF_INVALID_ARGUMENT;
  handle->failed = false;
  handle->warning = dxfconvert::Warning::None;
  try {
    return call(*handle);
  } catch (const ReportedFailure& failure) {
    keep_report(*handle, failure.report());
    return DXF_FAILED;
  } catch (const std::bad_alloc&) {
    // failed is still false here, so dxf_report_of gives null and the status alone tells what
    // happened.
    return DXF_NO_MEMORY;
  }
}

dxf_status conversion_status(dxf_handle& handle, const dxfconvert::ConversionResult& result) {
  // Stored before the result is tested, so a failed conversion still tells its direction.
  handle.direction = direction_of(result.direction);
  handle.warning = result.warning;
  if (result) return DXF_OK;
  keep_report(handle, result.report);
  return DXF_FAILED;
}

// A writer call on the handle's drawing, which reports instead of ending the process.
template <typename Write>
dxf_status write(dxf_handle* handle, Write write_call) {
  return run(handle, [&](dxf_handle& h) {
    // The first writer call makes the Drawing and later calls find it again. If the allocation
    // throws, the handle still holds none and the next call tries anew.
    if (!h.drawing) h.drawing = {new Drawing(FailureMode::Throw), [](Drawing* drawing) { delete drawing; }};
    write_call(*h.drawing);
    return DXF_OK;
  });
}

template <ValueKind Kind, typename Value>
dxf_status write_value(dxf_handle* handle, std::uint8_t code, const Value* value) {
  // The kind of the code must match the value's type: a string given with a code of kind Real is
  // refused before the handle is touched.
  if (kind_of_code(code) != Kind || value == nullptr) return DXF_INVALID_ARGUMENT;
  return write(handle, [&](Drawing& drawing) { writer::write_group(drawing, code, value); });
}

}  // namespace

extern "C" {

const dxf_report* dxf_report_of(const dxf_handle* handle) {
  return handle != nullptr && handle->failed ? &handle->view : nullptr;
}

dxf_status dxf_convert_file(dxf_handle* handle, const char* input_name, const char* output_name,
                            const dxf_options* options) {
  if (input_name == nullptr || output_name == nullptr) return DXF_INVALID_ARGUMENT;
  return run(handle, [&](dxf_handle& h) {
    // options_of runs inside the lambda so that a bad_alloc while it builds the options is caught
    // by run and does not cross into C.
    return conversion_status(h, dxfconvert::convert_file(input_name, output_name, options_of(options)));
  });
}

dxf_status dxf_convert_memory(dxf_handle* handle, const void* input, size_t size, const dxf_options* options) {
  // A null input with size 0 is an empty input; only null with a size is refused.
  if (input == nullptr && size != 0) return DXF_INVALID_ARGUMENT;
  return run(handle, [&](dxf_handle& h) {
    const std::string_view bytes(static_cast<const char*>(input), size);
    // Pointers from an earlier dxf_output may die here, since the conversion reserves room in this
    // same string: 1000 bytes of binary input ask for 4000.
    return conversion_status(h, dxfconvert::convert_memory(bytes, h.output, options_of(options)));
  });
}

dxf_status dxf_convert_descriptor(dxf_handle* handle, int input_fd, int output_fd, const dxf_options* options) {
  return run(handle, [&](dxf_handle& h) {
    return conversion_status(h, dxfconvert::convert_descriptor(input_fd, output_fd, options_of(options)));
  });
}

const void* dxf_output(const dxf_handle* handle, size_t* size) {
  if (handle == nullptr) return nullptr;
  if (size != nullptr) *size = handle->output.size();
  return handle->output.data();
}

const char* dxf_warning_of(const dxf_handle* handle) {
  // A null answer means no warning, where warning_text would give an empty string.
  if (handle == nullptr || handle->warning == dxfconvert::Warning::None) return nullptr;
  return dxfconvert::warning_text(handle->warning);
}

dxf_direction dxf_direction_of(const dxf_handle* handle) {
  return handle != nullptr ? handle->direction : DXF_ASCII_TO_BINARY;
}

dxf_direction dxf_detect_direction(const void* first_bytes, size_t size) {
  if (first_bytes == nullptr) return DXF_ASCII_TO_BINARY;
  return direction_of(dxfconvert::detect_direction(std::string_view(static_cast<const char*>(first_bytes), size)));
}

dxf_status dxf_writer_open(dxf_handle* handle, const char* name, int append) {
  if (name == nullptr) return DXF_INVALID_ARGUMENT;
  return write(handle, [&](Drawing& drawing) { writer::open_output(drawing, name, append, FailureMode::Throw); });
}

dxf_status dxf_writer_sentinel(dxf_handle* handle) {
  return write(handle, [](Drawing& drawing) { writer::write_sentinel(drawing); });
}
dxf_status dxf_writer_header_section(dxf_handle* handle) {
  return write(handle, [](Drawing& drawing) { writer::write_header_section(drawing); });
}
dxf_status dxf_writer_tables_section(dxf_handle* handle) {
  return write(handle, [](Drawing& drawing) { writer::write_tables_section(drawing); });
}

dxf_status dxf_writer_string(dxf_handle* handle, uint8_t code, const char* value) {
  return write_value<ValueKind::String>(handle, code, value);
}

dxf_status dxf_writer_real(dxf_handle* handle, uint8_t code, double value) {
  // The address of the parameter is enough, because the write finishes before this function
  // returns.
  return write_value<ValueKind::Real>(handle, code, &value);
}

dxf_status dxf_writer_integer(dxf_handle* handle, uint8_t code, int16_t value) {
  return write_value<ValueKind::Integer>(handle, code, &value);
}

dxf_status dxf_writer_close(dxf_handle* handle) {
  return write(handle, [](Drawing& drawing) { writer::close_output(drawing); });
}

}  // extern "C"
