/*
 * Opens a conversion's output on the first target that is set, in the order memory, function,
 * descriptor (0 included), name; bytes already in the memory target are cleared.
 */
#include "convert/files/conversion_ends.h"

bool open_output_end(OutputFile& out, const OutputEnd& end) {
  if (end.bytes != nullptr) {
    end.bytes->clear();
    out.collect_into(end.bytes);
    return true;
  }
  if (end.push != nullptr) {
    out.use_function(end.push, end.push_context);
    return true;
  }
  if (end.fd >= 0) {
    out.use_descriptor(end.fd);
    return true;
  }
  return out.open_truncate(end.name != nullptr ? end.name : "");
}

std::string_view output_end_name(const OutputEnd& end) { return end.name != nullptr ? end.name : ""; }
