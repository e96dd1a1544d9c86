/*
 * Turns the best chain into a translation table kept in the state and puts the working text
 * through it for the window. The table has to be rebuilt before ShowConverted runs, since the
 * conversion reads whatever table the state holds. ShowDepthProgress follows the chain being tried
 * instead, and leaves the window alone while depth and position are as last shown.
 */
#include "engine/detection_display.h"

#include <algorithm>

#include "decoders/utf8.h"
#include "engine/chain_tables.h"
#include "engine/detection_report.h"
#include "engine/window_text.h"
#include "text/parallel_lines.h"

namespace lumar {
namespace {

constexpr int kPairsPerStep = kPairCount - 1;

}  // namespace

void BuildChainTable(EngineState& state, bool with_target) {
  const ByteTable chain = ChainTable(state.detection.best_chain);
  for (std::size_t b = 0; b < chain.size(); ++b) {
    Byte converted = chain[b];
    if (with_target) converted = ConvertChar(converted, kWindows, state.target);
    state.table[b] = converted;
  }
  // ConvertedLines reads this to learn whether the table already goes past Windows-1251 and must
  // be split around the UTF-8 decoding.
  state.table_towards_target = with_target && state.target != kWindows;
}

void FinishDetection(EngineState& state, WindowElements& window) {
  WriteDetectionReport(state, window);
  BuildChainTable(state, false);
  ShowConverted(state, window);
  window.ScrollReportToTop();
}

void ShowConverted(EngineState& state, WindowElements& window) {
  if (state.verdict_only) return;
  ShowText(window, ConvertedLines(state, state.working_text));
}

TextLines ConvertedLines(const EngineState& state, const TextLines& text) {
  // Decoding UTF-8 only makes sense on Windows-1251 bytes, so a table that ends in the
  // target's code page is split: the chain, the UTF-8 decoding, then the target.
  const bool split = state.utf8_source && state.table_towards_target;
  TranslationTable chain_only;
  if (split) {
    const ByteTable chain = ChainTable(state.detection.best_chain);
    for (std::size_t b = 0; b < chain.size(); ++b) chain_only[b] = chain[b];
  }
  const TranslationTable& table = split ? chain_only : state.table;
  TextLines shown(text.size());
  // Each call fills only its own slots of `shown`, sized beforehand, and has its own `decoded`, so
  // the ranges need no order among them.
  ForEachLineRange(text.size(), TextBytes(text), [&](std::size_t begin, std::size_t end) {
    std::string decoded;
    for (std::size_t i = begin; i < end; ++i) {
      std::string converted = TranslateText(table, text[i]);
      // Where Utf8Decode returns false the line stays as the table left it, and the other lines
      // are still decoded.
      if (state.utf8_source && Utf8Decode(converted, decoded)) converted.swap(decoded);
      if (split) converted = ConvertText(converted, kWindows, state.target);
      shown[i] = std::move(converted);
    }
  });
  return shown;
}

void ShowDepthProgress(EngineState& state, WindowElements& window, bool after_sweep) {
  DetectionState& detection = state.detection;
  const Chain& chain = detection.current_chain;
  const int depth = ChainDepth(chain);
  if (depth != detection.depth_shown) {
    window.SetStatus(CheckingDepthText(depth, state.cfg.English));
    window.RepaintStatus();
    detection.depth_shown = depth;
  }
  auto value = [&](int step) {
    if (step == 1 && after_sweep) return kPairCount;
    return static_cast<int>(chain[static_cast<std::size_t>(step - 1)]);
  };
  // The deepest step moves the bar by whole blocks and the step before it within a block: pair 3
  // at depth 2 after pair 5 at depth 1 gives 2 * kPairsPerStep + 5.
  int position = (value(depth) - 1) * kPairsPerStep;
  if (depth > 1) position += value(depth - 1);
  if (position != detection.position_shown) {
    window.SetProgressPosition(std::clamp(position, 0, kProgressMaximum));
    detection.position_shown = position;
  }
}

}  // namespace lumar
