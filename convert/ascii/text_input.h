#pragma once
// Lines of an ASCII drawing, read as a text stream reads them on the drawings' home platform:
// every carriage return is dropped wherever it stands, and SUB (Ctrl-Z) ends the input. A line
// is delivered whole up to the held limit (convert/files/long_values.h); a longer one as its
// first characters and then piece by piece, so that no long line is ever held whole.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "convert/files/input_file.h"
#include "convert/ascii/line_stops.h"
#include "convert/files/long_values.h"

class TextInput {
 public:
  explicit TextInput(InputFile& file) : file_(file) {}

  // Reads one line. On success `text` and `size` give its characters before the line feed, cut
  // at the first NUL (where its text ends); text[size] is writable and stays so until the next
  // call. False when the input ended before any character or a read failed, and for a line
  // whose text runs on past the held limit, which long_line() tells apart: `text` and `size`
  // then give its first characters (no NUL among them) and next_piece() the rest. (So a reader
  // pays for long lines only where it handles a line that cannot be read.)
  bool read_line(char*& text, std::size_t& size) {
    // Most lines lie whole in the window and end in LF or CR LF with no other control byte
    // before it: they are found from the stops marked ahead and handed out in place.
    if (ended_) return false;
    char* start = file_.cursor();
    if (start != next_line_) [[unlikely]] {
      if (!mark_stops_at(start)) return read_line_slowly(text, size);
    }
    while (pending_ == 0) [[unlikely]] {
      if (++mark_word_ == marked_words_ && !mark_stops_at(marked_to_)) return read_line_slowly(text, size);
      pending_ = marks_[mark_word_];
    }
    char* stop = marked_from_ + LINE_STOP_CHUNK * mark_word_ + std::countr_zero(pending_);
    if (*stop != '\n') [[unlikely]] return read_line_slowly(text, size);
    pending_ &= pending_ - 1;
    text = start;
    size = static_cast<std::size_t>(stop - start);
    if (size != 0 && stop[-1] == '\r') --size;
    file_.advance_to(stop + 1);
    next_line_ = stop + 1;
    return true;
  }

  // Reads the next two lines as two calls of read_line() would, where both are found from the
  // marks in place, as a group's code and value lines nearly always are; false, having read
  // nothing, where either is not (the caller then reads them one at a time). One test of where
  // the reading stands and one update for the two.
  bool read_line_pair(char*& first, std::size_t& first_size, char*& second, std::size_t& second_size) {
    char* start = file_.cursor();
    if (ended_ || start != next_line_) return false;
    std::uint64_t stops = pending_;
    std::size_t word = mark_word_;
    char* first_end = next_marked_line_feed(stops, word);
    if (first_end == nullptr) return false;
    char* second_end = next_marked_line_feed(stops, word);
    if (second_end == nullptr) return false;
    first = start;
    first_size = line_size(start, first_end);
    second = first_end + 1;
    second_size = line_size(second, second_end);
    pending_ = stops;
    mark_word_ = word;
    file_.advance_to(second_end + 1);
    next_line_ = second_end + 1;
    return true;
  }

  // The lines found from the marks in place, for a reader that takes many at once: a plain
  // record it steps through with next_line_feed() and hands back with take_marked_lines(), so
  // that where the reading stands lives in registers meanwhile.
  struct MarkedLines {
    const std::uint64_t* marks;
    char* from;             // the byte of bit 0 of marks[0]
    std::size_t word;       // the word of `pending`
    std::size_t words;      // marked words
    std::uint64_t pending;  // the stops of marks[word] not yet taken
    char* line;             // where the next line begins
  };
  // False where the reading does not stand at the marks (the next read goes the general way).
  bool marked_lines(MarkedLines& lines) const {
    if (ended_ || next_line_ == nullptr || file_.cursor() != next_line_) return false;
    lines = MarkedLines{marks_, marked_from_, mark_word_, marked_words_, pending_, next_line_};
    return true;
  }
  // The line feed that ends the line at `lines.line`; nullptr where another stop comes first
  // (`lines.word` is then below `lines.words`) or the marked part ends first. Takes nothing from
  // `lines` but the stops it passes.
  static char* next_line_feed(MarkedLines& lines) {
    while (lines.pending == 0) {
      if (++lines.word >= lines.words) return nullptr;
      lines.pending = lines.marks[lines.word];
    }
    char* stop = lines.from + LINE_STOP_CHUNK * lines.word + std::countr_zero(lines.pending);
    if (*stop != '\n') return nullptr;
    lines.pending &= lines.pending - 1;
    return stop;
  }
  // Marks the window anew from `lines.line` on, for a line that runs past the marked part; false
  // at the window's end (nothing changes then).
  bool mark_again_at(MarkedLines& lines) {
    if (!mark_part(lines.line)) return false;
    lines = MarkedLines{marks_, marked_from_, mark_word_, marked_words_, pending_, lines.line};
    return true;
  }
  // The reading goes on from `lines.line`, every line before it read.
  void take_marked_lines(const MarkedLines& lines) {
    pending_ = lines.pending;
    mark_word_ = lines.word;
    file_.advance_to(lines.line);
    next_line_ = lines.line;
  }

  // The end-of-input indicator: set once a read needed a character and there was none (the end
  // of the file or a SUB). A line that stops at its line feed does not set it.
  bool at_end() const { return ended_; }
  bool failed() const { return file_.failed(); }

  // Whether the last line read runs on past the characters read_line gave.
  bool long_line() const { return in_line_; }
  // The next characters of a long line, in place in the input's window (carriage returns
  // dropped, NULs kept); false once the line has ended, which sets at_end() as a line's end
  // does, or when a read failed (failed()).
  bool next_piece(const char*& text, std::size_t& size);
  // Where the last line that read_line did not find whole in the window began, as the input
  // counts its bytes.
  std::int64_t line_start() const { return line_start_; }
  // Goes on at `offset`, the start of a line, as the reading of a fresh input would: the marks
  // of the window before are forgotten. False (the failure recorded) when the input cannot
  // move there; the next read then fails.
  bool go_to(std::int64_t offset);
  // Goes back to `offset`, the start of a line read before, to read that line again with
  // next_piece() alone; false when the input cannot go back (the failure is recorded).
  bool reread_line_from(std::int64_t offset);
  // Reads more of the input behind the window and keeps every byte not yet taken
  // (InputFile::extend), for a reader that looks ahead in the window before it reads its lines;
  // the window may move, so its marks are forgotten. False at the end of the input, on a failed
  // read (the lines before it are still read as they stand) or without memory for more.
  bool read_ahead() {
    next_line_ = nullptr;
    marked_from_ = marked_to_ = nullptr;
    return file_.extend();
  }

 private:
  // The first byte below 0x20 at or after `p`; one (the stop mark) lies in the readable window.
  static char* find_control_byte(char* p);
  // The next stop among the marks, taken from `stops` (those of marks_[word] not yet taken),
  // when it is a line feed; nullptr when it is another stop or the marked part ends first.
  char* next_marked_line_feed(std::uint64_t& stops, std::size_t& word) const {
    while (stops == 0) {
      if (++word == marked_words_) return nullptr;
      stops = marks_[word];
    }
    char* stop = marked_from_ + LINE_STOP_CHUNK * word + std::countr_zero(stops);
    if (*stop != '\n') return nullptr;
    stops &= stops - 1;
    return stop;
  }
  // The size of a line from `start` that ends at the line feed `end`, a carriage return right
  // before it dropped.
  static std::size_t line_size(const char* start, const char* end) {
    const auto size = static_cast<std::size_t>(end - start);
    return size != 0 && end[-1] == '\r' ? size - 1 : size;
  }
  bool read_line_slowly(char*& text, std::size_t& size);
  // The steps of read_line_slowly. A line that outgrew the held bytes at `scan` (its part in
  // this block from `start`; `nul_at` where a NUL cut its text, NO_NUL for none): its text
  // as far as it is held, or the text before its NUL with the rest of the line taken.
  bool give_long_line(char* start, char* scan, std::size_t nul_at, char*& text, std::size_t& size);
  // The line read: its part in this block from `start` to `end` (nullptr at the input's end),
  // behind what `copying` gathered in carry_, cut at its NUL.
  void give_line(bool copying, char* start, char* end, std::size_t nul_at, char*& text, std::size_t& size);
  // Makes the stops from `from` on the ones taken next, marking the window anew from there
  // unless they are marked already; false at the window's end.
  bool mark_stops_at(char* from);
  // Marks the window from `from` on; false at the window's end.
  bool mark_part(char* from);

  // Takes the rest of the current line without keeping it; false on a failed read.
  bool skip_rest_of_line();

  InputFile& file_;
  // The stops of a part of the window from marked_from_ on (a few KiB, so that the marks stay
  // in the first-level cache), marked_offset_ bytes into the input; the part ends at
  // marked_to_. pending_ holds the stops of marks_[mark_word_] not yet taken, and next_line_ is
  // where the line after the last one they gave begins. Only this class moves its file's
  // window, and every way but the quick one forgets next_line_, so a cursor found there is
  // always the one the marks left; any other is placed in them again by its offset, or marked.
  static constexpr std::size_t MARKED_WORDS = 64;
  std::uint64_t marks_[MARKED_WORDS];
  char* marked_from_ = nullptr;
  char* marked_to_ = nullptr;
  std::int64_t marked_offset_ = -1;
  std::size_t marked_words_ = 0;
  std::size_t mark_word_ = 0;
  std::uint64_t pending_ = 0;
  char* next_line_ = nullptr;
  std::string carry_;  // a line that spans blocks or holds a carriage return inside it
  std::int64_t line_start_ = 0;
  bool ended_ = false;
  bool in_line_ = false;  // the line read last runs on: next_piece has more of it to give
};

// Every stop of a line is a byte below 0x20 and the text of a drawing has few others (a tab), so
// eight bytes at a time are looked at: a byte b < 0x80 below 0x20 makes b - 0x20 borrow. Borrows
// only run upward, so the lowest flagged byte is always a real one.
inline char* TextInput::find_control_byte(char* p) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t ONES = 0x0101'0101'0101'0101;
    constexpr std::uint64_t HIGH_BITS = 0x8080'8080'8080'8080;
    for (;; p += 8) {
      std::uint64_t word;
      std::memcpy(&word, p, sizeof word);
      const std::uint64_t flagged = (word - 0x20 * ONES) & ~word & HIGH_BITS;
      if (flagged != 0) return p + std::countr_zero(flagged) / 8;
    }
  } else {
    while (static_cast<unsigned char>(*p) >= 0x20) ++p;
    return p;
  }
}
