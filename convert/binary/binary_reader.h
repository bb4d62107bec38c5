#pragma once
// The binary group reader: the sentinel once, then one group per call.

#include <cstdint>
#include <string>

#include "convert/release_forms/group_encoding.h"
#include "convert/files/input_file.h"
#include "convert/files/spilled_value.h"
#include "reports/report_codes.h"

inline constexpr const char* BINARY_READ_FAILURE = "Unable to read binary dxf.";

// The reader's state for one drawing. A group's value is lent until the next read: a String
// lies in the input's buffer when it fits there whole, otherwise in `long_string` while it fits
// the held limit (convert/files/long_values.h). A longer one is looked over to its end and then
// read again piece by piece (`streamed`): from the input, or, where the input cannot be read
// again (a pipe), from the file it was copied to on the way (`spill`).
struct BinaryReader {
  // `capacity`: the input buffer; a reader of a part already in memory needs none.
  explicit BinaryReader(std::size_t capacity = InputFile::DEFAULT_CAPACITY) : file(capacity) {}

  InputFile file;
  ReleaseForm form = ReleaseForm::Release10;  // how codes and values are read
  bool release_named = false;  // the drawing names its release ($ACADVER)
  std::string long_string;
  // A String too long to hold: where its bytes begin and how many there are; `started` once
  // they are being read again.
  struct StreamedString {
    std::int64_t offset = 0;
    std::uint64_t size = 0;
    std::uint64_t left = 0;
    bool started = false;
    bool spilled = false;  // in `spill`: the input cannot be read again
  } streamed;
  SpilledValue spill;
  std::string chunk;  // the bytes of the last Chunk value
  double real_value = 0.0;
  std::int16_t integer_value = 0;
  std::int32_t integer32_value = 0;
  std::int64_t integer64_value = 0;
  std::uint8_t boolean_value = 0;
};

// Checks the first 22 bytes: code 5 when the input yields none, 6 when they are not the
// sentinel.
void check_binary_sentinel(BinaryReader& reader);

// Sets `reader.form` from the leading header's $ACADVER (convert/release_forms/release_form.h),
// looked at in the input's buffer without taking it: read as 2-byte codes the groups must give
// a version of the 2-byte form, or read as 1-byte codes with the escape one of AC1009 or later,
// the values walked by the later releases' kinds; anything else is release 10. Reads more of
// the input only while a reading has not decided, and no more than the look-ahead's bound.
void recognize_binary_release(BinaryReader& reader);

// Whether another group starts here: the input has a byte left. A failed read here is the
// failed read of a code byte, reported as code 8 at the input's offset.
bool refill_for_binary_group(BinaryReader& reader);
inline bool binary_group_follows(BinaryReader& reader) {
  return reader.file.cursor() != reader.file.limit() || refill_for_binary_group(reader);
}

// After a group whose String value is streamed (record.value is then nullptr): the next bytes of
// the value, read again from the input in place; false once all are given and its NUL taken. A
// value that cannot be read again is reported as a String cut short.
bool next_streamed_piece(BinaryReader& reader, const char*& text, std::size_t& size);

// Reads one group into `record` by the rules of `Form`, which must be `reader.form`; the caller
// has seen binary_group_follows. A drawing cut inside a String or Chunk is code 7, inside a
// code or a number code 8, each at the bytes taken so far. Defined in binary_group_reading.h.
template <ReleaseForm Form>
void read_binary_group_in(GroupRecord& record, BinaryReader& reader);
