// A text converted piece by piece must come out exactly as one run over the whole text,
// wherever the pieces are cut, on one thread or several.

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <random>

#include "cli/cli_run.h"
#include "cli/output_text.h"
#include "cli/whole_text_run.h"
#include "engine/conversion_run.h"
#include "engine/headless_window.h"
#include "temp_folder.h"
#include "text/line_breaks.h"
#include "text/windows1251.h"
#include "transfer_forms.h"

namespace lumar::cli {
namespace {

using test::Base64Lines;
using test::QuotedLines;
using test::ReadBytes;
using test::TempFolder;

const char* const kProse[] = {
    "Вечером мы пошли гулять по набережной и говорили о будущем",
    "Положение это продолжалось уже третий день — «мучительно» чувствовалось…",
    "Всё смешалось в доме Облонских, № 5",
};
const char* const kEnds[] = {"\r\n", "\n", "\r", "\n\r", "\r\n\r\n", ""};

// Russian prose in the code page (kAuto: UTF-8), with every kind of line end.
std::string Prose(CodePageId page, std::size_t size, unsigned seed, bool mixed_ends = true) {
  std::mt19937 random(seed);
  std::string text;
  while (text.size() < size) {
    std::string line = Utf8ToWindows1251(kProse[random() % std::size(kProse)]);
    text += page == kAuto ? Windows1251ToUtf8(line) : ConvertText(line, kWindows, page);
    text += mixed_ends ? kEnds[random() % std::size(kEnds)] : "\r\n";
  }
  return text;
}

// Lines of 60 to 300 bytes of KOI-8 letters, signs and ASCII, ending mostly in CR LF with a
// lone CR or LF now and then, so that the vector paths meet breaks at every place of their
// blocks and a foreign break after the runs they convert whole.
std::string LongLines() {
  std::mt19937 random(12);
  const std::string letters = ConvertText(Utf8ToWindows1251(kProse[1]), kWindows, kKoi8);
  std::string text;
  while (text.size() < 20000) {
    const std::size_t length = 60 + random() % 240;
    for (std::size_t k = 0; k < length; ++k) text += letters[random() % letters.size()];
    const auto r = random() % 10;
    text += r == 0 ? "\r" : r == 1 ? "\n" : "\r\n";
  }
  return text;
}

// Windows-1251 lines with tags, the line-break tag, entities and references, some tags
// left open at a line's end.
std::string HtmlLines() {
  std::mt19937 random(21);
  const char* const parts[] = {"<b>",      "</b>",           "<br>",           "&nbsp;",
                               "&quot;",   "&#1087;&#1088;", "<p class=\"x\"", "still in the tag>",
                               "<a@b.ru>", "&amp;"};
  std::string text;
  while (text.size() < 6000) {
    text += Utf8ToWindows1251(kProse[random() % std::size(kProse)]);
    for (int k = 0; k < 3; ++k) text += parts[random() % std::size(parts)];
    text += random() % 3 == 0 ? "\n" : "\r\n";
  }
  return text;
}

// KOI-8 prose whose letters are now and then written as percent escapes, "\\x" or octal
// byte escapes, with escapes that stay as they are among them.
std::string EscapedLines(unsigned seed) {
  std::mt19937 random(seed);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  while (text.size() < 6000) {
    const std::string line = Utf8ToWindows1251(kProse[random() % std::size(kProse)]);
    for (const char c : ConvertText(line, kWindows, kKoi8)) {
      const auto b = static_cast<unsigned char>(c);
      const auto r = random() % 8;
      if (b < 0x80 || r > 2) {
        text += c;
      } else if (r == 0) {
        text += {'%', kHex[b >> 4], kHex[b & 15]};
      } else if (r == 1) {
        text += {'\\', 'x', kHex[b >> 4], kHex[b & 15]};
      } else {
        text += {'\\', static_cast<char>('0' + (b >> 6)), static_cast<char>('0' + (b >> 3 & 7)),
                 static_cast<char>('0' + (b & 7))};
      }
    }
    text += random() % 4 == 0 ? " %20 \\n \\u0041\n" : "\r\n";
  }
  return text;
}

// UTF-8 prose whose letters are now and then written as percent escapes of their UTF-8
// bytes or as "\\u" escapes, with escapes of ASCII and of line ends among them.
std::string Utf8WithEscapes(unsigned seed) {
  std::mt19937 random(seed);
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  while (text.size() < 6000) {
    const std::string line = Utf8ToWindows1251(kProse[random() % std::size(kProse)]);
    for (const char c : line) {
      const std::string utf8 = Windows1251ToUtf8(std::string(1, c));
      const auto r = random() % 6;
      if (utf8.size() == 1 || r > 1) {
        text += utf8;
      } else if (r == 0) {
        for (const char byte : utf8) {
          const auto b = static_cast<unsigned char>(byte);
          text += {'%', kHex[b >> 4], kHex[b & 15]};
        }
      } else {
        const char32_t code = Windows1251ToUnicode(static_cast<unsigned char>(c));
        text += "\\u";
        for (int shift = 12; shift >= 0; shift -= 4) text += kHex[code >> shift & 15];
      }
    }
    text += random() % 4 == 0 ? " %20 \\n \\u0041\n" : "\r\n";
  }
  return text;
}

// UTF-8 prose between mail headers whose encoded-words (KOI8-R in Base64, Windows-1251 in
// Q, UTF-8, one labelled wrongly, one malformed) are folded over two and three lines.
std::string Utf8WithEncodedWords(unsigned seed) {
  std::mt19937 random(seed);
  const auto koi8 = [](const char* utf8) {
    return "=?koi8-r?B?" +
           lumar::test::Base64(ConvertText(Utf8ToWindows1251(utf8), kWindows, kKoi8)) + "?=";
  };
  const std::string headers[] = {
      "Subject: " + koi8("Привет") + "\r\n " + koi8("мир") + "\r\n",
      "Subject: " + koi8("Вечером мы") + "\n\t" + koi8(" пошли") + "\n " + koi8("гулять") + "\n",
      "From: =?windows-1251?Q?=CF=F0=E8=E2=E5=F2?= <a@b.ru>\n",
      "To: =?utf-8?B?" + lumar::test::Base64("Всё смешалось") + "?=\n",
      "X-Wrong: =?windows-1251?B?" +
          lumar::test::Base64(ConvertText(Utf8ToWindows1251("Положение"), kWindows, kKoi8)) +
          "?=\n",
      "X-Cut: =?koi8-r?B?8NLJ?\n",
  };
  std::string text;
  while (text.size() < 6000) {
    text += Prose(kAuto, 300, static_cast<unsigned>(random()));
    text += headers[random() % std::size(headers)];
  }
  return text;
}

// `text` with its CR LF line ends made LF alone.
std::string LfLines(const std::string& text) {
  std::string out;
  for (const char c : text)
    if (c != '\r') out += c;
  return out;
}

// `text` in quoted-printable with no line end of its own (each escaped), cut by soft breaks
// at places drawn at random: inside escapes, just after an "=", between the CR and the LF
// of an escaped line end; `end` ends each line.
std::string SoftBrokenAnywhere(std::string_view text, std::string_view end, unsigned seed) {
  std::mt19937 random(seed);
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x80 || c == '=' || c == '\r' || c == '\n')
      encoded += {'=', kHex[b >> 4], kHex[b & 15]};
    else
      encoded += c;
  }
  std::string out;
  for (std::size_t at = 0; at < encoded.size();) {
    const std::size_t length = std::min<std::size_t>(4 + random() % 70, encoded.size() - at);
    out.append(encoded, at, length);
    at += length;
    out += at < encoded.size() ? "=" : "";
    out += end;
  }
  return out;
}

struct Input {
  const char* name;
  std::string bytes;
};

std::vector<Input> Inputs() {
  const std::string privet = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";  // UTF-8
  return {
      {"koi8 with every line end", Prose(kKoi8, 9000, 1)},
      {"windows-1251 with CR LF", Prose(kWindows, 9000, 2, false)},
      {"correct UTF-8", Prose(kAuto, 9000, 3)},
      {"koi8 and one UTF-8 line at the end", Prose(kKoi8, 9000, 4) + "\n" + privet + "\n"},
      {"dos ending in a lone CR", Prose(kDos, 5000, 5) + "\r"},
      {"no line end at all", ConvertText(Utf8ToWindows1251(kProse[1]), kWindows, kKoi8)},
      {"empty", ""},
      {"English only", "plain text only\r\nand more of it\r\n"},
      {"a NUL ends the text", Prose(kKoi8, 3000, 6) + std::string(1, '\0') + Prose(kDos, 3000, 7)},
      // The sample, then the pieces, stop at the NUL: what follows it (not text) goes out as
      // it came where nothing is recognised, and is never weighed.
      {"a NUL in a CR LF line of KOI-8, UTF-8 after it", Prose(kKoi8, 4000, 40, false) + "ab" +
                                                             std::string(1, '\0') + "\r\n" +
                                                             Prose(kAuto, 3000, 41)},
      {"English, a NUL, then KOI-8",
       "plain text only\r\n" + std::string(1, '\0') + Prose(kKoi8, 3000, 42)},
      {"a NUL at the very start", std::string(1, '\0') + Prose(kKoi8, 3000, 43)},
      // The first line end sets the line end written, and every other kind is then rewritten
      // to it, wherever it falls in a piece.
      {"koi8, a lone CR first, then every line end",
       ConvertText(Utf8ToWindows1251(kProse[0]), kWindows, kKoi8) + "\r" + Prose(kKoi8, 9000, 10)},
      {"koi8, an LF first, then CR LF", ConvertText(Utf8ToWindows1251(kProse[2]), kWindows, kKoi8) +
                                            "\n" + Prose(kKoi8, 9000, 11, false)},
      {"koi8 lines longer than a vector block, lone CRs among CR LF", LongLines()},
      // Mail header forms far from the start: the look over the whole text must find them
      // in its last piece, so that the whole text's run decodes them.
      {"koi8 with an encoded-word on its last line",
       Prose(kKoi8, 9000, 13) + "Subject: =?koi8-r?B?8NLJ18XU?=\n"},
      {"koi8 with a parameter value on its last line",
       Prose(kKoi8, 9000, 14) + "Content-Disposition: attachment; filename*=koi8-r''%F0%D2%C9\n"},
      {"Base64 and quoted-printable lines of KOI-8",
       "8NLJ18XUIM3J0iDJINfTxc0g0NLJ18XUIM/UIM7B0ywgxM/Sz8fJxSDE0tXa2NE=\n"
       "=F0=D2=C9=D7=C5=D4=20=CD=C9=D2=\n=C9=20=D7=D3=C5=CD\n" +
           Prose(kKoi8, 2000, 8)},
      {"Base64 of KOI-8 CR LF prose in CR LF lines, plain lines around",
       "Content-Transfer-Encoding: base64\r\n\r\n" +
           Base64Lines(Prose(kKoi8, 6000, 20, false), "\r\n") + "\r\nplain after\r\n"},
      {"Base64 of Windows-1251 prose with every line end, in LF lines",
       Base64Lines(Prose(kWindows, 6000, 21), "\n")},
      // A decoded text that reads otherwise than its sample: UTF-8 throughout (which the
      // UTF-8 stage decodes), a NUL far from the start, ASCII only.
      {"Base64 of UTF-8 prose in CR LF lines", Base64Lines(Prose(kAuto, 6000, 31, false), "\n")},
      {"Base64 of KOI-8 prose with a NUL in a line far from the start",
       Base64Lines(Prose(kKoi8, 4000, 32, false) + "abc" + std::string(1, '\0') + "def\r\n" +
                       Prose(kKoi8, 3000, 33, false),
                   "\n")},
      {"quoted-printable KOI-8 with a NUL escaped in a line far from the start",
       QuotedLines(Prose(kKoi8, 4000, 34, false), "\n") + "abc=00def\n" +
           QuotedLines(Prose(kKoi8, 3000, 35, false), "\n")},
      // Decoded LF ends are dropped: one line, which the table converts in parts.
      {"Base64 of KOI-8 prose in LF lines",
       Base64Lines(LfLines(Prose(kKoi8, 6000, 36, false)), "\n")},
      {"Base64 of ASCII lines", Base64Lines(std::string(4000, 'x') + "\r\nplain text\r\n", "\n")},
      {"Base64 blocks between KOI-8 lines, no line end at the end",
       Prose(kKoi8, 1500, 22) + Base64Lines(Prose(kKoi8, 2000, 23, false), "\n") +
           Prose(kKoi8, 1500, 24) + Base64Lines(Prose(kKoi8, 1000, 25, false), "\n") + "tail"},
      {"quoted-printable KOI-8 with soft breaks, CR LF",
       QuotedLines(Prose(kKoi8, 6000, 26, false), "\r\n")},
      {"quoted-printable with escaped line ends on soft-broken LF lines",
       QuotedLines(Prose(kKoi8, 6000, 27, false), "\n", true)},
      // Soft breaks only: the whole text is one group, given in parts as it comes.
      {"quoted-printable with escaped line ends on soft-broken CR LF lines",
       QuotedLines(Prose(kKoi8, 6000, 37), "\r\n", true)},
      {"quoted-printable soft-broken inside escapes and line ends",
       SoftBrokenAnywhere(Prose(kKoi8, 6000, 38), "\n", 39)},
      {"quoted-printable soft-broken anywhere, CR LF lines",
       SoftBrokenAnywhere(Prose(kWindows, 6000, 44), "\r\n", 45)},
      // A group of soft-broken plain lines is taken for a dense one until it ends: what was
      // given for it is taken back, and the whole text is decoded again.
      {"soft-broken plain lines, then quoted-printable",
       std::string("plain words of a text that is not encoded at all, broken softly=\n"
                   "all the same, over a few more lines of it and a few =\n"
                   "more, = signs and all; this group is not dense enough=\n"
                   "to be decoded\n") +
           QuotedLines(Prose(kKoi8, 3000, 46), "\n", true)},
      {"plain KOI-8, then quoted-printable",
       Prose(kKoi8, 3000, 28) + QuotedLines(Prose(kKoi8, 3000, 29), "\n")},
      {"HTML tags and entities in Windows-1251 lines", HtmlLines()},
      {"KOI-8 with percent, byte and letter escapes", EscapedLines(30)},
      // Right UTF-8 once its escapes are decoded, and UTF-8 whose escapes decode into bytes
      // that are not UTF-8, or into nothing.
      {"UTF-8 prose with percent and language escapes", Utf8WithEscapes(44)},
      {"UTF-8 prose with escapes of Windows-1251 bytes",
       Prose(kAuto, 3000, 45) + "wiki/%CF%F0%E8 \\xcf\\xf0\r\n" + Prose(kAuto, 2000, 46)},
      {"UTF-8 prose with a percent sign that escapes nothing",
       Prose(kAuto, 3000, 47) + "50% of it, C:\\temp\n" + Prose(kAuto, 2000, 48)},
      {"UTF-8 prose with encoded-words in folded headers", Utf8WithEncodedWords(49)},
      {"percent escapes of UTF-8 in ASCII lines",
       "wiki/%D0%9F%D1%80%D0%B8%D0%B2%D0%B5%D1%82 %20\nplain ASCII line\n"},
  };
}

struct Choice {
  const char* name;
  CodePageId source;
  CodePageId target;
  bool utf8_output;
  bool utf8_box;
  EolChoice eol;
  bool base64 = false;
  bool quoted = false;
  bool html = false;
  bool percent = false;
  bool language = false;
  ReportKind report = ReportKind::kNone;
};

const Choice kChoices[] = {
    {"auto to UTF-8", kAuto, kWindows, true, true, EolChoice::kAuto},
    {"auto to Windows, CR LF", kAuto, kWindows, false, true, EolChoice::kCrLf},
    {"auto to Dos", kAuto, kDos, false, true, EolChoice::kLf},
    {"KOI-8 to Windows", kKoi8, kWindows, false, true, EolChoice::kAuto},
    {"KOI-8 to UTF-8 without the UTF-8 stage", kKoi8, kWindows, true, false, EolChoice::kAuto},
    {"Dos to ISO", kDos, kIso, false, true, EolChoice::kLf},
    {"KOI-8 to UTF-8, CR LF", kKoi8, kWindows, true, true, EolChoice::kCrLf},
    {"KOI-8 to UTF-8, LF", kKoi8, kWindows, true, false, EolChoice::kLf},
    {"Base64, auto", kAuto, kWindows, true, true, EolChoice::kAuto, true, false},
    {"quoted-printable, KOI-8", kKoi8, kWindows, true, true, EolChoice::kAuto, false, true},
    {"Base64, KOI-8 to Windows, CR LF", kKoi8, kWindows, false, true, EolChoice::kCrLf, true},
    {"quoted-printable and HTML, auto to Dos", kAuto, kDos, false, true, EolChoice::kAuto, false,
     true, true},
    {"HTML, Windows to UTF-8", kWindows, kWindows, true, true, EolChoice::kLf, false, false, true},
    {"percent and language escapes, KOI-8 to UTF-8", kKoi8, kWindows, true, true, EolChoice::kAuto,
     false, false, false, true, true},
    {"percent and language escapes, auto to Windows", kAuto, kWindows, false, true,
     EolChoice::kAuto, false, false, false, true, true},
    {"percent and language escapes, auto to UTF-8, JSON report", kAuto, kWindows, true, true,
     EolChoice::kAuto, false, false, false, true, true, ReportKind::kJson},
    {"percent escapes, auto to UTF-8, report", kAuto, kWindows, true, true, EolChoice::kAuto, false,
     false, false, true, false, ReportKind::kText},
    {"encoded-words, auto to UTF-8, JSON report", kAuto, kWindows, true, true, EolChoice::kAuto,
     false, false, false, false, false, ReportKind::kJson},
    {"all three, KOI-8 to UTF-8", kKoi8, kWindows, true, false, EolChoice::kAuto, true, true, true},
    // The report is the run's over the sample, which here is the whole text.
    {"auto to UTF-8, report", kAuto, kWindows, true, true, EolChoice::kAuto, false, false, false,
     false, false, ReportKind::kText},
    {"KOI-8 to Windows, JSON report", kKoi8, kWindows, false, true, EolChoice::kAuto, false, false,
     false, false, false, ReportKind::kJson},
};

CliOptions OptionsFor(const Choice& c, const std::string& output) {
  CliOptions options;
  options.source = c.source;
  options.target = c.target;
  options.utf8_output = c.utf8_output;
  options.utf8 = c.utf8_box;
  options.eol = c.eol;
  options.base64 = c.base64;
  options.quoted_printable = c.quoted;
  options.html = c.html;
  options.percent_escapes = c.percent;
  options.language_escapes = c.language;
  options.report = c.report;
  options.output = output;
  return options;
}

struct Result {
  std::string bytes;
  ExitStatus status;
  std::vector<std::string> messages;
  std::string report;
};

// One run over the whole text, as the program made it before it streamed.
Result WholeRun(const std::string& in, const std::string& out, const Choice& c) {
  const CliOptions options = OptionsFor(c, out);
  std::atomic<bool> interrupted{false};
  ProgressDisplay progress(false);
  TempFileRegistry temps;
  const RunContext context{options, interrupted, progress, temps, 4};
  const InputOutcome outcome = ConvertWholeText(in, context);
  return {ReadBytes(out), outcome.status, outcome.messages, outcome.report};
}

struct Cut {
  PieceSizes sizes;
  int threads;
};

std::string SizesName(const Cut& cut) {
  return "piece " + std::to_string(cut.sizes.piece) + ", read " + std::to_string(cut.sizes.block) +
         ", sample part " + std::to_string(cut.sizes.sample_part) + ", threads " +
         std::to_string(cut.threads);
}

class StreamedRun : public ::testing::TestWithParam<std::size_t> {};

TEST_P(StreamedRun, GivesExactlyTheWholeRunWhereverThePiecesAreCut) {
  const Cut cuts[] = {
      {{1, 1024, 1}, 1},     // every line its own piece, one byte a read
      {{1, 1024, 3}, 4},     // the same on four threads
      {{7, 2048, 5}, 3},     // CR and LF of one line end in different reads
      {{333, 1500, 64}, 8},  // several lines a piece
      {{1, 4096, 1}, 1},     // every line a piece, the sample the whole text
      {{7, 4096, 5}, 3},
      {{1 << 20, 1 << 18, 1 << 16}, 2},  // one piece, the sample the whole text
      // Pieces of a line or a few, the sample the whole text, for detected sources too.
      {{1, 7, 1 << 16}, 1},
      {{333, 1500, 1 << 16}, 4},
  };
  TempFolder folder;
  const Input input = Inputs()[GetParam()];
  std::atomic<bool> interrupted{false};
  ProgressDisplay progress(false);
  TempFileRegistry temps;
  const std::string in = folder.Write("in.txt", input.bytes);
  for (const Choice& choice : kChoices) {
    const Result expected = WholeRun(in, folder / "whole.txt", choice);
    for (const Cut& cut : cuts) {
      // Detection weighs its readings over the whole text; on a sample of a few lines it may
      // judge otherwise, so here its sample holds the whole text (the large inputs of the
      // end-to-end tests show it on a real sample).
      if (choice.source == kAuto && 4 * cut.sizes.sample_part < input.bytes.size()) continue;
      const std::string out = folder / "out.txt";
      const CliOptions options = OptionsFor(choice, out);
      const RunContext context{options, interrupted, progress, temps, cut.threads};
      const InputOutcome outcome = ConvertInput(in, context, &cut.sizes);
      EXPECT_EQ(outcome.status, expected.status) << input.name << "; " << choice.name;
      EXPECT_EQ(outcome.messages, expected.messages) << input.name << "; " << choice.name;
      EXPECT_EQ(outcome.report, expected.report) << input.name << "; " << choice.name;
      EXPECT_TRUE(ReadBytes(out) == expected.bytes)
          << input.name << "; " << choice.name << "; " << SizesName(cut);
    }
  }
}

std::string CaseName(const ::testing::TestParamInfo<std::size_t>& info) {
  std::string name;
  for (const char c : std::string(Inputs()[info.param].name)) name += std::isalnum(c) ? c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Inputs, StreamedRun, ::testing::Range<std::size_t>(0, Inputs().size()),
                         CaseName);

// A text larger than the sample's parts, with the pieces and the sample as the program
// sizes them: with the source given, the run over the sample sees only its first lines,
// and what the rest of the text holds (UTF-8 lines, every kind of line end) must still
// come out as in the whole text's run.
TEST(StreamedLargeText, GivesExactlyTheWholeRunWithTheProgramsOwnSizes) {
  TempFolder folder;
  std::atomic<bool> interrupted{false};
  ProgressDisplay progress(false);
  TempFileRegistry temps;
  const std::string privet = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";  // UTF-8
  const std::string texts[] = {
      Prose(kKoi8, 700 << 10, 40) + privet + "\r\n" + Prose(kKoi8, 900 << 10, 41),
      Prose(kKoi8, 1600 << 10, 42, false) + privet + "\n",
      Prose(kDos, 1600 << 10, 43),
  };
  for (const std::string& text : texts) {
    const std::string in = folder.Write("in.txt", text);
    for (const Choice& choice : kChoices) {
      if (choice.source == kAuto) continue;
      const Result expected = WholeRun(in, folder / "whole.txt", choice);
      const std::string out = folder / "out.txt";
      const CliOptions options = OptionsFor(choice, out);
      const RunContext context{options, interrupted, progress, temps, 2};
      EXPECT_EQ(ConvertInput(in, context).status, expected.status) << choice.name;
      EXPECT_TRUE(ReadBytes(out) == expected.bytes) << choice.name << ", " << text.size();
    }
  }
}

TEST(StreamedInPlace, RefusesANulFoundAfterThePiecesBefore) {
  TempFolder folder;
  const std::string text = Prose(kKoi8, 6000, 9) + std::string(1, '\0') + "rest";
  const std::string file = folder.Write("in.txt", text);
  CliOptions options;
  options.source = kKoi8;
  options.in_place = true;
  std::atomic<bool> interrupted{false};
  ProgressDisplay progress(false);
  TempFileRegistry temps;
  const RunContext context{options, interrupted, progress, temps, 2};
  const PieceSizes sizes{100, 1024, 16};
  const InputOutcome outcome = ConvertInput(file, context, &sizes);
  EXPECT_EQ(outcome.status, ExitStatus::kError);
  ASSERT_EQ(outcome.messages.size(), 1U);
  EXPECT_NE(outcome.messages[0].find("NUL"), std::string::npos);
  EXPECT_TRUE(ReadBytes(file) == text);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                          std::filesystem::directory_iterator()),
            1);
}

}  // namespace
}  // namespace lumar::cli
