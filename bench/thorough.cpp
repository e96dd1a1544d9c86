// What the thorough mode adds to a detection. A text converted wrongly three times ends the
// plain search at depth 3; the weighing then walks every chain up to depth 4 and scores the
// candidates on the larger sample. That extra must stay under 50 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/chain_tables.h"
#include "engine/detection.h"
#include "engine/engine_state.h"
#include "engine/headless_window.h"
#include "engine/settings_record.h"
#include "engine/thorough_detection.h"
#include "text/windows1251.h"

namespace {

const char* const kProtocol =
    "Стандарт описывает порядок обмена сообщениями между сервером и клиентом. Каждое "
    "сообщение начинается с заголовка, в котором указаны длина данных, номер версии и "
    "признак сжатия. Перед установкой программы закройте все открытые окна и сохраните "
    "свою работу. Если система попросит перезагрузку, согласитесь, иначе часть файлов не "
    "будет обновлена.";

std::string Apply(const lumar::Chain& chain, const std::string& text) {
  const lumar::ByteTable table = lumar::ChainTable(chain);
  std::string out = text;
  for (char& c : out) c = static_cast<char>(table[static_cast<lumar::Byte>(c)]);
  return out;
}

// Damage by which the plain search ends at depth 3 (arg 0) and at depth 4 (arg 1).
lumar::Chain Damage(std::int64_t which) {
  if (which == 0) return {9, 9, 1};
  return {9, 9, 1, 4};
}

void SetUp(lumar::EngineState& state, std::int64_t which, bool thorough, int threads) {
  state.cfg = lumar::DefaultSettings(0);
  state.cfg.ThoroughDetection = thorough;
  state.detection_threads = threads;
  state.working_text = {Apply(Damage(which), lumar::Utf8ToWindows1251(kProtocol))};
}

// args: damage, thorough, threads (0 = every core)
void BM_Detection(benchmark::State& bench) {
  lumar::EngineState state;
  SetUp(state, bench.range(0), bench.range(1) != 0, static_cast<int>(bench.range(2)));
  lumar::HeadlessWindow window;
  for (auto _ : bench) {
    state.stop = false;
    benchmark::DoNotOptimize(lumar::AutoDetect(state, window));
  }
  bench.counters["best_depth"] = lumar::ChainDepth(state.detection.best_chain);
  bench.counters["runners_up"] = static_cast<double>(state.detection.thorough_runners_up.size());
}
BENCHMARK(BM_Detection)
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})
    ->ArgNames({"damage", "thorough", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The weighing alone, after a plain detection: the extra cost itself.
void BM_WeighingAlone(benchmark::State& bench) {
  lumar::EngineState state;
  SetUp(state, bench.range(0), false, 1);
  lumar::HeadlessWindow window;
  lumar::AutoDetect(state, window);
  const lumar::DetectionState plain = state.detection;
  const bool plain_utf8 = state.utf8_source;
  state.cfg.ThoroughDetection = true;
  for (auto _ : bench) {
    state.detection = plain;
    state.utf8_source = plain_utf8;
    benchmark::DoNotOptimize(lumar::WeighReadings(state, window, true));
  }
  bench.counters["plain_depth"] = lumar::ChainDepth(plain.best_chain);
}
BENCHMARK(BM_WeighingAlone)->Arg(0)->Arg(1)->ArgName("damage")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
