#pragma once
// Lines of an ASCII drawing, read as a text stream reads them on the drawings' home platform:
// every carriage return is dropped wherever it stands, and SUB (Ctrl-Z) ends the input. Lines
// are delivered whole, whatever their length.

#include <cstddef>
#include <string>

#include "convert/input_file.h"

class TextInput {
 public:
  explicit TextInput(InputFile& file) : file_(file) {}

  // Reads one line. On success `text` and `size` give its characters before the line feed, cut
  // at the first NUL (where its text ends); text[size] is writable and stays so until the next
  // call. False when the input ended before any character or a read failed.
  bool read_line(char*& text, std::size_t& size);

  // The end-of-input indicator: set once a read needed a character and there was none (the end
  // of the file or a SUB). A line that stops at its line feed does not set it.
  bool at_end() const { return ended_; }
  bool failed() const { return file_.failed(); }

 private:
  InputFile& file_;
  std::string carry_;  // a line that spans blocks or holds a carriage return inside it
  bool ended_ = false;
};
