#include "engine/detection.h"

#include <algorithm>
#include <chrono>

#include "engine/chain_search.h"
#include "engine/detection_display.h"
#include "engine/detection_report.h"
#include "engine/detection_sample.h"
#include "engine/thorough_detection.h"
#include "engine/window_text.h"
#include "engine/word_reader.h"
#include "text/parallel_lines.h"

namespace lumar {
namespace {

// A large text takes a visible moment to convert and show; better chains found in quick
// succession then update the report at once and the text no more often than the eye can
// follow, and the last of them is always shown.
constexpr std::size_t kLargeTextBytes = 1 << 20;
constexpr auto kLargeTextDisplayInterval = std::chrono::milliseconds(300);

// The detection's side of the search: every better chain is taken over, shown and
// reported at once, as the user watches the text get better.
class DetectionEvents : public ChainSearchEvents {
 public:
  DetectionEvents(EngineState& state, WindowElements& window)
      : state_(state),
        window_(window),
        large_text_(TextBytes(state.working_text) >= kLargeTextBytes) {}

  bool Improved(const Chain& chain, const ChainScore& score) override {
    DetectionState& detection = state_.detection;
    state_.utf8_source = score.utf8;
    detection.best_count = static_cast<std::uint16_t>(score.count);
    detection.best_chain = chain;
    detection.current_chain = chain;
    detection.best_percentage = DetectionPercentage(score.count, detection.sample.size());
    const bool ends = detection.best_percentage > state_.cfg.DetectionLimit;
    const auto now = std::chrono::steady_clock::now();
    if (ends || !large_text_ || now - last_display_ >= kLargeTextDisplayInterval) {
      FinishDetection(state_, window_);
      last_display_ = std::chrono::steady_clock::now();
      display_pending_ = false;
    } else {
      WriteDetectionReport(state_, window_);
      BuildChainTable(state_, false);
      window_.ScrollReportToTop();
      display_pending_ = true;
    }
    return ends;
  }

  // Shows the best chain if its text is still waiting to be shown.
  void ShowPendingText() {
    if (display_pending_) FinishDetection(state_, window_);
    display_pending_ = false;
  }

  void Progress(const Chain& chain, bool after_sweep) override {
    state_.detection.current_chain = chain;
    ShowDepthProgress(state_, window_, after_sweep);
  }

  void ProcessPending() override { window_.ProcessPendingEvents(); }
  bool StopRequested() override { return state_.stop.load(); }
  bool Utf8Wanted() override { return window_.OptionChecked(RunOption::kUtf8); }

 private:
  EngineState& state_;
  WindowElements& window_;
  const bool large_text_;
  std::chrono::steady_clock::time_point last_display_{};
  bool display_pending_ = false;
};

void ResetSearchState(DetectionState& detection, WindowElements& window) {
  detection.best_count = 0;
  detection.best_percentage = 0;
  detection.best_chain = Chain{};
  detection.current_chain = Chain{};
  window.SetProgressMaximum(kProgressMaximum);
  window.SetProgressPosition(0);
  detection.depth_shown = 0;
  detection.position_shown = 0;
}

// No reading reached the limit: say so, and show the text as it was, not the best of the
// readings that failed.
void ReportBelowLimit(EngineState& state, WindowElements& window) {
  state.detection.end = DetectionEnd::kBelowLimit;
  window.SetStatus(NotRecognisedText(state.cfg.English));
  WriteDetectionReport(state, window);
  window.ScrollReportToTop();
  ShowText(window, state.working_text);
}

bool EndDetection(EngineState& state, WindowElements& window) {
  const DetectionState& detection = state.detection;
  const int percentage = DetectionPercentage(detection.best_count, detection.sample.size());
  const bool success =
      detection.weighed ? detection.confirmed : percentage >= state.cfg.DetectionLimit;
  if (success) {
    state.detection.end = DetectionEnd::kFound;
    BuildChainTable(state, true);
  } else if (state.stop.load()) {
    state.detection.end = DetectionEnd::kStopped;
  } else {
    ReportBelowLimit(state, window);
  }
  window.RepaintStatus();
  window.SetProgressPosition(0);
  return success;
}

}  // namespace

bool AutoDetect(EngineState& state, WindowElements& window) {
  DetectionState& detection = state.detection;
  state.utf8_source = false;
  detection.sample.clear();
  detection.ResetVerdict();
  WordReader reader;
  reader.ResetWordReader(state.working_text);
  state.report = true;

  detection.end = DetectionEnd::kSearching;

  detection.sample = DrawSample(reader);
  // Words too long for the sample are still words: the thorough mode weighs every reading
  // on the whole words, so their beginnings may choose the chains.
  if (detection.sample.empty() && state.cfg.ThoroughDetection) {
    reader.ResetWordReader(state.working_text);
    detection.sample = DrawLongWordSample(reader);
  }
  if (detection.sample.empty()) {
    detection.best_chain = Chain{};
    detection.best_count = 0;
    detection.best_percentage = 0;
    detection.end = DetectionEnd::kNoWords;
    FinishDetection(state, window);
    window.SetStatus(NotFoundText(state.cfg.English));
    window.RepaintStatus();
    state.detected = false;
    return false;
  }

  ResetSearchState(detection, window);
  const ChainScorer scorer(detection.sample);
  DetectionEvents events(state, window);
  ChainSearchOptions options;
  options.threads = state.detection_threads;
  bool past_signs = false;
  if (state.cfg.ThoroughDetection) options.max_depth = kDepthBeforeSignsWalk;
  SearchEnd end = RunChainSearch(scorer, options, events);
  // The chain whose text the pane shows, and whether through UTF-8.
  Chain shown = detection.best_chain;
  bool shown_utf8 = state.utf8_source;
  if (state.cfg.ThoroughDetection && end == SearchEnd::kExhausted) {
    past_signs = TakeChainPastSigns(state, window);
    if (!past_signs) {
      options.min_depth = kDepthBeforeSignsWalk + 1;
      options.max_depth = kChainSteps;
      options.known_best = detection.best_count;
      end = RunChainSearch(scorer, options, events);
      shown = detection.best_chain;
      shown_utf8 = state.utf8_source;
    }
  }
  if (end == SearchEnd::kStopped) {
    window.SetStatus(UserBreakText(state.cfg.English));
    FinishDetection(state, window);
  } else {
    events.ShowPendingText();
  }
  if (state.cfg.ThoroughDetection) {
    // Stop keeps what the search found, but that too is claimed only once confirmed.
    const bool walk = end == SearchEnd::kImproved || past_signs;
    if (!WeighReadings(state, window, walk)) {
      detection.best_chain = Chain{};
      state.utf8_source = false;
      FinishDetection(state, window);
    } else if (detection.best_chain != shown || state.utf8_source != shown_utf8) {
      FinishDetection(state, window);
    }
  }
  state.detected = EndDetection(state, window);
  return state.detected;
}

}  // namespace lumar
