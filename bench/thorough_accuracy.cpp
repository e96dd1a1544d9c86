// How often detection gives back the exact text that was converted wrongly two to four
// times, with the plain rule (first chain past the limit) and with the thorough rule, and
// what the thorough rule costs. Every paragraph of the prose in bench/data is converted by
// random irreducible chains, detected both ways and compared byte for byte.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/chain_tables.h"
#include "engine/detection.h"
#include "engine/engine_state.h"
#include "engine/headless_window.h"
#include "engine/settings_record.h"
#include "text/code_pages.h"
#include "text/windows1251.h"

namespace {

using Clock = std::chrono::steady_clock;

// Each paragraph goes through three depths of eight chains, so it gives 24 cases and, with both
// rules tried, 48 detections.
constexpr int kChainsPerDepth = 8;
constexpr int kFirstDepth = 2;
constexpr int kLastDepth = 4;

std::vector<std::string> LoadParagraphs() {
  // The data folder is found from this source file's path as compiled, so the sources must still
  // be there at run time; a file that does not open just adds no paragraphs.
  const std::filesystem::path data = std::filesystem::path(__FILE__).parent_path() / "data";
  std::vector<std::string> paragraphs;
  for (const char* name : {"russian_prose.txt", "varied_prose.txt"}) {
    std::ifstream in(data / name);
    for (std::string line; std::getline(in, line);) {
      // The length is counted in UTF-8 bytes, before conversion: 40 bytes are about 20 Cyrillic
      // letters, and a line of exactly 40 is left out.
      if (line.size() > 40) paragraphs.push_back(lumar::Utf8ToWindows1251(line));
    }
  }
  return paragraphs;
}

lumar::Chain RandomChain(std::mt19937& random, int depth) {
  lumar::Chain chain{};
  // Pair 0 is never drawn: it fills the slots past the chain's depth.
  std::uniform_int_distribution<int> pair(1, lumar::kPairCount - 1);
  for (std::size_t k = 0; k < static_cast<std::size_t>(depth); ++k) {
    // A pair that is reducible after the one before it is drawn again, so the chain keeps its full
    // depth; the first pair has no predecessor and is always taken.
    do {
      chain[k] = static_cast<std::uint8_t>(pair(random));
    } while (k > 0 && lumar::IsReducibleStep(chain[k - 1], chain[k]));
  }
  return chain;
}

// The pairs undone in the opposite order; undoing A -> B is B -> A.
lumar::Chain InverseChain(const lumar::Chain& chain) {
  const auto& pairs = lumar::CandidatePairs();
  lumar::Chain inverse{};
  const int depth = lumar::ChainDepth(chain);
  for (int k = 0; k < depth; ++k) {
    // For depth 3, k = 0 undoes chain[2] and k = 2 undoes chain[0]. A step with no mirrored pair
    // in the table would leave 0 in its slot.
    const auto& step = pairs[chain[static_cast<std::size_t>(depth - 1 - k)]];
    for (std::uint8_t p = 1; p < lumar::kPairCount; ++p) {
      if (pairs[p].source == step.target && pairs[p].target == step.source)
        inverse[static_cast<std::size_t>(k)] = p;
    }
  }
  return inverse;
}

std::string Apply(const lumar::Chain& chain, const std::string& text) {
  const lumar::ByteTable table = lumar::ChainTable(chain);
  std::string out = text;
  // The cast to Byte matters where char is signed: a byte such as 0xE0 would otherwise be a
  // negative index.
  for (char& c : out) c = static_cast<char>(table[static_cast<lumar::Byte>(c)]);
  return out;
}

struct Outcome {
  bool exact = false;
  double seconds = 0;
};

Outcome Repair(const std::string& wrong, const std::string& original, bool thorough) {
  lumar::EngineState state;
  state.cfg = lumar::DefaultSettings(0);
  state.cfg.ThoroughDetection = thorough;
  state.detection_threads = 1;
  state.working_text = {wrong};
  lumar::HeadlessWindow window;
  // Only the detection is timed; setting up the state and comparing the text stay outside.
  const auto start = Clock::now();
  const bool detected = lumar::AutoDetect(state, window);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return {detected && lumar::TranslateText(state.table, wrong) == original, seconds};
}

void BM_ExactRepairRates(benchmark::State& bench) {
  const std::vector<std::string> paragraphs = LoadParagraphs();
  int cases = 0;
  int lossless = 0;
  int plain_exact = 0;
  int thorough_exact = 0;
  double plain_seconds = 0;
  double thorough_seconds = 0;
  double worst_extra = 0;
  for (auto _ : bench) {
    // Seeded anew in each iteration, so every pass draws the same chains.
    std::mt19937 random(2026);
    for (const std::string& paragraph : paragraphs) {
      for (int depth = kFirstDepth; depth <= kLastDepth; ++depth) {
        for (int n = 0; n < kChainsPerDepth; ++n) {
          const lumar::Chain chain = RandomChain(random, depth);
          const std::string wrong = Apply(chain, paragraph);
          ++cases;
          // Where a chain turns two different bytes into one, its inverse cannot tell them apart,
          // and the case is not counted here.
          if (Apply(InverseChain(chain), wrong) == paragraph) ++lossless;
          const Outcome plain = Repair(wrong, paragraph, false);
          const Outcome thorough = Repair(wrong, paragraph, true);
          plain_exact += plain.exact ? 1 : 0;
          thorough_exact += thorough.exact ? 1 : 0;
          plain_seconds += plain.seconds;
          thorough_seconds += thorough.seconds;
          // Starts at 0, so a case where the thorough run was faster leaves it alone, though it
          // does lower the mean.
          worst_extra = std::max(worst_extra, thorough.seconds - plain.seconds);
        }
      }
    }
  }
  // At least 1, so that an empty corpus does not divide by zero.
  const double n = std::max(cases, 1);
  bench.counters["cases"] = cases;
  bench.counters["lossless"] = lossless;
  bench.counters["plain_exact_pct"] = 100.0 * plain_exact / n;
  bench.counters["thorough_exact_pct"] = 100.0 * thorough_exact / n;
  bench.counters["mean_extra_ms"] = 1000.0 * (thorough_seconds - plain_seconds) / n;
  bench.counters["worst_extra_ms"] = 1000.0 * worst_extra;
}
BENCHMARK(BM_ExactRepairRates)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

// Defines main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
