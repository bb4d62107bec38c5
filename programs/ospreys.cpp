// ospreys: converts a binary drawing into the ASCII encoding.

#include "dxfconvert/conversion.h"
#include "programs/front_end/front_end.h"

namespace {

// Adapts the library's file conversion, with the direction fixed to binary-to-ASCII, to the
// function pointer run_front_end takes; report is filled just when the result tests false.
bool convert(const char* input_name, const char* output_name, Report& report) {
  const dxfconvert::ConversionResult result =
      dxfconvert::convert_file(input_name, output_name, {.direction = dxfconvert::Direction::BinaryToAscii});
  if (!result) report = result.report;
  return result.completed();
}

}  // namespace

int main(int argc, char** argv) { return run_front_end(argc, argv, OSPREYS_TEXTS, convert); }
