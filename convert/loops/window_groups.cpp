#include "convert/loops/window_groups.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "convert/ascii/ascii_emitter.h"
#include "convert/numbers/real_text.h"
#include "convert/platform/byte_masks.h"

namespace {

// The most output bytes a group makes for each of its bytes: a release-10 Real of nine bytes
// makes a code line of up to five and a value line of up to REAL_TEXT_MAX + 2, a String of n
// bytes (with its code and NUL at least n + 2) at most 2n + 7. Every group has two bytes at
// least, so a run of groups needs no more item starts than it has bytes. The slack covers what
// the last group's writers write past its end (a number's room, a short String's 16 bytes).
constexpr std::size_t OUTPUT_PER_INPUT_BYTE = 8;
constexpr std::size_t OUTPUT_SLACK = REAL_TEXT_MAX + 64;
// A run that the room holds for less than a sixteenth of the buffer while the window holds more
// is not worth its set-up: the output is written out first, so the next run has the whole
// buffer, and every write but the last is of nearly a whole buffer.
inline std::size_t shortest_run(const OutputFile& out) {
  return std::max<std::size_t>(1, out.max_reserve() / (16 * OUTPUT_PER_INPUT_BYTE));
}

// The input bytes, of `left`, whose groups the output's free room holds whatever they are.
inline std::size_t run_in_room(const OutputFile::DirectRoom& room, std::size_t left) {
  const auto bytes = static_cast<std::size_t>(room.end - room.at);
  const auto items = static_cast<std::size_t>(room.items_end - room.item);
  const std::size_t by_bytes = bytes > OUTPUT_SLACK ? (bytes - OUTPUT_SLACK) / OUTPUT_PER_INPUT_BYTE : 0;
  return std::min({left, by_bytes, items});
}

template <typename Number>
[[gnu::always_inline]] inline Number load(const char* p) {
  Number value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

// Where a run of groups stands: the input from `p` to `run_end`, the output at `at`, the item
// starts at `item`.
struct RunPlace {
  const char* p;
  const char* run_end;
  char* at;
  std::uint32_t* item;
  char* buffer;
};

enum class RunEnd : std::uint8_t {
  Used,      // every group of the run was converted
  Stopped,   // a group not whole before the run's end is left
  Left,      // a group that the group reader takes (a Chunk) is left
  Finished,  // the group that ends the drawing was converted
};

// Converts the groups of [place.p, place.run_end); the places are held in locals, so that they
// stay in registers, and written back once.
template <ReleaseForm Form>
RunEnd convert_run(RunPlace& place) {
  const char* p = place.p;
  const char* const run_end = place.run_end;
  char* at = place.at;
  std::uint32_t* item = place.item;
  char* const buffer = place.buffer;
  const auto start_item = [&](OutputItem kind) {
    *item++ = static_cast<std::uint32_t>(at - buffer) << 2 | static_cast<std::uint32_t>(kind);
  };
  RunEnd end = RunEnd::Used;
  while (p < run_end) {
    const char* const group = p;
    std::uint16_t code;
    if constexpr (Form == ReleaseForm::Release10) {
      code = static_cast<std::uint8_t>(*p++);
    } else if constexpr (Form == ReleaseForm::OneByteCodes) {
      code = static_cast<std::uint8_t>(*p++);
      if (code == CODE_ESCAPE) [[unlikely]] {
        if (run_end - p < 2) {
          end = RunEnd::Stopped;
          p = group;
          break;
        }
        code = load<std::uint16_t>(p);
        p += 2;
      }
    } else {
      if (run_end - p < 2) {
        end = RunEnd::Stopped;
        break;
      }
      code = load<std::uint16_t>(p);
      p += 2;
    }
    const ValueKind kind = kind_in_form(Form, code);
    const auto left = static_cast<std::size_t>(run_end - p);
    if (kind == ValueKind::String) {
      // A short String's NUL is found in the 16 bytes from its start, which the window's
      // padding lets us read wherever it lies; a NUL there counts only before the run's end.
      std::size_t size = first_nul_of_16(p);
      if (size >= 16 || size >= left) {
        const auto* nul = static_cast<const char*>(std::memchr(p, '\0', left));
        if (nul == nullptr) {
          end = RunEnd::Stopped;
          p = group;
          break;
        }
        size = static_cast<std::size_t>(nul - p);
      }
      start_item(OutputItem::Code);
      at = write_ascii_code_line(code, at);
      start_item(OutputItem::Value);
      if constexpr (Form == ReleaseForm::TwoByteCodes) {
        at = write_caret_string_line(p, size, at);
      } else {
        at = write_ascii_string_line(p, size, at);
      }
      const char* const text = p;
      p += size + 1;
      if (is_end_code(code) && size == 3 && std::memcmp(text, "EOF", 3) == 0) [[unlikely]] {
        end = RunEnd::Finished;
        break;
      }
      continue;
    }
    const std::size_t value_size = binary_value_size(kind);
    if (kind == ValueKind::Chunk || left < value_size) [[unlikely]] {
      end = kind == ValueKind::Chunk ? RunEnd::Left : RunEnd::Stopped;
      p = group;
      break;
    }
    start_item(OutputItem::Code);
    at = write_ascii_code_line(code, at);
    start_item(OutputItem::Value);
    if constexpr (Form == ReleaseForm::Release10) {
      if (kind == ValueKind::Real) {
        at = write_real_text(load<double>(p), at);
      } else {
        at = write_decimal_value<std::int16_t>(p, at);
      }
    } else {
      switch (kind) {
        case ValueKind::Real:
          at = write_shortest_real_text(load<double>(p), at);
          break;
        case ValueKind::Integer:
          at = write_decimal_value<std::int16_t>(p, at);
          break;
        case ValueKind::Integer32:
          at = write_decimal_value<std::int32_t>(p, at);
          break;
        case ValueKind::Integer64:
          at = write_decimal_value<std::int64_t>(p, at);
          break;
        default:  // a Boolean
          at = write_decimal_value<std::uint8_t>(p, at);
          break;
      }
    }
    append_ascii_line_end(at);
    p += value_size;
  }
  place.p = p;
  place.at = at;
  place.item = item;
  return end;
}

}  // namespace

template <ReleaseForm Form>
bool convert_window_groups(BinaryReader& reader, OutputFile& out) {
  if constexpr (std::endian::native != std::endian::little) return false;
  // An output buffer too small for any group with the slack (tests make them so) is left to
  // the group reader's writes.
  if (out.max_reserve() < OUTPUT_SLACK + 2 * OUTPUT_PER_INPUT_BYTE) return false;
  InputFile& file = reader.file;
  const char* const window_end = file.limit();
  OutputFile::DirectRoom room = out.direct_room();
  RunPlace place{file.cursor(), nullptr, room.at, room.item, room.buffer};
  const auto take_back = [&] {
    file.advance_to(const_cast<char*>(place.p));
    room.at = place.at;
    room.item = place.item;
    out.take_direct(room);
  };
  const auto write_out = [&] {
    take_back();
    out.flush();
    room = out.direct_room();
    place.at = room.at;
    place.item = room.item;
  };
  const std::size_t shortest = shortest_run(out);
  bool fresh = false;  // the output was written out for this run
  while (place.p != window_end) {
    const auto left = static_cast<std::size_t>(window_end - place.p);
    std::size_t run = run_in_room(room, left);
    if (run < left && run < shortest && !fresh) {
      write_out();
      fresh = true;
      continue;
    }
    if (run == 0) break;
    const char* const run_start = place.p;
    place.run_end = run_start + run;
    const RunEnd end = convert_run<Form>(place);
    room.at = place.at;
    room.item = place.item;
    if (end == RunEnd::Finished) {
      take_back();
      return true;
    }
    if (end == RunEnd::Left) break;
    if (end == RunEnd::Stopped) {
      // A group left at the window's end is the group reader's; one left at the end of the
      // room is taken by the next run, after the output is written out if it did not fit at
      // all, and by the group reader if it does not fit the whole output's room either.
      if (place.run_end == window_end) break;
      if (place.p == run_start) {
        if (fresh) break;
        write_out();
        fresh = true;
        continue;
      }
    }
    fresh = false;
  }
  take_back();
  return false;
}

template bool convert_window_groups<ReleaseForm::Release10>(BinaryReader&, OutputFile&);
template bool convert_window_groups<ReleaseForm::OneByteCodes>(BinaryReader&, OutputFile&);
template bool convert_window_groups<ReleaseForm::TwoByteCodes>(BinaryReader&, OutputFile&);
