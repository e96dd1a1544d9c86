#include "cli/output_text.h"

#include <gtest/gtest.h>

namespace lumar::cli {
namespace {

TEST(ChooseLineEnd, AutoFollowsTheFirstLineEnd) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "\n"},
      {"no line end", "\n"},
      {"a\r\nb\nc", "\r\n"},
      {"a\nb\r\nc", "\n"},
      {"a\rb\r\n", "\r"},  // a lone CR first: the text keeps its CR line ends
      {"a\r", "\r"},       // CR at the very end has no LF after it
      {"a\n\r", "\n"},
      {std::string("a\0\r\n", 4), "\n"},  // after the NUL nothing counts
  };
  for (const auto& [input, end] : cases) EXPECT_EQ(ChooseLineEnd(EolChoice::kAuto, input), end);
  EXPECT_EQ(ChooseLineEnd(EolChoice::kLf, "a\r\n"), "\n");
  EXPECT_EQ(ChooseLineEnd(EolChoice::kCrLf, "a\n"), "\r\n");
}

std::string Collect(const TextLines& lines, std::string_view end, bool utf8) {
  std::string out;
  EXPECT_TRUE(WriteLines(lines, end, utf8, [&](std::string_view piece) {
    out.append(piece);
    return true;
  }));
  return out;
}

TEST(WriteLines, EveryLineGetsItsEnd) {
  EXPECT_EQ(Collect({}, "\n", false), "");
  EXPECT_EQ(Collect({""}, "\r\n", false), "\r\n");
  EXPECT_EQ(Collect({"a", "", "b"}, "\n", false), "a\n\nb\n");
}

TEST(WriteLines, Utf8FormOfWindows1251) {
  // "Съешь ещё" with ё, №, the euro sign, and 0x98 kept as U+0098.
  const std::string w1251 = "\xD1\xFA\xE5\xF8\xFC \xE5\xF9\xB8 \xB9\x88\x98";
  EXPECT_EQ(Collect({w1251}, "\n", true),
            "\xD0\xA1\xD1\x8A\xD0\xB5\xD1\x88\xD1\x8C \xD0\xB5\xD1\x89\xD1\x91 "
            "\xE2\x84\x96\xE2\x82\xAC\xC2\x98\n");
  EXPECT_EQ(Collect({w1251}, "\n", false), w1251 + "\n");
}

TEST(WriteLines, LargeTextComesInPiecesAndStopsOnFailure) {
  const TextLines lines(50000, std::string(100, 'x'));
  int pieces = 0;
  std::size_t total = 0;
  EXPECT_TRUE(WriteLines(lines, "\n", false, [&](std::string_view piece) {
    ++pieces;
    total += piece.size();
    return true;
  }));
  EXPECT_GT(pieces, 1);
  EXPECT_EQ(total, 50000u * 101);
  int calls = 0;
  EXPECT_FALSE(WriteLines(lines, "\n", false, [&](std::string_view) { return ++calls < 2; }));
  EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace lumar::cli
