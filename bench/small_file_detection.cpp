// One small file's detection in process: a few kilobytes of KOI8-R prose, as a script
// calling --detect over a thousand such files sees each of them. The figure per file is what
// a thousand files cost beyond the program's start.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/detection.h"
#include "engine/engine_state.h"
#include "engine/headless_window.h"
#include "text/code_pages.h"
#include "text/line_breaks.h"
#include "text/windows1251.h"

namespace {

// The prose corpus in KOI8-R, from its line `first` on, `lines` lines long (2 to 6 KB for
// 20 to 40 lines of it, as the comparison with enca cuts its small files).
std::string KoiPiece(int first, int lines) {
  std::ifstream in(LUMAR_BENCH_DATA "/russian_prose.txt");
  std::string line;
  std::string piece;
  for (int n = 0; std::getline(in, line); ++n) {
    if (n >= first && n < first + lines) piece += lumar::Utf8ToWindows1251(line) + "\n";
  }
  return lumar::ConvertText(piece, lumar::kWindows, lumar::kKoi8);
}

// args: the first line of the piece, its number of lines; 1 to weigh every finalist in full
// even where the reading is decisive (what the decisive case saves)
void BM_SmallFileDetection(benchmark::State& bench) {
  const std::string text =
      KoiPiece(static_cast<int>(bench.range(0)), static_cast<int>(bench.range(1)));
  lumar::EngineState state;
  state.cfg = lumar::DefaultSettings(0);
  state.detection_threads = 1;
  state.detection.weigh_every_finalist = bench.range(2) != 0;
  // As --detect runs it: the verdict is read, the text is not converted for the pane.
  state.verdict_only = true;
  lumar::HeadlessWindow window;
  window.options[lumar::RunOption::kUtf8] = true;
  bool detected = false;
  for (auto _ : bench) {
    state.stop = false;
    state.working_text = lumar::SplitIntoLines(text);
    detected = lumar::AutoDetect(state, window);
    benchmark::DoNotOptimize(detected);
  }
  bench.counters["bytes"] = static_cast<double>(text.size());
  bench.counters["detected"] = detected ? 1 : 0;
}
BENCHMARK(BM_SmallFileDetection)
    ->ArgsProduct({{0}, {3, 8}, {0, 1}})
    ->ArgsProduct({{7}, {18}, {0, 1}})
    ->ArgsProduct({{2}, {23}, {0, 1}})
    ->ArgNames({"first", "lines", "every_finalist"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
