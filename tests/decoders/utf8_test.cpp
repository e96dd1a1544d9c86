/*
 * Checks UTF-8 to Windows-1251 decoding on single code points, on strings and on whole sets of
 * lines. Each string case runs through Utf8Decode, whose result tells whether the bytes could be
 * decoded, and Utf8TryDecode, whose result also depends on how much of the input is UTF-8.
 * DecodeUtf8Lines is then held to that second, stricter answer for each line.
 */
#include "decoders/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "text/windows1251.h"

namespace lumar {
namespace {

std::string W(std::string_view utf8) {
  return Utf8ToWindows1251(utf8);
}

TEST(CodePointToWindows, NamedCodePoints) {
  struct Case {
    std::uint16_t code_point;
    Byte expected;
  };
  // 0 marks a letter of the Cyrillic block that has no byte in the code page, such as 0x0450,
  // while '?' replaces a code point outside it, such as 0x0460 just past its end.
  const std::vector<Case> cases = {
      {0x0041, 0x41}, {0x00E9, 0xE9}, {0x00FF, 0xFF}, {0x0410, 0xC0}, {0x044F, 0xFF},
      {0x0451, 0xB8}, {0x0401, 0xA8}, {0x0404, 0xAA}, {0x045F, 0x9F}, {0x0400, 0x00},
      {0x040D, 0x00}, {0x0450, 0x00}, {0x045D, 0x00}, {0x0141, '?'},  {0x20AC, '?'},
      {0x0460, '?'},  {0x03FF, '?'},  {0xFFFF, '?'},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CodePointToWindows(c.code_point), c.expected) << std::hex << c.code_point;
  }
}

// The Cyrillic block agrees with the program's one Windows-1251 map wherever the code page
// has the letter.
TEST(CodePointToWindows, CyrillicBlockMatchesWindows1251) {
  for (char32_t cp = 0x0400; cp <= 0x045F; ++cp) {
    Byte expected = 0;
    // A failed lookup is forced to 0 because that is how CodePointToWindows reports a missing
    // letter.
    if (!UnicodeToWindows1251(cp, expected)) expected = 0;
    EXPECT_EQ(CodePointToWindows(static_cast<std::uint16_t>(cp)), expected)
        << std::hex << static_cast<unsigned>(cp);
  }
}

struct DecodeCase {
  const char* name;
  std::string input;
  bool decodes;        // Utf8Decode's result
  std::string output;  // its output
  // True needs a successful decode and more than half of the bytes in sequences: 5 of 10 is too
  // few, 6 of 10 is enough.
  bool looks_utf8;     // Utf8TryDecode's result
};

TEST(Utf8Decode, Rules) {
  // A code point that maps to 0 fails the whole string and empties the output, which is why U+0450
  // and the overlong zeros fail. Malformed bytes are copied as they are. C1 81 gives 1 * 64 + 1 =
  // 0x41, the letter A.
  const std::vector<DecodeCase> cases = {
      {"Russian phrase", "Съешь же ещё этих мягких французских булок", true,
       W("Съешь же ещё этих мягких французских булок"), true},
      {"three-letter word among twelve ASCII bytes", "abcdef\xD0\xBA\xD0\xBE\xD1\x82ghijkl", true,
       "abcdef" + W("кот") + "ghijkl", false},
      {"10 bytes, 5 in sequences",
       "\xE2\x82\xAC\xD1\x8F"
       "abcde",
       true, "?" + W("я") + "abcde", false},
      {"10 bytes, 6 in sequences",
       "\xD0\xBF\xD1\x80\xD0\xB8"
       "abcd",
       true, W("при") + "abcd", true},
      {"capital A", "\xD0\x90", true, "\xC0", true},
      {"small io", "\xD1\x91", true, "\xB8", true},
      {"capital Ukrainian ie", "\xD0\x84", true, "\xAA", true},
      {"ie with grave fails", "\xD0\xB4\xD0\xB0 \xD1\x90", false, "", false},
      {"e acute gives its own byte", "caf\xC3\xA9", true, "caf\xE9", false},
      {"L with stroke", "\xC5\x81", true, "?", true},
      {"euro sign", "\xE2\x82\xAC", true, "?", true},
      {"four-byte lead read as three bytes", "\xF0\x9F\x98\x80", true, "?\x80", true},
      {"overlong two-byte zero fails", "ab\xC0\x80", false, "", false},
      {"overlong three-byte zero fails", "\xE0\x80\x80", false, "", false},
      {"overlong form of A decodes", "\xC1\x81", true, "A", true},
      {"lone continuation byte passes", "\x80\xBF", true, "\x80\xBF", false},
      {"lead without continuation passes",
       "\xD0"
       "a\xE0\x80"
       "b",
       true,
       "\xD0"
       "a\xE0\x80"
       "b",
       false},
      {"lead byte at the end passes", "ab\xD0", true, "ab\xD0", false},
      {"Windows-1251 text comes back unchanged", W("Привет, мир"), true, W("Привет, мир"), false},
      {"empty line", "", true, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Old content shows that a failed decode and an empty input both clear the output.
    std::string out = "stale";
    EXPECT_EQ(Utf8Decode(c.input, out), c.decodes);
    EXPECT_EQ(out, c.output);
    EXPECT_LE(out.size(), c.input.size());
    std::string tried = "stale";
    EXPECT_EQ(Utf8TryDecode(c.input, tried), c.looks_utf8);
    // The output is the same even when the verdict is false: "caf\xC3\xA9" still becomes
    // "caf\xE9".
    EXPECT_EQ(tried, c.output);
  }
}

TEST(Utf8Decode, ReusesTheCallersBufferWithoutAllocating) {
  std::string out;
  out.reserve(256);
  const char* const buffer = out.data();
  const std::size_t capacity = out.capacity();
  // The last word fails to decode, so the failure path must also empty the string without giving
  // up its buffer.
  for (const std::string_view word :
       {std::string_view("\xD1\x81\xD0\xBB\xD0\xBE\xD0\xB2\xD0\xBE"), std::string_view("plain"),
        std::string_view("\xD0\x90\x80"), std::string_view("\xD1\x90")}) {
    Utf8Decode(word, out);
    EXPECT_EQ(out.data(), buffer);
    EXPECT_EQ(out.capacity(), capacity);
  }
}

TEST(DecodeUtf8Lines, ReplacesOnlyLinesThatLookLikeUtf8) {
  // The third line is mostly UTF-8 but ends in U+0450, so it fails and must keep its bytes instead
  // of becoming empty.
  TextLines text = {"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xD0\xBC\xD0\xB8\xD1\x80",
                    W("Уже в Windows-1251"), "\xD0\xB4\xD0\xB0 \xD1\x90", "ASCII only", ""};
  const TextLines expected = {W("Привет, мир"), W("Уже в Windows-1251"),
                              "\xD0\xB4\xD0\xB0 \xD1\x90", "ASCII only", ""};
  EXPECT_TRUE(DecodeUtf8Lines(text));
  EXPECT_EQ(text, expected);

  TextLines plain = {W("Ничего декодировать"), "", "ok"};
  const TextLines before = plain;
  // False tells the caller that no line was replaced.
  EXPECT_FALSE(DecodeUtf8Lines(plain));
  EXPECT_EQ(plain, before);
}

// Large enough that the line stage is split over several threads.
constexpr std::size_t kLargeText = 12 << 20;

TEST(DecodeUtf8Lines, OnALargeTextDecodesOnlyUtf8Lines) {
  TextLines text;
  const std::string utf8 = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";  // Привет
  const std::string windows = "\xCF\xF0\xE8\xE2\xE5\xF2";
  // Each pair adds 12 + 6 = 18 bytes, so the loop makes 699,051 pairs. Both lines spell the same
  // word, which lets one expected value catch a UTF-8 line left alone and a Windows-1251 line
  // changed.
  for (std::size_t bytes = 0; bytes < kLargeText; bytes += utf8.size() + windows.size()) {
    text.push_back(utf8);
    text.push_back(windows);
  }
  ASSERT_TRUE(DecodeUtf8Lines(text));
  for (const auto& line : text) EXPECT_EQ(line, windows);
}

}  // namespace
}  // namespace lumar
