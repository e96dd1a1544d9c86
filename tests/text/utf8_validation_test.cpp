// The vector UTF-8 check against a plain decoder written from the definition: named faults,
// each fault at every offset of the 64-byte blocks the vector path works in, and the same
// texts cut into pieces at every point.
#include "text/utf8_validation.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace lumar {
namespace {

// Decodes each character and checks its code point against the ranges of RFC 3629.
bool ReferenceWellFormed(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    std::size_t length = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
    if (length == 0 || b > 0xF4 || text.size() - i < length) return false;
    char32_t cp = length == 1 ? b : b & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto c = static_cast<unsigned char>(text[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

struct NamedBytes {
  const char* name;
  std::string bytes;
};

const std::vector<NamedBytes>& Sequences() {
  static const std::vector<NamedBytes> cases = {
      {"ascii", "a"},
      {"cyrillic", "\xD0\xBC"},
      {"ellipsis", "\xE2\x80\xA6"},
      {"emoji", "\xF0\x9F\x98\x80"},
      {"last_code_point", "\xF4\x8F\xBF\xBF"},
      {"before_surrogates", "\xED\x9F\xBF"},
      {"after_surrogates", "\xEE\x80\x80"},
      {"lone_continuation", "\x80"},
      {"two_continuations", "\xD0\xBC\xBC"},
      {"overlong_two", "\xC0\xAF"},
      {"overlong_c1", "\xC1\xBF"},
      {"overlong_three", "\xE0\x9F\xBF"},
      {"overlong_four", "\xF0\x8F\xBF\xBF"},
      {"surrogate", "\xED\xA0\x80"},
      {"too_large", "\xF4\x90\x80\x80"},
      {"f5_lead", "\xF5\x80\x80\x80"},
      {"ff_byte", "\xFF"},
      {"lead_then_ascii",
       "\xD0"
       "a"},
      {"three_cut_short",
       "\xE2\x80"
       "a"},
      {"four_cut_short",
       "\xF0\x9F\x98"
       "a"},
      {"lead_at_end", "\xD0"},
      {"koi8_word", "\xD3\xCC\xCF\xD7\xCF"},
      {"windows1251_word", "\xF1\xEB\xEE\xE2\xEE"},
  };
  return cases;
}

// Russian UTF-8 around the sequence: two-byte letters with ASCII spaces.
std::string Around(std::size_t offset, const std::string& sequence, std::size_t total) {
  std::string text;
  while (text.size() + 2 <= offset) text += text.size() % 7 == 6 ? " " : "\xD0\xB0";
  if (text.size() < offset) text += ' ';
  text += sequence;
  while (text.size() < total) text += "\xD1\x8F";
  return text;
}

TEST(ValidateUtf8, NamedSequencesAtEveryOffset) {
  for (const NamedBytes& c : Sequences()) {
    const bool expected = ReferenceWellFormed(c.bytes);
    EXPECT_EQ(ValidateUtf8(c.bytes), expected) << c.name;
    for (std::size_t offset = 0; offset < 140; ++offset) {
      const std::string text = Around(offset, c.bytes, 200);
      ASSERT_EQ(ReferenceWellFormed(text), expected) << c.name << " at " << offset;
      EXPECT_EQ(ValidateUtf8(text), expected) << c.name << " at " << offset;
      EXPECT_EQ(utf8_validation_detail::ValidateScalar(text), expected) << c.name;
      EXPECT_EQ(utf8_validation_detail::ValidateAvx2(text), expected) << c.name << " at " << offset;
      // The sequence last, then cut there: a character left open at the end fails.
      const std::string at_end = text.substr(0, offset + c.bytes.size());
      EXPECT_EQ(ValidateUtf8(at_end), ReferenceWellFormed(at_end)) << c.name << " at " << offset;
    }
  }
}

TEST(ValidateUtf8, AsciiBlocksBetweenOpenAndClosedCharacters) {
  // A lead at the very end of a 64-byte block, then a block of ASCII.
  std::string text(63, 'a');
  text += '\xD0';
  text += std::string(64, 'b');
  EXPECT_FALSE(ValidateUtf8(text));
  text[63] = 'c';
  EXPECT_TRUE(ValidateUtf8(text));
  // A continuation first in a block after a block of ASCII.
  std::string after(64, 'a');
  after += '\xBC';
  after += std::string(63, 'b');
  EXPECT_FALSE(ValidateUtf8(after));
}

TEST(ValidateUtf8, RandomBytesAgreeWithTheReference) {
  std::mt19937 random(11);
  for (int round = 0; round < 3000; ++round) {
    // Mostly well-formed text with a few bytes changed, so that both answers come up.
    std::string text = Around(0, "", 64 + random() % 200);
    const int changes = static_cast<int>(random() % 3);
    for (int k = 0; k < changes; ++k) {
      text[random() % text.size()] = static_cast<char>(random() % 256);
    }
    EXPECT_EQ(ValidateUtf8(text), ReferenceWellFormed(text)) << round;
    EXPECT_EQ(utf8_validation_detail::ValidateAvx2(text), ReferenceWellFormed(text)) << round;
  }
}

TEST(Utf8Validator, PiecesCutAnywhereGiveTheWholeAnswer) {
  for (const NamedBytes& c : Sequences()) {
    const std::string text = Around(70, c.bytes, 150);
    const bool whole = ValidateUtf8(text);
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
      for (std::size_t second : {cut, cut + 1, cut + 2, cut + 3}) {
        if (second > text.size()) continue;
        Utf8Validator validator;
        validator.Feed(std::string_view(text).substr(0, cut));
        validator.Feed(std::string_view(text).substr(cut, second - cut));
        validator.Feed(std::string_view(text).substr(second));
        EXPECT_EQ(validator.Finish(), whole) << c.name << " cut at " << cut << ", " << second;
      }
    }
  }
}

TEST(Utf8Validator, OpenCharacterAtTheEndFails) {
  Utf8Validator validator;
  EXPECT_TRUE(validator.Feed("\xD0\xBC\xE2\x80"));
  EXPECT_FALSE(validator.Finish());
  EXPECT_TRUE(validator.Feed("\xA6"));
  EXPECT_TRUE(validator.Finish());
}

TEST(Utf8CompletePrefix, LeavesOutOnlyAnOpenCharacter) {
  EXPECT_EQ(Utf8CompletePrefix(""), 0u);
  EXPECT_EQ(Utf8CompletePrefix("ab"), 2u);
  EXPECT_EQ(Utf8CompletePrefix("a\xD0"), 1u);
  EXPECT_EQ(Utf8CompletePrefix("a\xD0\xBC"), 3u);
  EXPECT_EQ(Utf8CompletePrefix("a\xF0\x9F\x98"), 1u);
  EXPECT_EQ(Utf8CompletePrefix("a\xF0\x9F\x98\x80"), 5u);
  EXPECT_EQ(Utf8CompletePrefix("a\x80\x80"), 3u);  // not open, just wrong: the check says so
}

}  // namespace
}  // namespace lumar
