/*
 * Checks the two file names, announces the conversion, runs the one it was passed and turns the
 * result into an exit status.
 */
#include "programs/front_end/front_end.h"

#include <string>

#include "reports/console.h"
#include "programs/front_end/same_file.h"

int run_front_end(int argc, char** argv, const ProgramTexts& texts, Conversion conversion) {
  if (argc < 3) {
    console_out(std::string(texts.banner) + std::string(USAGE_HEADING) + std::string(texts.usage_line));
    return 1;
  }
  const char* input_name = argv[1];
  const char* output_name = argv[2];
  if (names_same_file(input_name, output_name)) {
    console_out(REFUSAL);
    return 1;
  }
  std::string start(texts.start_first);
  start += input_name;
  start += texts.start_second;
  start += output_name;
  start += START_END;
  start += WAIT;
  console_out(start);
  FatalReport report;
  // Does not come back after a failure, so the completion text follows only a conversion that gave
  // true.
  if (!conversion(input_name, output_name, report)) end_process_with_report(report);
  console_out(COMPLETION);
  return 0;
}
