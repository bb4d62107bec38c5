// The caret rule's decoder as a streaming reader uses it: a value handed over in pieces cut
// anywhere, a caret at the end of one piece and its character at the start of the next among
// them, must decode as the whole value does. And the word-at-a-time searches (for the bytes the
// rule escapes, for a caret) against a plain look at every byte.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "convert/ascii/caret_rule.h"

namespace {

struct Decoded {
  std::string text;
  std::string value;
};

const Decoded VALUES[] = {
    {"", ""},
    {"plain", "plain"},
    {"a^Jb", "a\nb"},
    {"^J", "\n"},
    {"^M^I^Z^A^_^[^\\^]", "\r\t\x1a\x01\x1f\x1b\x1c\x1d"},
    {"^ ", "^"},
    {"^ ^ ", "^^"},
    {"^^", "\x1e"},
    {"^^^", "\x1e^"},
    {"^^ ", "\x1e "},
    {"^", "^"},
    {"x^", "x^"},
    {"^@", "^@"},
    {"^a^~^`^?", "^a^~^`^?"},
    {"^^J^", "\x1eJ^"},
    {"^ J^J^", "^J\n^"},
    {"ni ^ *+0", "ni ^*+0"},
};

// Decodes `text` in pieces that end at each of `cuts` (ascending), each into its own buffer.
std::string decode_in_pieces(const std::string& text, const std::vector<std::size_t>& cuts) {
  CaretDecoder decoder;
  std::string value;
  std::size_t from = 0;
  std::vector<std::size_t> ends = cuts;
  ends.push_back(text.size());
  for (std::size_t end : ends) {
    std::string out(end - from + 1, '\0');
    out.resize(decoder.decode(text.data() + from, end - from, out.data()));
    value += out;
    from = end;
  }
  char last = 0;
  if (decoder.finish(&last) == 1) value += last;
  EXPECT_FALSE(decoder.holds_caret());
  return value;
}

TEST(CaretDecoder, WholeValuesInPlace) {
  for (const Decoded& d : VALUES) {
    std::string text = d.text + '#';  // a byte after the value that must stay
    const std::size_t size = decode_caret_text_in_place(text.data(), d.text.size());
    EXPECT_EQ(text.substr(0, size), d.value) << d.text;
    EXPECT_EQ(text.back(), '#') << d.text;
  }
}

TEST(CaretDecoder, PiecesCutAnywhere) {
  for (const Decoded& d : VALUES) {
    for (std::size_t cut = 0; cut <= d.text.size(); ++cut) {
      EXPECT_EQ(decode_in_pieces(d.text, {cut}), d.value) << d.text << " cut at " << cut;
    }
    std::vector<std::size_t> every_byte;
    for (std::size_t cut = 1; cut < d.text.size(); ++cut) every_byte.push_back(cut);
    EXPECT_EQ(decode_in_pieces(d.text, every_byte), d.value) << d.text << " a byte at a time";
    // Empty pieces change nothing, a held caret included.
    EXPECT_EQ(decode_in_pieces(d.text, {0, d.text.size() / 2, d.text.size() / 2, d.text.size()}), d.value) << d.text;
  }
}

// A piece whose first byte follows a held caret may not be decoded in place, but the first
// piece of a value may.
TEST(CaretDecoder, InPlaceForTheFirstPiece) {
  CaretDecoder decoder;
  std::string first = "ab^ c^";
  const std::size_t size = decoder.decode(first.data(), first.size(), first.data());
  EXPECT_EQ(first.substr(0, size), "ab^c");
  EXPECT_TRUE(decoder.holds_caret());
  char out[3] = {};
  EXPECT_EQ(decoder.decode("x", 1, out), 2u);
  EXPECT_EQ(std::string(out, 2), "^x");
  EXPECT_FALSE(decoder.holds_caret());
}

TEST(CaretRule, SearchesAsEveryByteLookedAt) {
  std::mt19937 random(23);
  // Bytes the borrow of the word-at-a-time test could be fooled by: 0x20 and 0x1F side by side,
  // carets, 0x5F and 0x5D next to them, bytes with the high bit set.
  const unsigned char pool[] = {0x20, 0x1f, 0x01, '^', 0x5f, 0x5d, 0x7f, 0x80, 0x9e, 0xa0, 0xde, 0xff, 'a', 'A', '\n'};
  for (int round = 0; round < 20000; ++round) {
    std::string text(random() % 40, 'x');
    for (char& c : text) c = static_cast<char>(pool[random() % sizeof pool]);
    for (std::size_t from = 0; from <= text.size(); ++from) {
      std::size_t want = from;
      while (want < text.size() && !is_caret_escaped(static_cast<unsigned char>(text[want]))) ++want;
      const char* found = find_caret_escaped(text.data() + from, text.data() + text.size());
      ASSERT_EQ(static_cast<std::size_t>(found - text.data()), want);
      ASSERT_EQ(holds_caret(text.data() + from, text.size() - from), text.find('^', from) != std::string::npos);
    }
  }
}

}  // namespace
