// Detection must run all eight depths of the search in seconds when no chain passes the
// limit, and find an ordinary single conversion in well under a millisecond.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "engine/detection.h"
#include "engine/engine_state.h"
#include "engine/headless_window.h"
#include "text/code_pages.h"
#include "text/windows1251.h"

namespace {

using lumar::TextLines;

// Ukrainian: its і, ї and є words are rejected by the Russian word test, so no chain
// reaches the limit and the search runs to its end (the best chain, at depth 8, reads 19
// of the 25 words as Russian).
const char* const kUkrainian =
    "Її рідні діти співіснують із її сім'єю. Вітер віє біля річки, кінь їсть сіно, "
    "дівчина гріє руки. Він їхав містом, їв хліб і пив сік. Їжак ліг під ліщиною. "
    "Гілля шелестіло, зірки світили, місяць ріс. Ґанок біля хати, ґудзик із міді, "
    "півень співає.";

const char* const kRussian =
    "Съешь же ещё этих мягких французских булок, да выпей чаю. Вечером мы пошли "
    "гулять по набережной, смотрели на корабли и говорили о будущем. Город был "
    "тихим, только ветер шумел в листве старых деревьев.";

TextLines Lines(const std::string& text) {
  return {text};
}

// Random high bytes in words of three to eight: hardly a word of it is ever Russian, so
// no chain gets far ahead of the others and the scoring cannot cut chains short.
TextLines RandomWords() {
  std::mt19937 random(7);
  std::string line;
  for (int w = 0; w < 25; ++w) {
    const int length = 3 + static_cast<int>(random() % 6);
    for (int i = 0; i < length; ++i) line += static_cast<char>(0x80 + random() % 128);
    line += ' ';
  }
  return {line};
}

void RunDetection(benchmark::State& bench, const TextLines& text, int threads, bool utf8,
                  int limit) {
  lumar::EngineState state;
  state.cfg = lumar::DefaultSettings(0);
  state.cfg.DetectionLimit = limit;
  state.detection_threads = threads;
  state.working_text = text;
  lumar::HeadlessWindow window;
  window.options[lumar::RunOption::kUtf8] = utf8;
  for (auto _ : bench) {
    state.stop = false;
    benchmark::DoNotOptimize(lumar::AutoDetect(state, window));
  }
  bench.counters["best_count"] = state.detection.best_count;
  bench.counters["sample"] = static_cast<double>(state.detection.sample.size());
}

// args: threads (0 = every core), UTF-8 box
void BM_FullSearchUkrainian(benchmark::State& bench) {
  RunDetection(bench, Lines(lumar::Utf8ToWindows1251(kUkrainian)), static_cast<int>(bench.range(0)),
               bench.range(1) != 0, 80);
}
BENCHMARK(BM_FullSearchUkrainian)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

void BM_FullSearchLimitAbove100(benchmark::State& bench) {
  RunDetection(bench, Lines(lumar::Utf8ToWindows1251(kRussian)), static_cast<int>(bench.range(0)),
               bench.range(1) != 0, 101);
}
BENCHMARK(BM_FullSearchLimitAbove100)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

// Russian prose in KOI-8 whose sample holds two words the validator turns down (оазису,
// контрпример): the best chain reads 23 of 25 words, no chain reaches all 25, so every depth
// is searched, and chains fall out after their second rejected word.
const char* const kRussianTwoRejected =
    "Караван шёл через пустыню к далёкому оазису, и погонщики пели старую песню о доме. "
    "Учёный привёл контрпример, но спорщики не слушали его и продолжали кричать о своём. "
    "Вечером мы сидели у костра, смотрели на звёзды и говорили о будущем наших детей.";

void BM_FullSearchRussianProse(benchmark::State& bench) {
  const std::string koi8 = lumar::ConvertText(lumar::Utf8ToWindows1251(kRussianTwoRejected),
                                              lumar::kWindows, lumar::kKoi8);
  RunDetection(bench, Lines(koi8), static_cast<int>(bench.range(0)), bench.range(1) != 0, 101);
}
BENCHMARK(BM_FullSearchRussianProse)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

void BM_FullSearchRandomBytes(benchmark::State& bench) {
  RunDetection(bench, RandomWords(), static_cast<int>(bench.range(0)), bench.range(1) != 0, 80);
}
BENCHMARK(BM_FullSearchRandomBytes)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

// args: the code page the Russian text arrived in; 1 for the default detection, which
// weighs the readings with the letter model, 0 for the classic search alone; the text
// repeated this many times (1: three sentences, 20: about a page)
void BM_TypicalDetection(benchmark::State& bench) {
  const auto code_page = static_cast<lumar::CodePageId>(bench.range(0));
  std::string russian;
  for (int k = 0; k < bench.range(2); ++k) russian += std::string(k ? " " : "") + kRussian;
  const std::string text =
      lumar::ConvertText(lumar::Utf8ToWindows1251(russian), lumar::kWindows, code_page);
  lumar::EngineState state;
  state.cfg = lumar::DefaultSettings(0);
  state.cfg.ThoroughDetection = bench.range(1) != 0;
  state.detection_threads = 0;
  state.working_text = Lines(text);
  lumar::HeadlessWindow window;
  window.options[lumar::RunOption::kUtf8] = true;
  bool detected = false;
  for (auto _ : bench) {
    state.stop = false;
    detected = lumar::AutoDetect(state, window);
    benchmark::DoNotOptimize(detected);
  }
  bench.counters["detected"] = detected ? 1 : 0;
}
BENCHMARK(BM_TypicalDetection)
    ->ArgsProduct({{lumar::kWindows, lumar::kDos, lumar::kKoi8, lumar::kIso}, {0, 1}, {1, 20}})
    ->ArgNames({"code_page", "weighed", "repeat"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
