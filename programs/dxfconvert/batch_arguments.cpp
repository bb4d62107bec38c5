/*
 * Reads the words after the program's name in one pass from left to right, then tells from the
 * operands left over which of two forms was meant: inputs that go to a folder, or one input and
 * its one output. The first fault ends the parse with its text in `error`, and the arguments
 * beside it are then only partly filled. Nothing here looks at the file system, so whether a name
 * stands for a folder is left to the caller.
 */
#include "programs/dxfconvert/batch_arguments.h"

#include <charconv>

// A const at namespace scope is private to its file by default; the extern declaration in the
// header is what lets the main program link to this one.
const std::string_view BATCH_USAGE =
    "Usage: dxfconvert [--to-binary | --to-ascii] [-j N] [--update] [--keep-partial] [--release ACnnnn] [--all-files]\n"
    "                  INPUT... -o OUTDIR\n"
    "       dxfconvert [options] IN OUT\n"
    "Converts drawings between the ASCII and the binary encoding, each in the direction its first\n"
    "bytes call for; a folder INPUT stands for every .dxf file below it, mirrored below OUTDIR.\n"
    "  --to-binary, --to-ascii  convert every file in this direction\n"
    "  -j N, --jobs N           convert N files at a time (default: one per usable core)\n"
    "  --update                 skip a file whose output is not older than it\n"
    "  --keep-partial           keep a failed conversion's bytes as OUTPUT.partial\n"
    "  --release ACnnnn         convert a drawing that names no release ($ACADVER) by this one\n"
    "  --all-files              take every regular file below a folder INPUT whose first bytes are\n"
    "                           a drawing, whatever its name\n"
    "  -o, --output OUTDIR      the folder the outputs go to (made when it is not there)\n"
    "  -h, --help               show this text\n"
    "  --version                print dxfconvert's version and exit\n"
    "IN or OUT may be - for standard input or output (the summary then goes to standard error);\n"
    "an OUT ending in / is a folder, made when it is not there. Exit status: 0 when every file\n"
    "converted or was skipped (or there was none), 1 when any failed, 2 for a usage error.\n";

namespace {

// from_chars skips no spaces, takes no sign for an unsigned value and reports overflow as an
// error; the check that it stopped at the end of the text turns down "4x". Zero is refused because
// BatchArguments keeps it for one worker per core. `workers` changes only on success.
bool parse_workers(std::string_view text, unsigned& workers) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value == 0) return false;
  workers = value;
  return true;
}

// The value of an option that takes one: "-jN", "--jobs=N", or the next word.
bool option_value(const std::vector<std::string_view>& words, std::size_t& at, std::string_view attached,
                  std::string_view& value) {
  // An empty attached text counts as none, which is how the bare "-j" and "--jobs" come to look at
  // the next word.
  if (!attached.empty()) {
    value = attached;
    return true;
  }
  if (at + 1 >= words.size()) return false;
  // Moves the caller's loop index too, so the value is not parsed again as a word of its own. The
  // word is taken whatever it looks like: "-o --update" names an output "--update".
  value = words[++at];
  return true;
}

}  // namespace

ParsedArguments parse_batch_arguments(const std::vector<std::string_view>& words) {
  ParsedArguments parsed;
  BatchArguments& a = parsed.arguments;
  bool have_output = false;
  bool directions = false;
  bool options_end = false;
  std::vector<std::string> operands;
  for (std::size_t at = 0; at < words.size(); ++at) {
    const std::string_view word = words[at];
    // A lone "-" is shorter than two characters and so is an operand, standing for standard input
    // or output. After "--" a name that begins with a dash is one as well.
    if (options_end || word.size() < 2 || word[0] != '-') {
      operands.emplace_back(word);
      continue;
    }
    std::string_view value;
    if (word == "--") {
      options_end = true;
    } else if (word == "--help" || word == "-h") {
      a.help = true;
    } else if (word == "--version") {
      a.version = true;
    } else if (word == "--to-binary" || word == "--to-ascii") {
      const dxfconvert::Direction chosen =
          word == "--to-binary" ? dxfconvert::Direction::AsciiToBinary : dxfconvert::Direction::BinaryToAscii;
      // `directions` tells a choice already made from the default Detect, which would otherwise
      // differ from the first option given. Repeating the same direction is accepted.
      if (directions && chosen != a.direction) {
        parsed.error = "--to-binary and --to-ascii exclude each other";
        return parsed;
      }
      a.direction = chosen;
      directions = true;
    } else if (word == "--update") {
      a.update = true;
    } else if (word == "--keep-partial") {
      a.keep_partial = true;
    } else if (word == "--all-files") {
      a.all_files = true;
    } else if (word == "--release" || word.starts_with("--release=")) {
      // "--release" has 9 characters: alone it leaves substr(9), which is empty, while
      // "--release=AC1015" leaves substr(10), "AC1015". Asking the bare word for substr(10) would
      // throw. The options for jobs and output are cut in the same way.
      if (!option_value(words, at, word.substr(word.size() > 9 ? 10 : 9), value) || !dxfconvert::is_release(value)) {
        parsed.error = "--release needs a release, AC and four digits (AC1009, AC1015, AC1021)";
        return parsed;
      }
      a.release = std::string(value);
    } else if (word.starts_with("-j") || word == "--jobs" || word.starts_with("--jobs=")) {
      const std::string_view attached = word.starts_with("--jobs") ? word.substr(word.size() > 6 ? 7 : 6) : word.substr(2);
      // "-j8" and "--jobs=8" arrive here with "8" attached, "-j 8" with nothing, and all three
      // give 8 workers.
      if (!option_value(words, at, attached, value) || !parse_workers(value, a.workers)) {
        parsed.error = "-j needs a number of files at a time, 1 or more";
        return parsed;
      }
    } else if (word.starts_with("-o") || word == "--output" || word.starts_with("--output=")) {
      const std::string_view attached = word.starts_with("--output") ? word.substr(word.size() > 8 ? 9 : 8) : word.substr(2);
      // The value can still be empty here when the next word is itself an empty argument.
      if (!option_value(words, at, attached, value) || value.empty()) {
        parsed.error = "-o needs an output folder";
        return parsed;
      }
      a.output = std::string(value);
      have_output = true;
    } else {
      parsed.error = "unknown option " + std::string(word);
      return parsed;
    }
  }
  // Answered before the operands are counted, so that "--help" alone is no error. The whole line
  // has been read by now, so a faulty option on either side of it has already returned its error.
  if (a.help) return parsed;
  if (a.version) return parsed;
  if (have_output) {
    a.inputs = std::move(operands);
    if (a.inputs.empty()) parsed.error = "no INPUT to convert";
    return parsed;
  }
  // Without -o exactly two operands make sense; one, or three and more, could not be told apart
  // into inputs and output.
  if (operands.size() != 2) {
    parsed.error = operands.empty() ? "no INPUT to convert" : "without -o OUTDIR, name one input and its output";
    return parsed;
  }
  a.inputs = {operands[0]};
  a.output = operands[1];
  a.output_is_folder = false;
  return parsed;
}
