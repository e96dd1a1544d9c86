// Where the read stage may cut a text so that its pieces' lines are the whole text's lines.

#include "cli/input_stage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "temp_folder.h"
#include "text/line_breaks.h"

namespace lumar::cli {
namespace {

constexpr std::size_t kMore = std::string_view::npos;

TEST(PieceEnd, CutsAfterALineEndAndNeverInsideCrLf) {
  struct Case {
    std::string_view text;
    std::size_t size;
    bool at_end;
    std::size_t expected;
  };
  const Case cases[] = {
      {"ab\ncd\nef", 5, false, 3},  // the last line end within the size
      {"ab\ncd\nef", 6, false, 6},  // the line end at the size itself
      {"abcdef\ngh", 2, false, 7},  // none within: the first one after
      {"abcdef", 2, false, kMore},  // none at all: more bytes are needed
      {"abcdef", 2, true, 6},       // ... unless the text ends there
      {"ab\r", 3, false, kMore},    // a CR last may still get its LF
      {"ab\r", 3, true, 3},         // ... not when the text ends
      {"ab\r\ncd", 3, false, 4},    // CR within, its LF just past the size
      {"a\nb\r", 4, false, 2},      // a CR last: the line end before it
      {"ab\rcd", 5, false, 3},      // a lone CR
      {"a\n\rb", 3, false, 3},      // LF CR is two line ends
      {"a\rb\ncd", 5, false, 4},    // an LF after a CR: the LF is the last line end
      {"a\nb\rcd", 5, false, 4},    // a CR after an LF: the CR is
      {"a\r\r\nb", 3, false, 4},    // CR, then CR LF across the size
      {"", 4, true, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PieceEnd(c.text, c.size, c.at_end), c.expected) << c.text << " " << c.size;
  }
}

TEST(InputStage, PiecesOfAFileHoldItsLinesAndStopAtANul) {
  test::TempFolder folder;
  std::string text;
  for (int k = 0; k < 500; ++k) text += "line " + std::to_string(k) + (k % 3 ? "\r\n" : "\n");
  const std::string file = folder.Write("in.txt", text + std::string(1, '\0') + "after");
  for (const std::size_t piece : {1, 10, 4096}) {
    InputStage input({piece, 256, 7});
    std::string error;
    ASSERT_TRUE(input.Open(file, error)) << error;
    std::string sample;
    bool whole = true;
    ASSERT_TRUE(input.ReadSample(sample, whole, error));
    EXPECT_FALSE(whole);
    TextLines sample_lines = SplitIntoLines(sample);
    const TextLines all = SplitIntoLines(text);
    for (const auto& line : sample_lines)
      EXPECT_NE(std::find(all.begin(), all.end(), line), all.end()) << line;
    std::string joined;
    bool last = false;
    for (std::string part; !last && input.NextPiece(part, last, error) && !part.empty();) {
      EXPECT_TRUE(part.back() == '\n' || part.back() == '\r');
      joined += part;
    }
    EXPECT_TRUE(last);
    EXPECT_TRUE(joined == text);
    EXPECT_TRUE(input.ended_at_nul());
    std::string rest;
    ASSERT_TRUE(input.ReadRest(rest, error));
    EXPECT_EQ(rest, std::string(1, '\0') + "after");
  }
}

// The rest of a file is all of it past what the pieces took, however much that is: none, a
// few bytes, more than one read holds, and bytes the file gained after it was opened.
TEST(InputStage, TheRestOfAFileIsAllOfIt) {
  test::TempFolder folder;
  std::string big;
  for (int k = 0; big.size() < (5u << 19); ++k) big += "line " + std::to_string(k) + "\n";
  struct Case {
    const char* name;
    std::string text;
    int pieces;          // taken before the rest
    std::string gained;  // appended after the file was opened
  };
  const Case cases[] = {
      {"empty", "", 0, ""},
      {"small, nothing taken", "one line\ntwo", 0, ""},
      {"small, all taken", "one line\ntwo\n", 2, ""},
      {"larger than a read", big, 1, ""},
      {"grown after opening", "first\n", 0, "second\n"},
      {"large, grown after opening", big, 0, big},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = folder.Write("rest.txt", c.text);
    InputStage input({4096, 256, 1024});
    std::string error;
    ASSERT_TRUE(input.Open(file, error)) << error;
    std::string taken;
    bool last = false;
    for (int k = 0; k < c.pieces && !last; ++k) {
      std::string piece;
      ASSERT_TRUE(input.NextPiece(piece, last, error)) << error;
      taken += piece;
    }
    if (!c.gained.empty()) {
      std::ofstream out(file, std::ios::binary | std::ios::app);
      out << c.gained;
    }
    std::string rest;
    ASSERT_TRUE(input.ReadRest(rest, error)) << error;
    EXPECT_TRUE(taken + rest == c.text + c.gained)
        << taken.size() << " + " << rest.size() << " bytes of " << (c.text + c.gained).size();
  }
}

}  // namespace
}  // namespace lumar::cli
