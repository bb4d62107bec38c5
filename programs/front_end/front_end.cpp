#include "programs/front_end/front_end.h"

#include <string>
#include <unistd.h>

#include "convert/files/same_file.h"
#include "reports/console.h"

static_assert(REFUSAL.substr(1) == SAME_FILE_REFUSAL, "the programs refuse with the library's text");

namespace {

// Where the messages go: standard output, unless standard output is one of the two files (a
// redirect into the output, a pipe the output names as /dev/stdout, or a redirect that appends
// to the input), where a message would become bytes of a drawing; standard error then.
int message_descriptor(const char* input_name, const char* output_name) {
  const bool into_a_file = descriptor_is_named_file(STDOUT_FILENO, output_name) ||
                           descriptor_is_named_file(STDOUT_FILENO, input_name);
  return into_a_file ? STDERR_FILENO : STDOUT_FILENO;
}

}  // namespace

int run_front_end(int argc, char** argv, const ProgramTexts& texts, Conversion conversion) {
  if (argc < 3) {
    console_out(std::string(texts.banner) + std::string(USAGE_HEADING) + std::string(texts.usage_line));
    return 1;
  }
  const char* input_name = argv[1];
  const char* output_name = argv[2];
  const int messages = message_descriptor(input_name, output_name);
  if (names_same_file(input_name, output_name)) {
    console_to(messages, REFUSAL);
    return 1;
  }
  std::string start(texts.start_first);
  start += input_name;
  start += texts.start_second;
  start += output_name;
  start += START_END;
  start += WAIT;
  console_to(messages, start);
  Report report;
  if (!conversion(input_name, output_name, report)) end_process_with_report(report, messages);
  console_to(messages, COMPLETION);
  return 0;
}
