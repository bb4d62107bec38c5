#pragma once
// The measure of a value line too long to hold, taken piece by piece as the line is read.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "convert/ascii/hex_digits.h"
#include "convert/ascii/trim_rule.h"
#include "convert/files/long_values.h"
#include "convert/files/spilled_value.h"

// A String or Chunk value line too long to hold, read through once: what is left of it once trimmed (in
// release 10) and cut at its first NUL is measured, and kept while it fits the held limit (on an
// input that cannot be read again, whatever its length). Trailing blanks are counted, not kept,
// until a character after them shows they belong to the value.
class LongStringMeasure {
 public:
  // `spill`: where the value goes once it outgrows the held limit, on an input that cannot be
  // read again (nullptr for one that can); `held`: the input's held limit.
  LongStringMeasure(std::string& kept, SpilledValue* spill, std::size_t held, bool trimmed, bool hex = false)
      : kept_(kept), spill_(spill), held_(held), trimmed_(trimmed), checking_hex_(hex) {
    kept_.clear();
  }

  void take(const char* p, std::size_t n) {
    if (cut_) return;
    if (const void* nul = std::memchr(p, '\0', n)) {
      n = static_cast<std::size_t>(static_cast<const char*>(nul) - p);
      cut_ = true;
    }
    if (!trimmed_) {
      keep(p, n);
      return;
    }
    for (; leading_ && n > 0 && is_leading_blank(*p); ++p, --n) ++lead_;
    if (n == 0) return;
    leading_ = false;
    std::size_t content = n;
    while (content > 0 && is_trailing_blank(p[content - 1])) --content;
    if (content > 0) {
      keep_blanks();
      keep(p, content);
    }
    blanks_ += n - content;
  }

  std::uint64_t lead() const { return lead_; }
  std::uint64_t size() const { return size_; }
  bool all_kept() const { return !overflowed_; }
  // Whether the value went to the spill file, and all of it reached the file.
  bool spilled() const { return spilling_; }
  bool spill_whole() const { return spill_whole_; }
  // Whether the value is pairs of hexadecimal digits (when checked).
  bool hex_pairs() const { return hex_only_ && size_ % 2 == 0; }

 private:
  bool fits(std::uint64_t more) {
    if (!overflowed_ && kept_.size() + more > held_) {
      if (spill_ != nullptr && !spill_->start()) {
        held_ = SIZE_MAX;  // no file to take it: the value is held after all
        return true;
      }
      overflowed_ = true;
      if (spill_ != nullptr) {
        spilling_ = true;
        spill_whole_ = spill_->append(kept_.data(), kept_.size());
      }
      std::string().swap(kept_);
    }
    return !overflowed_;
  }
  void keep(const char* p, std::size_t n) {
    size_ += n;
    if (checking_hex_) {
      for (std::size_t i = 0; i < n; ++i) hex_only_ = hex_only_ && HEX_DIGITS[static_cast<unsigned char>(p[i])] != NO_HEX_DIGIT;
    }
    if (fits(n)) {
      kept_.append(p, n);
    } else if (spilling_) {
      spill_whole_ = spill_whole_ && spill_->append(p, n);
    }
  }
  void keep_blanks() {
    size_ += blanks_;
    if (blanks_ > 0) hex_only_ = false;
    if (fits(blanks_)) {
      kept_.append(static_cast<std::size_t>(blanks_), ' ');
    } else if (spilling_) {
      static const std::string BLANKS(4096, ' ');
      for (std::uint64_t left = blanks_; left > 0 && spill_whole_;) {
        const std::size_t part = static_cast<std::size_t>(std::min<std::uint64_t>(left, BLANKS.size()));
        spill_whole_ = spill_->append(BLANKS.data(), part);
        left -= part;
      }
    }
    blanks_ = 0;
  }

  std::string& kept_;
  SpilledValue* spill_;
  std::size_t held_;
  bool trimmed_;
  bool spilling_ = false;
  bool spill_whole_ = true;
  bool checking_hex_;
  bool hex_only_ = true;
  bool leading_ = true;
  bool cut_ = false;
  bool overflowed_ = false;
  std::uint64_t lead_ = 0;
  std::uint64_t size_ = 0;
  std::uint64_t blanks_ = 0;
};
