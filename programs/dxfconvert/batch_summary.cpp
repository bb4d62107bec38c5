/*
 * Builds the lines about a batch as whole strings that end in a newline and prints none of them,
 * so the caller chooses the stream. The summary and the interruption line take their counts from
 * one BatchTally, which the caller must have filled, the files passed over included.
 */
#include "programs/dxfconvert/batch_summary.h"

#include <cstdio>

std::string failure_line(const std::string& input, const dxfconvert::Report& report) {
  std::string line = input + ": " + report.message + "  " + std::to_string(report.code);
  if (!report.plain) {
    // The sign carries the direction: -512 is shown as "writing position 512", 512 as "reading
    // position 512", and 0 adds no position.
    if (report.position < 0) {
      // Subtracting as unsigned gives the magnitude even of the lowest signed value, whose plain
      // negation would overflow.
      line += "; writing position " + std::to_string(0 - static_cast<std::uint64_t>(report.position));
    } else if (report.position > 0) {
      line += "; reading position " + std::to_string(report.position);
    }
    line += "; " + report.system_text;
  }
  line += '\n';
  return line;
}

std::string warning_line(const std::string& input, dxfconvert::Warning warning) {
  return input + ": warning: " + dxfconvert::warning_text(warning) + "\n";
}

namespace {

std::string passed_over_text(const PassedOver& passed) {
  std::string text;
  auto add = [&](std::size_t count, const char* one, const char* many) {
    if (count == 0) return;
    // The first count that is not zero opens the list and later ones follow a comma: 2, 0 and 1
    // give "; not taken: 2 not named *.dxf, 1 not a regular file".
    text += (text.empty() ? "; not taken: " : ", ") + std::to_string(count) + (count == 1 ? one : many);
  };
  add(passed.not_named, " not named *.dxf", " not named *.dxf");
  add(passed.not_drawing, " not a drawing", " not drawings");
  add(passed.not_regular, " not a regular file", " not regular files");
  return text;
}

}  // namespace

std::string summary_line(const BatchTally& tally, double seconds) {
  char time[32];
  std::snprintf(time, sizeof time, "%.2f s", seconds);
  return std::to_string(tally.files) + (tally.files == 1 ? " file: " : " files: ") + std::to_string(tally.converted) +
         " converted, " + std::to_string(tally.failed) + " failed, " + std::to_string(tally.skipped) + " skipped" + passed_over_text(tally.passed) + "; " +
         std::to_string(tally.bytes_in) + " bytes in, " + std::to_string(tally.bytes_out) + " bytes out; " + time + "\n";
}

// Failed and skipped files count as done, so 7 done of 10 gives "3 of 10 files".
std::string interruption_line(const BatchTally& tally) {
  return "dxfconvert: interrupted, " + std::to_string(tally.files - tally.done) + " of " + std::to_string(tally.files) +
         (tally.files == 1 ? " file" : " files") + " not converted\n";
}
