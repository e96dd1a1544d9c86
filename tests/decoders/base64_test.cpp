/*
 * Feeds DecodeBase64 short lists of lines and checks both the lines it leaves behind and the flag
 * it returns. Texts are built in Windows-1251, encoded, folded to a line width where needed, and
 * compared with the expected lines after decoding. One group of cases fixes which lines count as
 * Base64, judged by length, alphabet, padding and the line before; another fixes how CR, LF and
 * NUL in the decoded bytes shape the resulting lines.
 */
#include "decoders/base64.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "support/base64_text.h"
#include "text/windows1251.h"

namespace lumar {
namespace {

// One Russian letter becomes one byte here, so the byte counts and substr cuts below can be read
// as letter counts.
std::string W(std::string_view utf8) {
  return Utf8ToWindows1251(utf8);
}

using test::Base64;

// The last piece may be shorter, and an empty string gives no lines. `width` must be above zero,
// or the loop never advances.
TextLines SplitEvery(const std::string& s, std::size_t width) {
  TextLines lines;
  for (std::size_t i = 0; i < s.size(); i += width) lines.push_back(s.substr(i, width));
  return lines;
}

struct Case {
  const char* name;
  TextLines input;
  TextLines expected;
  // True as soon as one line is decoded, even if others in the same input stay as they were.
  bool decoded;
};

void RunCases(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // DecodeBase64 rewrites its argument in place, so it gets a copy of the constant case.
    TextLines text = c.input;
    EXPECT_EQ(DecodeBase64(text), c.decoded);
    EXPECT_EQ(text, c.expected);
  }
}

// 57 bytes fill one 76-character line; 7 more give a 12-character tail ending in "==".
std::string Letter() {
  return W("Дорогой друг, пишу тебе из Москвы. Погода стоит хорошая, ждём");
}

TEST(DecodeBase64, LengthAndPaddingRules) {
  const std::string kLetter = Letter();
  // The cuts at 57 and 60 bytes need a letter this long. The length checks stop the test if an
  // edited phrase would no longer exercise the rule its case names.
  ASSERT_GE(kLetter.size(), 60u);
  const std::string block = kLetter.substr(0, 57) + W("привет!");
  ASSERT_EQ(block.size(), 64u);
  const TextLines block_lines = SplitEvery(Base64(block), 76);
  ASSERT_EQ(block_lines.size(), 2u);
  ASSERT_EQ(block_lines[1].size(), 12u);
  ASSERT_EQ(block_lines[1].substr(10), "==");

  const std::string twenty = Base64(W("Добрый вечер, мир!!"));  // 19 bytes -> 28 chars
  const std::string fifteen = Base64(W("Съешь же ещё эт"));     // 15 bytes -> 20 chars
  const std::string twelve = Base64(W("мягких"));               // 6 bytes -> 8 chars
  const std::string short12 = Base64(W("булочек"));             // 7 bytes -> 12 chars
  ASSERT_EQ(fifteen.size(), 20u);
  ASSERT_EQ(twelve.size(), 8u);
  ASSERT_EQ(short12.size(), 12u);
  // Valid alphabet and a multiple of four, so length alone keeps this line from being decoded.
  const std::string eighty = Base64(kLetter.substr(0, 60));
  ASSERT_EQ(eighty.size(), 80u);
  // 15 bytes give 20 characters, and two more make 22, which is not a multiple of four.
  const std::string twenty_two = Base64(kLetter.substr(0, 15)) + "QQ";

  // A line of 20 or 28 characters decodes by itself, while one of 8 or 12 needs a decoded longer
  // line directly before it. Neighbouring decoded lines join into one text.
  RunCases({
      {"76-char block and 12-char tail come out as one text",
       {W("Тема: письмо"), block_lines[0], block_lines[1]},
       {W("Тема: письмо"), block},
       true},
      {"lone short line after plain text stays",
       {W("Привет"), short12},
       {W("Привет"), short12},
       false},
      {"lone short line as first line stays", {short12}, {short12}, false},
      {"12 after 20 decodes, 8 after that 12 does not",
       {fifteen, short12, twelve},
       {W("Съешь же ещё этбулочек"), twelve},
       true},
      {"8 directly after 20 decodes", {fifteen, twelve}, {W("Съешь же ещё этмягких")}, true},
      {"80 valid characters stay", {eighty}, {eighty}, false},
      {"22 valid characters stay", {twenty_two}, {twenty_two}, false},
      {"padding in the first group makes the line plain",
       {"QQ==" + fifteen.substr(4)},
       {"QQ==" + fifteen.substr(4)},
       false},
      {"third-character padding without the fourth makes the line plain",
       {fifteen.substr(0, 16) + "QU=B"},
       {fifteen.substr(0, 16) + "QU=B"},
       false},
      {"a character outside the alphabet makes the line plain",
       {fifteen.substr(0, 19) + "-"},
       {fifteen.substr(0, 19) + "-"},
       false},
      {"a failed line resets the run: the next short line stays",
       {twenty, fifteen.substr(0, 19) + "_", short12},
       {W("Добрый вечер, мир!!"), fifteen.substr(0, 19) + "_", short12},
       true},
      {"each block after plain text starts its own line",
       {twenty, W("--"), fifteen},
       {W("Добрый вечер, мир!!"), W("--"), W("Съешь же ещё эт")},
       true},
  });
}

// The stage has no test beyond shape and alphabet: a long word of the right length goes.
TEST(DecodeBase64, PlainWordOfBase64ShapeIsDecoded) {
  TextLines text = {W("Слово:"), "Antidisestablishmentarianism"};  // 28 characters
  EXPECT_TRUE(DecodeBase64(text));
  ASSERT_EQ(text.size(), 2u);
  EXPECT_EQ(text[0], W("Слово:"));
  // 28 letters are seven groups of four, three bytes each: 21 bytes.
  EXPECT_EQ(text[1].size(), 21u);
}

// Each encoded text fits in one 76-character line (the CR LF one is 30 bytes, 40 characters), so
// breaks in the results come from the decoded bytes alone.
TEST(DecodeBase64, LineBreaksOfTheDecodedText) {
  const std::string crlf = W("Первая строка\r\nВторая строка\r\n");
  const std::string lf = W("Первая строка\nВторая строка\n");
  const std::string cr = W("Первая строка\rВторая");
  // The NUL is added as a counted string, since a literal would be cut at it.
  const std::string nul = W("ноль") + std::string(1, '\0') + W("внутри строки");
  RunCases({
      {"CR LF keeps the lines",
       SplitEvery(Base64(crlf), 76),
       {W("Первая строка"), W("Вторая строка"), ""},
       true},
      {"LF alone joins into one line",
       SplitEvery(Base64(lf), 76),
       {W("Первая строкаВторая строка")},
       true},
      {"CR alone breaks the line",
       SplitEvery(Base64(cr), 76),
       {W("Первая строка"), W("Вторая")},
       true},
      {"NUL stays in the line", SplitEvery(Base64(nul), 76), {nul}, true},
  });
}

// "abc=" is a well-formed padded group, yet it stays: it is only four characters long and follows
// plain text.
TEST(DecodeBase64, TextWithoutBase64ComesBackUnchanged) {
  const TextLines text = {W("Здравствуйте, Иван Петрович!"), "",     "   ",
                          W("Высылаю отчёт за март."),       "abc=", W("До свидания")};
  RunCases({
      {"ordinary letter", text, text, false},
      {"empty text", {}, {}, false},
  });
}

}  // namespace
}  // namespace lumar
