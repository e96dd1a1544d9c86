// The Base64 and quoted-printable stages fed a text a few lines at a time must give what one
// pass over the whole text gives, wherever the text is cut: a Base64 block, a group of
// soft-broken lines, a tag left open or a dense group may all straddle a cut.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "decoders/base64.h"
#include "decoders/quoted_printable.h"

namespace lumar {
namespace {

struct Text {
  const char* name;
  TextLines lines;
};

std::vector<Text> Texts() {
  const std::string full = "8NLJ18XUIM3J0iDJINfTxc0g0NLJ18XUIM/UIM7B0ywgxM/Sz8fJxSDE0tXa2NE=";
  return {
      {"a Base64 block of CR LF text between plain lines",
       {"plain", "0J/RgNC40LLQtdGCDQrQvNC40YANCtC80LjRgA0K", "0J/RgNC40LLQtdGCIA0K", "0J/RgA==", "",
        "after"}},
      {"Base64 lines whose decoded text runs on", {full, full, "0J/RgA==", "QUJD", full}},
      {"quoted-printable with soft breaks",
       {"=F0=D2=C9=D7=C5=D4=20=CD=C9=D2=", "=C9=20=D7=D3=C5=CD", "plain after",
        "ab=", "  =F0=D2=  ", "=C9="}},
      {"plain soft-broken lines, then a dense group",
       {"one line of plain text =", "and another of plain text =", "and a third =", "=F0=D2=C9=D7",
        "more plain text here", "=E5="}},
      {"a tag left open across groups",
       {"text <b>bold</b> and <p class=x", "still inside> after", "<br>next &nbsp; &#1072;x",
        "<open", "no close here", "plain <a@b.c> mail"}},
      {"soft breaks to the very end", {"abcd=", "efgh=", "ijkl="}},
      {"nothing to decode", {"just", "plain", "", "lines"}},
  };
}

TextLines BySlices(const TextLines& lines, std::size_t slice, bool base64, bool quoted, bool html) {
  Base64Decoder base64_decoder;
  QuotedDecoder quoted_decoder(quoted, html);
  TextLines out;
  const auto pass_on = [&](TextLines&& decoded) {
    if (quoted || html) {
      quoted_decoder.Feed(std::move(decoded), out);
    } else {
      for (auto& line : decoded) out.push_back(std::move(line));
    }
  };
  for (std::size_t at = 0; at < lines.size(); at += slice) {
    TextLines part(lines.begin() + static_cast<std::ptrdiff_t>(at),
                   lines.begin() + static_cast<std::ptrdiff_t>(std::min(at + slice, lines.size())));
    if (!base64) {
      pass_on(std::move(part));
      continue;
    }
    TextLines decoded;
    base64_decoder.Feed(std::move(part), decoded);
    pass_on(std::move(decoded));
  }
  TextLines rest;
  if (base64) base64_decoder.Finish(rest);
  pass_on(std::move(rest));
  if (quoted || html) quoted_decoder.Finish(out);
  return out;
}

TEST(DecodersInPieces, GiveWhatOnePassOverTheWholeTextGives) {
  struct Stages {
    bool base64, quoted, html;
  };
  const Stages stages[] = {{true, false, false},
                           {false, true, false},
                           {false, false, true},
                           {false, true, true},
                           {true, true, true}};
  for (const Text& text : Texts()) {
    for (const Stages& s : stages) {
      TextLines whole = text.lines;
      if (s.base64) DecodeBase64(whole);
      if (s.quoted || s.html) DecodeQuoted(whole, s.quoted, s.html);
      for (std::size_t slice = 1; slice <= text.lines.size(); ++slice) {
        EXPECT_EQ(BySlices(text.lines, slice, s.base64, s.quoted, s.html), whole)
            << text.name << "; slices of " << slice << " lines; base64 " << s.base64 << ", quoted "
            << s.quoted << ", html " << s.html;
      }
    }
  }
}

// A group held back for its next lines is only joined again once twice as many lines are
// in; fed a line at a time, a long soft-broken group still comes out as one line.
TEST(DecodersInPieces, LongSoftBrokenGroupFedALineAtATime) {
  TextLines lines;
  std::string expected;
  for (int k = 0; k < 5000; ++k) {
    lines.push_back("=F0=D2=C9=");
    expected += "\xF0\xD2\xC9";
  }
  lines.push_back("end");
  expected += "end";
  EXPECT_EQ(BySlices(lines, 1, false, true, false), TextLines{expected});
}

// The decoded line still growing, taken after every slice and put before the line the
// decoder gives next, must give the whole text's lines: no byte lost, doubled or moved.
TEST(DecodersInPieces, ABase64LineTakenAsItGrowsGivesTheWholeLine) {
  for (const Text& text : Texts()) {
    TextLines whole = text.lines;
    DecodeBase64(whole);
    for (std::size_t slice = 1; slice <= text.lines.size(); ++slice) {
      Base64Decoder decoder;
      TextLines out;
      std::string taken;  // of the line still growing
      const auto put = [&](TextLines&& lines) {
        for (std::string& line : lines) {
          out.push_back(taken + line);
          taken.clear();
        }
      };
      for (std::size_t at = 0; at < text.lines.size(); at += slice) {
        TextLines part(text.lines.begin() + static_cast<std::ptrdiff_t>(at),
                       text.lines.begin() +
                           static_cast<std::ptrdiff_t>(std::min(at + slice, text.lines.size())));
        TextLines decoded;
        decoder.Feed(std::move(part), decoded);
        put(std::move(decoded));
        decoder.TakeOpenLine(taken);
      }
      TextLines rest;
      decoder.Finish(rest);
      put(std::move(rest));
      EXPECT_TRUE(taken.empty()) << text.name << ", slices of " << slice;
      EXPECT_EQ(out, whole) << text.name << ", slices of " << slice;
    }
  }
}

}  // namespace
}  // namespace lumar
