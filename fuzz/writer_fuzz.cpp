// The drawing writer driven by arbitrary bytes: a sequence of its operations with arbitrary
// arguments (strings with NULs in them, reals of any bit pattern, linetypes with too many
// elements, header variables set by any name), in a release-10 drawing or (an input that
// begins with "R") one of a later release from R2000 to R2018, whose steps also open and close
// sections, define blocks and end the drawing, and may meet the reports of its structure.
// Whatever is composed, the file holds the sentinel and then whole groups only, each group
// written directly keeps its place in order, a refused operation ends in its own report,
// ospreys reads the file as the whole-input reading says, and the same drawing composed in
// ASCII is what ospreys made of it.

#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "convert/conversion/binary_to_ascii.h"
#include "convert/release_forms/group_encoding.h"
#include "convert/release_forms/release_form.h"
#include "fuzz/in_process.h"
#include "writer/drawing_writer.h"
#include "writer/output/text_encoding.h"
#include "writer/records/release_table.h"

namespace {


// A group's bytes as the binary encoding holds them: a release-10 drawing's code byte, or an
// R2000 drawing's 16-bit code. Either way write_group's values are Strings, Reals and
// Integers, by the code-range rule; a later drawing's strings are in its release's encoding.
std::string encoded(bool structured, TextEncoding encoding, std::uint8_t code, const void* value) {
  std::string bytes(1, static_cast<char>(code));
  if (structured) bytes += '\0';
  std::string text = kind_of_code(code) == ValueKind::String ? static_cast<const char*>(value) : "";
  std::string in_code_page;
  if (structured && encode_text(text, encoding, in_code_page)) text = in_code_page;
  switch (kind_of_code(code)) {
    case ValueKind::String: bytes += text; bytes += '\0'; break;
    case ValueKind::Real: bytes.append(static_cast<const char*>(value), 8); break;
    default: bytes.append(static_cast<const char*>(value), 2); break;
  }
  return bytes;
}

// The groups of a binary drawing after its sentinel; false when the bytes do not end with a
// whole group. An R2000 drawing's codes are 16 bits and its values of the later releases'
// kinds.
bool split_groups(const std::string& drawing, bool structured, std::vector<std::string>& groups) {
  std::size_t at = BINARY_SENTINEL_SIZE;
  while (at < drawing.size()) {
    std::size_t value = at + 1;
    ValueKind kind = kind_of_code(static_cast<std::uint8_t>(drawing[at]));
    if (structured) {
      if (at + 2 > drawing.size()) return false;
      kind = kind_of_later_code(static_cast<std::uint16_t>(static_cast<std::uint8_t>(drawing[at]) |
                                                           static_cast<std::uint8_t>(drawing[at + 1]) << 8));
      value = at + 2;
    }
    std::size_t end = 0;
    if (kind == ValueKind::String) {
      const std::size_t nul = drawing.find('\0', value);
      if (nul == std::string::npos) return false;
      end = nul + 1;
    } else if (kind == ValueKind::Chunk) {
      return false;  // the writer writes none
    } else {
      end = value + binary_value_size(kind);
    }
    if (end > drawing.size()) return false;
    groups.push_back(drawing.substr(at, end - at));
    at = end;
  }
  return true;
}

// The code of the report that `action` ends in, 0 when it ends in none.
template <typename Action>
int report_code_of(Action action) {
  try {
    action();
  } catch (const ReportedFailure& reported) {
    if (!reported.report().plain) report_mismatch("writer report", "a plain report", reported.report().message);
    return reported.report().code;
  }
  return 0;
}

// The reports of an R2000 drawing's structure, which any of its steps may end in.
bool structure_report(int code) { return code >= 43 && code <= 47; }

class Composer {
 public:
  Composer(FuzzedDataProvider& in, bool structured) : in_(in), structured_(structured) {}

  // A later drawing's opening: its blocks named, its release chosen, its header written.
  void open_structured() {
    const int blocks = in_.ConsumeIntegralInRange(0, 3);
    for (int b = 0; b < blocks; ++b) add_block(text());
    const ReleaseRow& release = LATER_RELEASES[in_.ConsumeIntegralInRange<std::size_t>(0, std::size(LATER_RELEASES) - 1)];
    HeaderVariables.acadver = std::string(release.acadver);
    text_ = release.text;
    write_header_section();
  }

  // One step of an R2000 drawing: the steps of release 10, the sections a program opens and
  // closes, and its end; any may end in a report of the drawing's structure.
  int structured_step() {
    const int reported = report_code_of([this] { last_ = structured_operation(); });
    if (reported != 0 && !structure_report(reported)) {
      report_mismatch("R2000 step", "a report of 43 to 47", std::to_string(reported));
    }
    return reported != 0 ? reported : last_;
  }

  std::string text() { return in_.ConsumeRandomLengthString(40); }
  double real() { return std::bit_cast<double>(in_.ConsumeIntegral<std::uint64_t>()); }
  double plain_real() { return in_.ConsumeFloatingPoint<double>(); }
  std::int16_t integer() { return in_.ConsumeIntegral<std::int16_t>(); }

  // One operation; the code of the report it ended in, which is one it must end in, or 0.
  int step() {
    switch (in_.ConsumeIntegralInRange(0, 17)) {
      case 0: return direct_group();
      case 1: EntityProperties = {text(), text(), integer(), real()}; return 0;
      case 2: write_line(real(), real(), real(), real()); return 0;
      case 3: write_circle(real(), real(), real(), real()); return 0;
      case 4: write_arc(real(), real(), real(), real(), real()); return 0;
      case 5: write_solid(real(), real(), real(), real(), real(), real(), real(), real()); return 0;
      case 6: set_text_defaults(); write_text(real(), real(), real(), text()); return 0;
      case 7: set_text_defaults(); write_attdef(real(), real(), real(), text(), text(), text()); return 0;
      case 8: write_attrib(real(), real(), real(), text(), text()); return 0;
      case 9: write_shape(text(), real(), real(), real(), real(), real(), real()); return 0;
      case 10: polyline(); return 0;
      case 11: insert(); return 0;
      case 12: write_block(text(), integer(), real(), real(), real()); write_endblk(); return 0;
      case 13: add_layer(text(), integer(), integer(), text()); return 0;
      case 14: return linetype();
      case 15: add_style({integer(), text(), real(), real(), real(), integer(), real(), text(), text()}); return 0;
      case 16: tables(); return 0;
      default: return header();
    }
  }

  const std::vector<std::string>& direct_groups() const { return direct_; }
  const std::string& header_release() const { return header_release_; }

 private:
  int structured_operation() {
    switch (in_.ConsumeIntegralInRange(0, 5)) {
      case 0: {
        static const char* const NAMES[] = {"BLOCKS", "ENTITIES", "OBJECTS", "THINGS"};
        begin_section();
        write_group(2, NAMES[in_.ConsumeIntegralInRange(0, 3)]);
        return 0;
      }
      case 1: write_group(0, "ENDSEC"); return 0;
      case 2: end_drawing(); return 0;
      case 3: write_block(in_.ConsumeBool() || block_list.empty() ? text() : block_list[0].name, integer(), real(), real(), real()); return 0;
      case 4: write_endblk(); return 0;
      default: return step();
    }
  }

  int direct_group() {
    const auto code = in_.ConsumeIntegral<std::uint8_t>();
    const std::string s = text();
    const double r = real();
    const std::int16_t i = integer();
    const void* value = kind_of_code(code) == ValueKind::String ? static_cast<const void*>(s.c_str())
                        : kind_of_code(code) == ValueKind::Real ? static_cast<const void*>(&r)
                                                                : static_cast<const void*>(&i);
    write_group(code, value);  // a group refused in an R2000 drawing never reaches the file
    direct_.push_back(encoded(structured_, text_, code, value));
    return 0;
  }

  void set_text_defaults() {
    if (in_.ConsumeBool()) {
      reset_text_defaults();
      return;
    }
    TextDefaults = {real(), integer(), real(), real(), real(), text(), integer(), real(), real(), real()};
    AttributeDefaults = {real(), real(), integer(), integer(), integer(), real(), real(), text(), integer(), real(), real(), real()};
  }

  void polyline() {
    write_polyline(integer(), real(), real());
    const int vertices = in_.ConsumeIntegralInRange(0, 4);
    for (int v = 0; v < vertices; ++v) write_vertex(real(), real(), real(), real(), real());
    if (!structured_ || in_.ConsumeBool()) write_seqend();
  }

  void insert() {
    InsertRecord record{integer(), text(), real(), real(), real(), real(), real(), real(), real(), integer(), integer(), real(), real()};
    write_insert(record);
  }

  int linetype() {
    LinetypeDefinition definition;
    definition.flags = integer();
    definition.name = text();
    definition.description = text();
    definition.alignment = in_.ConsumeIntegral<char>();
    definition.count = in_.ConsumeIntegralInRange<std::uint8_t>(0, MAX_DASH_ELEMENTS + 4);
    definition.total_length = real();
    for (double& element : definition.elements) element = plain_real();
    const int refused = definition.count > MAX_DASH_ELEMENTS ? 5 : 0;
    const int reported = report_code_of([&] { add_linetype(definition); });
    if (reported != refused) report_mismatch("add_linetype", std::to_string(refused), std::to_string(reported));
    return reported;
  }

  void tables() {
    ActiveViewportSettings.view_height = real();
    ActiveViewportSettings.circle_zoom = integer();
    if (in_.ConsumeBool()) add_view({integer(), text(), real(), real(), real(), real(), real(), real(), real()});
    if (in_.ConsumeBool()) {
      write_tables_section();
    } else {
      write_view_table();
    }
  }

  // A variable by a name from the table or by any text; a name of no variable, or a value of
  // another kind, is refused with 40 or 41.
  int header() {
    std::string name = text();
    if (in_.ConsumeBool()) {
      const char* row_name = HEADER_VARIABLE_TABLE[in_.ConsumeIntegralInRange<std::size_t>(0, HEADER_VARIABLE_ROWS - 1)].name;
      name = row_name != nullptr ? row_name : "";
    }
    const int kind = in_.ConsumeIntegralInRange(0, 4);
    const int reported = report_code_of([&] {
      switch (kind) {
        case 0: set_header_string(name, text()); break;
        case 1: set_header_real(name, real()); break;
        case 2: set_header_integer(name, integer()); break;
        case 3: set_header_point(name, real(), real()); break;
        default: set_header_point(name, real(), real(), real()); break;
      }
    });
    if (reported != 0 && reported != 40 && reported != 41) report_mismatch("set_header", "40 or 41", std::to_string(reported));
    if (reported != 0 || !in_.ConsumeBool()) return reported;
    // A drawing keeps the release it opened with: a header of a later release is not written,
    // and a later release the writer does not compose is refused with 42 before any byte of the
    // header; every other name composes a release-10 header.
    const ReleaseRow* release = composed_release(HeaderVariables.acadver);
    if ((release != nullptr && release->structured) || structured_) return 0;
    if (header_release_.empty()) header_release_ = HeaderVariables.acadver;
    const int written = report_code_of([] { write_header_section(); });
    const int refused = release == nullptr ? 42 : 0;
    if (written != refused) report_mismatch("write_header_section", std::to_string(refused), std::to_string(written));
    return written;
  }

  FuzzedDataProvider& in_;
  bool structured_;
  std::string header_release_;  // $ACADVER of the first release-10 header written
  TextEncoding text_ = TextEncoding::AsGiven;  // how the later release's strings are encoded
  int last_ = 0;
  std::vector<std::string> direct_;
};

void reset_writer() {
  layer_list.clear();
  linetype_list.clear();
  style_list.clear();
  view_list.clear();
  block_list.clear();
  EntityProperties = {};
  TextDefaults = {};
  AttributeDefaults = {};
  ActiveViewportSettings = {};
  HeaderVariables = {};
}

// Composes what the input says on the default drawing in `encoding`, at `file`; the composer
// for the checks of its groups.
void compose(const std::uint8_t* data, std::size_t size, const MemoryFile& file, DrawingEncoding encoding,
             std::vector<std::string>& direct_groups, std::string& header_release) {
  reset_writer();
  set_writer_failure_mode(FailureMode::Throw);
  FuzzedDataProvider in(data, size);
  const bool structured = size > 0 && data[0] == 'R';  // a drawing of a later release
  Composer composer(in, structured);
  open_output(file.name(), 0, encoding);
  write_sentinel();
  // A refused operation would have ended the program: composing stops there too.
  try {
    if (structured) composer.open_structured();
    while (in.remaining_bytes() > 0 && (structured ? composer.structured_step() : composer.step()) == 0) {
    }
    close_output();
  } catch (const ReportedFailure& reported) {
    report_mismatch("writer", "no report", std::to_string(reported.report().code) + " " + reported.report().message);
  }
  direct_groups = composer.direct_groups();
  header_release = composer.header_release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static MemoryFile drawing("drawing");
  static MemoryFile ascii("ascii");
  static MemoryFile composed_ascii("composed-ascii");
  const bool structured = size > 0 && data[0] == 'R';
  std::vector<std::string> direct_groups;
  std::string header_release;
  compose(data, size, drawing, DrawingEncoding::Binary, direct_groups, header_release);

  const std::string bytes = drawing.contents();
  if (bytes.compare(0, BINARY_SENTINEL_SIZE, std::string(BINARY_SENTINEL, BINARY_SENTINEL_SIZE)) != 0) {
    report_mismatch("sentinel", std::string(BINARY_SENTINEL, BINARY_SENTINEL_SIZE), bytes.substr(0, BINARY_SENTINEL_SIZE));
  }
  std::vector<std::string> groups;
  if (!split_groups(bytes, structured, groups)) report_mismatch("whole groups", "the file ends with a whole group", bytes);
  std::size_t next = 0;
  for (const std::string& group : groups) {
    if (next < direct_groups.size() && group == direct_groups[next]) ++next;
  }
  if (next != direct_groups.size()) report_mismatch("groups written directly, in order", direct_groups[next], "missing");

  const ConversionOutcome outcome = run_conversion(convert_binary_to_ascii, drawing, ascii);
  check_outcome("writer's drawing to ascii", expected_binary_to_ascii(bytes), outcome, ascii.contents());

  // The same drawing composed in ASCII begins with what the conversion made of the binary one
  // (which stops at an "EOF" group of the program's). A release-10 drawing whose $ACADVER claims
  // R11/R12 is left out: the conversion reads its groups by the later value table, which gives
  // some release-10 codes another kind.
  if (form_of_version(header_release) == ReleaseForm::OneByteCodes) return 0;
  std::vector<std::string> ignored;
  compose(data, size, composed_ascii, DrawingEncoding::Ascii, ignored, header_release);
  const std::string composed = composed_ascii.contents();
  if (composed.compare(0, ascii.contents().size(), ascii.contents()) != 0) {
    report_mismatch("the drawing composed in ascii", ascii.contents(), composed);
  }
  return 0;
}
