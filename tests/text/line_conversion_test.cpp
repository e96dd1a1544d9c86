// The one-pass conversion of a piece against the long way it stands for: split into lines,
// convert each line, write each followed by the line end.
#include "text/line_conversion.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "text/code_pages.h"
#include "text/line_breaks.h"
#include "text/windows1251.h"

namespace lumar {
namespace {

// The long way, with the last line's end left to the caller as ConvertLines leaves it.
std::string LongWay(std::string_view piece, CodePageId source, bool utf8,
                    std::string_view line_end) {
  std::string out;
  const TextLines lines = SplitIntoLines(piece);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string line = ConvertText(lines[i], source, kWindows);
    out += utf8 ? Windows1251ToUtf8(line) : line;
    out += line_end;
  }
  // SplitIntoLines adds no empty line for a line end at the very end; without one there,
  // the last line is written bare.
  const bool ends_with_break = !piece.empty() && (piece.back() == '\n' || piece.back() == '\r');
  if (!lines.empty() && !ends_with_break) out.resize(out.size() - line_end.size());
  return out;
}

struct PieceCase {
  const char* name;
  std::string piece;
};

std::vector<PieceCase> Pieces() {
  std::mt19937 random(3);
  std::string mixed;
  const char* breaks[] = {"\n", "\r\n", "\r", "\n\r", "\r\r\n"};
  for (int i = 0; i < 200; ++i) {
    for (int k = static_cast<int>(random() % 12); k > 0; --k)
      mixed += static_cast<char>(random() % 2 ? 0x80 + random() % 128 : 0x20 + random() % 95);
    mixed += breaks[random() % 5];
  }
  return {
      {"empty", ""},
      {"no_line_end", "\xEC\xE8\xF0 abc"},
      {"lf", "\xEC\xE8\xF0\n\xE4\xEE\xEC\n"},
      {"crlf", "\xEC\xE8\xF0\r\n\xE4\xEE\xEC\r\n"},
      {"lone_cr", "\xEC\xE8\xF0\r\xE4\xEE\xEC\r"},
      {"lf_cr_is_two", "a\n\rb"},
      {"cr_at_end_without_lf", "a\r\nb\r"},
      {"empty_lines", "\n\n\r\n\r\r"},
      {"last_line_open", "a\nb"},
      {"random_mixed", mixed},
  };
}

TEST(ConvertLines, EqualsSplittingConvertingAndWritingEachLine) {
  for (const PieceCase& c : Pieces()) {
    for (const CodePageId source : {kWindows, kKoi8, kDos}) {
      TranslationTable table;
      BuildTranslationTable(table, source, kWindows);
      const Utf8Encoder encoder(table.bytes());
      for (const bool utf8 : {false, true}) {
        for (const std::string_view line_end : {"\n", "\r\n"}) {
          ByteConversion conversion{&table.bytes(), utf8 ? &encoder : nullptr};
          std::string out = "kept ";
          AppendConvertedLines(c.piece, conversion, line_end, out);
          EXPECT_EQ(out, "kept " + LongWay(c.piece, source, utf8, line_end))
              << c.name << " from " << int{source} << (utf8 ? " to UTF-8" : "")
              << (line_end.size() == 2 ? " CR LF" : " LF");
        }
      }
    }
  }
}

// Lone CRs only: each search must go over the piece once, not once per line.
TEST(ConvertLines, ManyLoneCarriageReturnsStayLinear) {
  const std::string piece(1 << 20, '\r');
  TranslationTable table;
  const ByteConversion conversion{&table.bytes(), nullptr};
  std::string out;
  AppendConvertedLines(piece, conversion, "\r\n", out);
  EXPECT_EQ(out.size(), 2 * piece.size());
}

}  // namespace
}  // namespace lumar
