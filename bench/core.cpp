// Whole-text conversion must keep up with memory; the word test runs hundreds of millions
// of times per detection and must stay in the tens of nanoseconds.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/russian_word.h"
#include "text/code_pages.h"
#include "text/windows1251.h"

namespace {

constexpr std::size_t kTextBytes = std::size_t{64} << 20;

const std::string& LargeText() {
  static const std::string text = [] {
    const std::string phrase = lumar::Utf8ToWindows1251(
        "Съешь же ещё этих мягких французских булок, да выпей чаю. "
        "В чащах юга жил бы цитрус? Да, но фальшивый экземпляр!\r\n");
    std::string t;
    t.reserve(kTextBytes + phrase.size());
    while (t.size() < kTextBytes) t += phrase;
    t.resize(kTextBytes);
    return t;
  }();
  return text;
}

lumar::TranslationTable WindowsToKoi8() {
  lumar::TranslationTable table;
  lumar::BuildTranslationTable(table, lumar::kWindows, lumar::kKoi8);
  return table;
}

// Argument: the text's size in megabytes. At 64 the allocator maps new pages for every
// result and their first touch dominates; at 4, the size of a large file pasted or opened,
// it reuses its memory, so that is the conversion itself.
void BM_TranslateText(benchmark::State& state) {
  const std::string text = LargeText().substr(0, static_cast<std::size_t>(state.range(0)) << 20);
  const lumar::TranslationTable table = WindowsToKoi8();
  for (auto _ : state) {
    std::string out = lumar::TranslateText(table, text);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_TranslateText)->Arg(64)->Arg(4)->Unit(benchmark::kMillisecond);

// The floor under TranslateText: a plain copy into a fresh string of the same size. For a
// text this large the allocator maps new pages every time, and their first touch dominates.
void BM_CopyText(benchmark::State& state) {
  const std::string& text = LargeText();
  for (auto _ : state) {
    std::string out(text);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_CopyText)->Unit(benchmark::kMillisecond);

void BM_TranslateInPlace(benchmark::State& state) {
  std::string text = LargeText();
  const lumar::TranslationTable table = WindowsToKoi8();
  for (auto _ : state) {
    lumar::TranslateInPlace(table, text);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_TranslateInPlace)->Unit(benchmark::kMillisecond);

// Sample words as detection sees them: Russian words, and the same words read through a
// wrong code page, which the test must turn down.
std::vector<std::string> SampleWords() {
  const char* russian[] = {"здравствуйте", "мир", "Москва", "взгляд", "чувств",  "на",
                           "аэропорт",     "к",   "ёлка",   "РФ",     "подъезд", "йогурт"};
  std::vector<std::string> words;
  for (const char* w : russian) {
    const std::string windows = lumar::Utf8ToWindows1251(w);
    words.push_back(windows);
    words.push_back(lumar::ConvertText(windows, lumar::kWindows, lumar::kKoi8));
    words.push_back(lumar::ConvertText(windows, lumar::kWindows, lumar::kDos));
  }
  return words;
}

void BM_IsRussianWord(benchmark::State& state) {
  const std::vector<std::string> words = SampleWords();
  std::size_t accepted = 0;
  for (auto _ : state) {
    for (const std::string& w : words) accepted += lumar::IsRussianWord(w) ? 1 : 0;
  }
  benchmark::DoNotOptimize(accepted);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(words.size()));
  state.counters["ns_per_word"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * static_cast<double>(words.size()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_IsRussianWord);

}  // namespace

BENCHMARK_MAIN();
