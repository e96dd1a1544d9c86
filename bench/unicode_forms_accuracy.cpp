// How well the Unicode reading puts right each misreading of the UTF-8 era, and how well it
// leaves right text alone: a table per form of right %, unchanged % and wrong-but-claimed %,
// at five lengths (a word, a catalogue line, a sentence, a paragraph, a page).
//
// The texts are the held-out Russian catalogue lines of bench/data/corpus (never used to
// train or tune the model) and sentences written for this benchmark with the typography of
// running text (— « » … №). Other languages' held-out lines are the right text that must
// come back unchanged.
//
//   build/bench/bench_unicode_forms_accuracy
//
// For the careless misreadings (bytes the set lacks dropped, or "?" / U+FFFD in their place)
// the lost bytes cannot be read back from the text: right there is the best repair the
// text allows, every character that came through whole read back and each one that lost a
// byte either put back or left as the misreading left it, never another letter.
//
// LUMAR_BENCH_CORPUS=tune measures on the tuning lines; LUMAR_BENCH_FORM=text keeps only the
// rows whose name holds that text; LUMAR_BENCH_SHOW_WRONG=1 prints each text claimed wrongly
// (what came in, what went out, the steps) to standard error, LUMAR_BENCH_SHOW_UNCHANGED=1
// each text left as it came.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bench/unicode_forms.h"
#include "engine/unicode_choice.h"
#include "text/utf8_text.h"

namespace {

using namespace lumar;
using Form = std::function<bool(const std::string& right, std::string& misread)>;
// Whether what came out is the right repair of `right`; by default the right text itself.
using Judge = std::function<bool(const std::string& right, std::string_view out)>;

const std::filesystem::path kData = std::filesystem::path(__FILE__).parent_path() / "data";

std::vector<std::string> ReadLines(const std::filesystem::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

std::size_t Words(const std::string& text) {
  std::size_t words = 0;
  bool in_word = false;
  for (const char c : text) {
    const bool space = c == ' ' || c == '\n';
    if (!space && !in_word) ++words;
    in_word = !space;
  }
  return words;
}

struct Lengths {
  std::vector<std::string> word, line, sentence, paragraph, page;
};

// A word of letters alone, two or more, as the line writes it (the first such of the line).
std::string FirstWord(const std::string& line) {
  std::size_t start = 0;
  while (start < line.size()) {
    std::size_t end = line.find(' ', start);
    if (end == std::string::npos) end = line.size();
    const std::string token = line.substr(start, end - start);
    std::u32string letters;
    if (DecodeUtf8(token, letters) && letters.size() >= 2 &&
        std::all_of(letters.begin(), letters.end(), [](char32_t c) {
          return (c >= 0x0400 && c <= 0x04FF) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                 (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);
        }))
      return token;
    start = end + 1;
  }
  return {};
}

// A word: the first word of each line; a sentence: lines joined until eight words; a
// paragraph: five sentences on one line; a page: forty lines, one under the other.
Lengths BuildLengths(const std::vector<std::string>& lines) {
  Lengths l;
  for (const auto& line : lines) {
    if (Words(line) >= 2) l.line.push_back(line);
    std::string word = FirstWord(line);
    if (!word.empty()) l.word.push_back(std::move(word));
  }
  std::string sentence;
  for (const auto& line : lines) {
    sentence += (sentence.empty() ? "" : " ") + line;
    if (Words(sentence) >= 8) {
      l.sentence.push_back(sentence);
      sentence.clear();
    }
  }
  for (std::size_t k = 0; k + 5 <= l.sentence.size(); k += 5) {
    std::string p;
    for (std::size_t j = k; j < k + 5; ++j) p += (p.empty() ? "" : " ") + l.sentence[j];
    l.paragraph.push_back(p);
  }
  for (std::size_t k = 0; k + 40 <= lines.size(); k += 20) {
    std::string p;
    for (std::size_t j = k; j < k + 40; ++j) p += lines[j] + "\n";
    l.page.push_back(p);
  }
  return l;
}

struct Tally {
  std::size_t total = 0, right = 0, unchanged = 0, wrong_claimed = 0, skipped = 0;
};

bool ShowWrong() {
  static const bool show = std::getenv("LUMAR_BENCH_SHOW_WRONG") != nullptr;
  return show;
}

bool ShowUnchanged() {
  static const bool show = std::getenv("LUMAR_BENCH_SHOW_UNCHANGED") != nullptr;
  return show;
}

void PrintCase(const char* what, const std::string& name, const char* length,
               const std::string& right, const std::string& input, const UnicodeReading& r) {
  std::string steps;
  for (const UnicodeStep& step : r.steps) steps += (steps.empty() ? "" : ", ") + DescribeStep(step);
  std::fprintf(stderr,
               "--- %s: %s, %s [%s] confidence %.3f confirmed %.1f%%\nright: %s\nin:    %s\n"
               "out:   %s\n",
               what, name.c_str(), length, steps.empty() ? "as it stands" : steps.c_str(),
               r.confidence, r.confirmed_percent, right.c_str(), input.c_str(),
               std::string(r.Result(input)).c_str());
}

// LUMAR_BENCH_VERDICTS=FILE writes every case's verdict and figures, one a line, to tell
// two builds apart case by case.
std::FILE* VerdictsFile() {
  static std::FILE* const file = [] {
    const char* path = std::getenv("LUMAR_BENCH_VERDICTS");
    return path != nullptr ? std::fopen(path, "w") : nullptr;
  }();
  return file;
}

void WriteVerdict(const std::string& name, std::size_t index, const std::string& input,
                  const UnicodeReading& r) {
  std::FILE* file = VerdictsFile();
  if (file == nullptr) return;
  std::fprintf(file, "%s|%zu|%d|%zu|%.17g|%.17g|%zx\n", name.c_str(), index, r.recognised ? 1 : 0,
               r.steps.size(), r.confidence, r.confirmed_percent,
               std::hash<std::string_view>{}(r.Result(input)));
}

// `claimed`: right only when the reading is also claimed (right Russian is read as it stands,
// exit 0); otherwise coming back unchanged is right enough (right text of another language).
Tally Measure(const std::string& name, const char* length, const std::vector<std::string>& texts,
              const Form& form, const Judge& judge, bool claimed) {
  Tally t;
  for (const auto& right : texts) {
    std::string input;
    if (!form(right, input)) {
      ++t.skipped;
      continue;
    }
    ++t.total;
    const UnicodeReading r = ReadUnicodeText(input);
    WriteVerdict(name, t.total, input, r);
    const std::string_view out = r.Result(input);
    if ((out == right || (judge && judge(right, out))) && (r.recognised || !claimed)) {
      ++t.right;
    } else if (r.recognised) {
      ++t.wrong_claimed;
      if (ShowWrong()) PrintCase("wrong", name, length, right, input, r);
    } else {
      ++t.unchanged;
      if (ShowUnchanged()) PrintCase("unchanged", name, length, right, input, r);
    }
  }
  return t;
}

std::string Percent(std::size_t part, std::size_t whole) {
  if (whole == 0) return "   -  ";
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%6.2f",
                100.0 * static_cast<double>(part) / static_cast<double>(whole));
  return buffer;
}

void PrintRow(const std::string& name, const Lengths& lengths, const Form& form,
              const Judge& judge = {}, bool claimed = false) {
  static const char* const only = std::getenv("LUMAR_BENCH_FORM");
  if (only != nullptr && name.find(only) == std::string::npos) return;
  std::printf("| %-34s", name.c_str());
  const std::pair<const char*, const std::vector<std::string>*> columns[] = {
      {"word", &lengths.word},
      {"line", &lengths.line},
      {"sentence", &lengths.sentence},
      {"paragraph", &lengths.paragraph},
      {"page", &lengths.page}};
  for (const auto& [length, texts] : columns) {
    const Tally t = Measure(name, length, *texts, form, judge, claimed);
    std::printf("| %s %s %s (%4zu) ", Percent(t.right, t.total).c_str(),
                Percent(t.unchanged, t.total).c_str(), Percent(t.wrong_claimed, t.total).c_str(),
                t.total);
  }
  std::printf("|\n");
  std::fflush(stdout);
}

void PrintHeader(const char* title) {
  std::printf("\n%s\n\n", title);
  std::printf("| %-34s| %-29s| %-29s| %-29s| %-29s| %-29s|\n", "form", "word", "line", "sentence",
              "paragraph", "page");
  std::printf("| %-34s", "");
  for (int k = 0; k < 5; ++k) std::printf("| right  unch.  wrong  (n)    ");
  std::printf("|\n|%s", std::string(35, '-').c_str());
  for (int k = 0; k < 5; ++k) std::printf("|%s", std::string(30, '-').c_str());
  std::printf("|\n");
}

Form Utf8As(Charset c, int times, forms::Lost lost = forms::Lost::kRawCodePoint) {
  return [=](const std::string& right, std::string& out) {
    out = forms::Utf8ReadAs(right, c, times, lost);
    return true;
  };
}

// A careless misreading is put right as far as its text allows: see IsBestCarelessRepair.
Judge CarelessRepair(Charset c, forms::Lost lost) {
  return [=](const std::string& right, std::string_view out) {
    return forms::IsBestCarelessRepair(out, forms::CarelessChars(right, c, lost));
  };
}

Form CodePageAs(Charset written, Charset read) {
  return [=](const std::string& right, std::string& out) {
    return forms::CodePageReadAs(right, written, read, out);
  };
}

// Every other line misread as Windows-1251 (the first one stays right).
Form MixedLines(Charset c) {
  return [=](const std::string& right, std::string& out) {
    out.clear();
    std::size_t start = 0;
    bool misread = false;
    bool any = false;
    while (start < right.size()) {
      std::size_t end = right.find('\n', start);
      if (end == std::string::npos) end = right.size();
      const std::string line = right.substr(start, end - start);
      out += misread ? forms::Utf8ReadAs(line, c) : line;
      any = any || misread;
      if (end < right.size()) out += '\n';
      misread = !misread;
      start = end + 1;
    }
    return any;
  };
}

}  // namespace

int main() {
  const auto started = std::chrono::steady_clock::now();
  // For the careless misreadings (bytes the set lacks dropped, or "?" / U+FFFD in their place)
  // the lost bytes cannot be read back from the text: right there is the best repair the
  // text allows, every character that came through whole read back and each one that lost a
  // byte either put back or left as the misreading left it, never another letter.
  //
  // LUMAR_BENCH_CORPUS=tune measures on the tuning lines instead of the held-out ones.
  const char* corpus = std::getenv("LUMAR_BENCH_CORPUS");
  const std::string part = corpus != nullptr ? corpus : "bench";
  std::vector<std::string> russian = ReadLines(kData / "corpus" / (part + "_ru.txt"));
  for (auto& line : ReadLines(kData / "unicode_typography_ru.txt")) russian.push_back(line);
  const Lengths ru = BuildLengths(russian);
  std::printf("Russian texts: %zu words, %zu lines, %zu sentences, %zu paragraphs, %zu pages\n",
              ru.word.size(), ru.line.size(), ru.sentence.size(), ru.paragraph.size(),
              ru.page.size());
  std::printf("Each cell: right %%, unchanged %%, wrong-but-claimed %% (number of texts)\n");

  const Form same = [](const std::string& right, std::string& out) {
    out = right;
    return true;
  };
  PrintHeader("Right text (must come back byte for byte)");
  PrintRow("Russian (right = read as it stands)", ru, same, {}, true);
  for (const char* language : {"uk", "be", "bg", "sr", "mk", "kk", "en", "fr", "de"}) {
    const Lengths other =
        BuildLengths(ReadLines(kData / "corpus" / (part + "_" + language + ".txt")));
    // Right is "unchanged" here: the text must come back as it is.
    PrintRow(std::string(language) + " (right = unchanged)", other, same);
  }

  const Charset utf8_misreadings[] = {
      Charset::kWindows1251, Charset::kWindows1252, Charset::kLatin1,     Charset::kKoi8R,
      Charset::kCp866,       Charset::kIso88595,    Charset::kMacCyrillic};
  PrintHeader("UTF-8 read as an 8-bit set, once, twice and three times");
  for (const Charset c : utf8_misreadings) {
    for (int times = 1; times <= 3; ++times) {
      PrintRow("UTF-8 as " + std::string(CharsetName(c)) + " x" + std::to_string(times), ru,
               Utf8As(c, times));
    }
  }

  // Right here is the best repair the text allows: every character that came through whole
  // read back, each one that lost a byte put back or left as the misreading left it.
  PrintHeader("Careless misreadings: the bytes the set lacks dropped, or \"?\" / U+FFFD");
  for (const Charset c :
       {Charset::kWindows1251, Charset::kWindows1252, Charset::kLatin1, Charset::kIso88595}) {
    const std::pair<forms::Lost, const char*> losses[] = {
        {forms::Lost::kDropped, ", dropped"},
        {forms::Lost::kQuestionMark, ", \"?\""},
        {forms::Lost::kReplacementChar, ", U+FFFD"}};
    for (const auto& [lost, label] : losses) {
      PrintRow("UTF-8 as " + std::string(CharsetName(c)) + label, ru, Utf8As(c, 1, lost),
               CarelessRepair(c, lost));
    }
  }

  PrintHeader("An 8-bit text read in the wrong code page, saved as UTF-8");
  std::vector<Charset> read_as = CyrillicCodePages();
  read_as.push_back(Charset::kWindows1252);
  for (const Charset written : CyrillicCodePages()) {
    for (const Charset read : read_as) {
      if (read == written) continue;
      PrintRow(std::string(CharsetName(written)) + " read as " + std::string(CharsetName(read)), ru,
               CodePageAs(written, read));
    }
  }

  PrintHeader("Right lines and misread lines, line by line (pages only)");
  Lengths pages;
  pages.page = ru.page;
  for (const Charset c : utf8_misreadings)
    PrintRow("every other line UTF-8 as " + std::string(CharsetName(c)), pages, MixedLines(c));

  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("\n%.1f s\n", seconds);
  return 0;
}
