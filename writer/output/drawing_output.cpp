#include "writer/output/drawing_output.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "convert/binary/binary_emitter.h"
#include "convert/ascii/ascii_emitter.h"
#include "reports/fatal_report.h"

namespace {

constexpr WriteFailureReport BINARY_WRITE_FAILURE = {
    "Error writing binary dxf file.", WRITER_CODE_NOT_WRITTEN, WRITER_VALUE_NOT_WRITTEN, "Unable to write header to file", WRITER_HEADER_NOT_WRITTEN};
constexpr WriteFailureReport ASCII_DRAWING_WRITE_FAILURE = {
    "Error writing ascii dxf file.", WRITER_CODE_NOT_WRITTEN, WRITER_VALUE_NOT_WRITTEN, "Unable to write header to file", WRITER_HEADER_NOT_WRITTEN};
constexpr const char* OPEN_FAILURE = "Can't open file for writing : ";

const WriteFailureReport& write_failure(DrawingEncoding encoding) {
  return encoding == DrawingEncoding::Ascii ? ASCII_DRAWING_WRITE_FAILURE : BINARY_WRITE_FAILURE;
}

// The drawing has ended in a report: the standing mode holds again.
void forget_drawing(DrawingOutput& out) {
  out.file.reset();
  out.failures.mode = out.standing_mode;
}

// Makes a report outside any open drawing: it ends whatever drawing chose its own mode first.
template <typename Report>
[[noreturn]] void end_drawing_then(DrawingOutput& out, Report report) {
  try {
    report();
  } catch (const ReportedFailure&) {
    forget_drawing(out);
    throw;
  }
  std::abort();  // unreachable: a report does not return
}

// The open file for a write; with none, the report of a code that cannot be written.
OutputFile& open_file(DrawingOutput& out) {
  if (!drawing_output_open(out)) {
    record_system_error(out.failures, EBADF);
    out.failures.position = 0;  // no output, so no writing position
    end_drawing_then(out, [&] { fatal_error(out.failures, BINARY_WRITE_FAILURE.message, BINARY_WRITE_FAILURE.code_code); });
  }
  return *out.file;
}

// Runs a write of the open drawing; a report thrown by it ends the drawing.
template <typename Write>
void write_to_drawing(DrawingOutput& out, Write write) {
  OutputFile& file = open_file(out);
  try {
    write(file);
  } catch (const ReportedFailure&) {
    forget_drawing(out);
    throw;
  }
}

template <ReleaseForm Form>
void emit_ascii(OutputFile& file, const GroupRecord& record) {
  emit_ascii_group_in<Form>(file, record);
}

void choose_emitter(DrawingOutput& out) {
  const bool later = out.form != ReleaseForm::Release10;
  if (out.encoding == DrawingEncoding::Ascii) {
    switch (out.read_form) {
      case ReleaseForm::Release10: out.emit = emit_ascii<ReleaseForm::Release10>; break;
      case ReleaseForm::OneByteCodes: out.emit = emit_ascii<ReleaseForm::OneByteCodes>; break;
      case ReleaseForm::TwoByteCodes: out.emit = emit_ascii<ReleaseForm::TwoByteCodes>; break;
    }
  } else {
    out.emit = later ? emit_binary_record_in<ReleaseForm::TwoByteCodes> : emit_binary_record_in<ReleaseForm::Release10>;
  }
}

void emit_record(DrawingOutput& out, const GroupRecord& record) {
  write_to_drawing(out, [&](OutputFile& file) { out.emit(file, record); });
}

// The one output the end of the process writes out: the process's default drawing, whose
// program may return from main without closing it.
DrawingOutput* ExitFlushed = nullptr;

void close_at_exit() {
  if (ExitFlushed != nullptr) close_drawing_output(*ExitFlushed);
}

bool exit_flush_in_place(DrawingOutput& out) {
  if (!out.flush_at_exit || ExitFlushed == &out) return true;
  if (ExitFlushed != nullptr || std::atexit(close_at_exit) != 0) return false;
  ExitFlushed = &out;
  return true;
}

// A new output for a drawing opening on `out`, after the one still open is written out and
// closed; a report (code 1, with the name `shown`) when there is no memory for its buffers.
std::unique_ptr<OutputFile> new_drawing_file(DrawingOutput& out, const char* shown, FailureMode mode,
                                             DrawingEncoding encoding) {
  close_drawing_output(out);
  FailureRecord& failures = out.failures;
  failures.mode = mode;
  failures.position = 0;  // a new drawing: no earlier drawing's writing position
  std::unique_ptr<OutputFile> file(new (std::nothrow) OutputFile(failures, write_failure(encoding)));
  if (!file || !file->allocated() || !exit_flush_in_place(out)) {
    // Without its buffers, or without the flush at exit, the output could not keep its bytes.
    record_system_error(failures, ENOMEM);
    end_drawing_then(out, [&] { fatal_error(failures, std::string(OPEN_FAILURE) + shown, WRITER_NOT_OPENED); });
  }
  return file;
}

void start_drawing(DrawingOutput& out, std::unique_ptr<OutputFile> file, DrawingEncoding encoding) {
  out.file = std::move(file);
  out.encoding = encoding;
  out.form = ReleaseForm::Release10;
  out.read_form = ReleaseForm::Release10;
  out.text = TextEncoding::AsGiven;
  choose_emitter(out);
}

}  // namespace

void check_drawing_open(DrawingOutput& out) { open_file(out); }

void set_standing_failure_mode(DrawingOutput& out, FailureMode mode) {
  out.standing_mode = mode;
  out.failures.mode = mode;
}

void open_drawing_output(DrawingOutput& out, const char* name, int append, FailureMode mode,
                         DrawingEncoding encoding) {
  const char* shown = name != nullptr ? name : "";
  std::unique_ptr<OutputFile> file = new_drawing_file(out, shown, mode, encoding);
  const bool opened = append != 0 ? file->open_append(shown) : file->open_truncate(shown);
  if (!opened) {
    file.reset();
    end_drawing_then(out, [&] { fatal_error(out.failures, std::string(OPEN_FAILURE) + shown, WRITER_NOT_OPENED); });
  }
  start_drawing(out, std::move(file), encoding);
}

void open_drawing_output_in_memory(DrawingOutput& out, std::string& sink, FailureMode mode, DrawingEncoding encoding) {
  std::unique_ptr<OutputFile> file = new_drawing_file(out, "", mode, encoding);
  file->collect_into(&sink);
  start_drawing(out, std::move(file), encoding);
}

void emit_drawing_sentinel(DrawingOutput& out) {
  if (!drawing_output_open(out)) {
    record_system_error(out.failures, EBADF);
    end_drawing_then(out, [&] { fatal_error(out.failures, BINARY_WRITE_FAILURE.header_message, BINARY_WRITE_FAILURE.header_code); });
  }
  if (out.encoding == DrawingEncoding::Ascii) return;  // an ASCII drawing opens with its first group
  write_to_drawing(out, [](OutputFile& file) { emit_binary_sentinel(file); });
}

void set_output_form(DrawingOutput& out, ReleaseForm form, TextEncoding text, ReleaseForm read_form) {
  out.form = form;
  out.read_form = read_form;
  out.text = text;
  choose_emitter(out);
}

void emit_value_group(DrawingOutput& out, std::uint16_t code, ValueKind kind, const void* value) {
  emit_record(out, GroupRecord{code, kind, value, 0});
}

void emit_text_group(DrawingOutput& out, std::uint16_t code, const char* text, std::size_t size) {
  if (out.text == TextEncoding::Ansi1252 && encode_text(std::string_view(text, size), out.text, out.encoded)) {
    text = out.encoded.c_str();
    size = out.encoded.size();
  }
  emit_record(out, GroupRecord{code, ValueKind::String, text, size});
}


void emit_chunk_group(DrawingOutput& out, std::uint16_t code, std::string_view bytes) {
  if (out.encoding == DrawingEncoding::Binary) {
    emit_record(out, GroupRecord{code, ValueKind::Chunk, bytes.data(), bytes.size()});
    return;
  }
  // As the binary drawing holds it: one group for every CHUNK_GROUP_MAX bytes.
  do {
    const std::size_t part = std::min(bytes.size(), CHUNK_GROUP_MAX);
    emit_record(out, GroupRecord{code, ValueKind::Chunk, bytes.data(), part});
    bytes.remove_prefix(part);
  } while (!bytes.empty());
}

void emit_release10_group(DrawingOutput& out, std::uint8_t code, const void* value) {
  const ValueKind kind = kind_of_code(code);
  const std::size_t size = kind == ValueKind::String ? std::strlen(static_cast<const char*>(value)) : 0;
  emit_record(out, GroupRecord{code, kind, value, size});
}

std::int64_t drawing_end_position(DrawingOutput& out) { return open_file(out).end_position(); }

std::int64_t next_value_position(DrawingOutput& out, std::uint16_t code) {
  std::int64_t code_size = out.form == ReleaseForm::Release10 ? 1 : 2;
  if (out.encoding == DrawingEncoding::Ascii) {
    code_size = static_cast<std::int64_t>(std::to_string(code).size() + sizeof ASCII_LINE_END);
  }
  return drawing_end_position(out) + code_size;
}

void rewrite_drawing_output(DrawingOutput& out, std::int64_t at, std::string_view bytes) {
  write_to_drawing(out, [&](OutputFile& file) { file.rewrite(at, bytes.data(), bytes.size()); });
}

void close_drawing_output(DrawingOutput& out) {
  // The output names no drawing from here on, whether or not the last write succeeds.
  std::unique_ptr<OutputFile> file = std::move(out.file);
  if (file && file->is_open()) {
    try {
      file->close();
    } catch (const ReportedFailure&) {
      out.failures.mode = out.standing_mode;
      throw;
    }
  }
  out.failures.mode = out.standing_mode;
}
