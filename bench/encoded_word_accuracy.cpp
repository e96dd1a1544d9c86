// How often an encoded-word's text comes out right when its charset label is right and when
// it is wrong, and what reading one word costs. Every line of the Russian catalogue texts in
// bench/data/corpus (lines the letter model was not tuned on) is written in each of the four
// code pages and UTF-8 and labelled with each of the five names; lines of other Cyrillic
// languages, correctly labelled, must come out as labelled. Printed: right, left as it was,
// and wrong, per true charset and label kind.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/encoded_word_reading.h"
#include "text/charsets.h"
#include "text/utf8_text.h"

namespace {

struct Page {
  const char* label;
  bool utf8;
  lumar::Charset charset;
};

constexpr std::array<Page, 5> kPages = {{{"windows-1251", false, lumar::Charset::kWindows1251},
                                         {"koi8-r", false, lumar::Charset::kKoi8R},
                                         {"ibm866", false, lumar::Charset::kCp866},
                                         {"iso-8859-5", false, lumar::Charset::kIso88595},
                                         {"utf-8", true, lumar::Charset::kWindows1251}}};

std::vector<std::u32string> LoadLines(const char* name, std::size_t limit) {
  const auto path = std::filesystem::path(__FILE__).parent_path() / "data" / "corpus" / name;
  std::ifstream in(path);
  std::vector<std::u32string> lines;
  for (std::string line; std::getline(in, line) && lines.size() < limit;) {
    std::u32string text;
    if (line.size() >= 12 && lumar::DecodeUtf8(line, text)) lines.push_back(text);
  }
  return lines;
}

bool Encode(const Page& page, const std::u32string& text, std::string& out) {
  out.clear();
  if (page.utf8) {
    out = lumar::EncodeUtf8(text);
    return true;
  }
  return lumar::EncodeWhole(page.charset, text, out);
}

// "as labelled": read in the wrong charset it was labelled with, as any mail reader
// shows it; "wrong": another reading claimed in place of the label and not the text.
struct Tally {
  int right = 0;
  int left = 0;
  int as_labelled = 0;
  int wrong = 0;
  void Add(const lumar::WordReading& reading, const std::u32string& expected) {
    if (reading.outcome != lumar::PayloadReading::kRead)
      ++left;
    else if (reading.text == expected)
      ++right;
    else if (!reading.relabelled)
      ++as_labelled;
    else
      ++wrong;
  }
  void Print(const char* what) const {
    const double n = right + left + as_labelled + wrong;
    if (n == 0) return;
    std::printf(
        "  %-34s %5.0f  right %6.2f %%  left %5.2f %%  as labelled %5.2f %%  wrong %5.2f %%\n",
        what, n, 100 * right / n, 100 * left / n, 100 * as_labelled / n, 100 * wrong / n);
  }
};

void PrintTables() {
  const std::vector<std::u32string> russian = LoadLines("bench_ru.txt", 400);
  std::printf("Encoded-word readings of %zu Russian catalogue lines\n", russian.size());
  std::string bytes;
  for (const Page& truth : kPages) {
    Tally right_label;
    Tally wrong_label;
    for (const std::u32string& line : russian) {
      if (!Encode(truth, line, bytes)) continue;
      for (const Page& label : kPages) {
        const lumar::WordReading reading = lumar::ReadEncodedPayload(bytes, label.label);
        (&label == &truth ? right_label : wrong_label).Add(reading, line);
      }
    }
    std::printf(" written in %s\n", truth.label);
    right_label.Print("labelled right");
    wrong_label.Print("labelled with another of the five");
  }
  std::printf("Other languages, labelled right (must stay as labelled)\n");
  for (const char* name : {"bench_uk.txt", "bench_be.txt", "bench_bg.txt", "bench_sr.txt",
                           "bench_mk.txt", "bench_kk.txt"}) {
    Tally tally;
    for (const std::u32string& line : LoadLines(name, 200)) {
      for (const Page& page : kPages) {
        if (Encode(page, line, bytes))
          tally.Add(lumar::ReadEncodedPayload(bytes, page.label), line);
      }
    }
    tally.Print(name);
  }
}

void BM_ReadMislabelledWord(benchmark::State& state) {
  const std::u32string text = U"Привет, как дела? Отчёт за квартал";
  std::string bytes;
  lumar::EncodeWhole(lumar::Charset::kKoi8R, text, bytes);
  for (auto _ : state) benchmark::DoNotOptimize(lumar::ReadEncodedPayload(bytes, "windows-1251"));
}
BENCHMARK(BM_ReadMislabelledWord)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  PrintTables();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
