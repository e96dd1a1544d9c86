/*
 * Words the messages of a detection and writes its result to the report pane. WriteDetectionReport
 * leaves early when there is no chain to claim, and otherwise puts a percentage line before the
 * steps or, without steps, a single line saying that nothing was converted. The Russian texts are
 * Windows-1251 bytes written as escapes, so they do not depend on the encoding of the source.
 */
#include "engine/detection_report.h"

#include <cstdlib>

#include "engine/chain_tables.h"
#include "engine/run_report.h"
#include "engine/window_text.h"
#include "text/code_pages.h"

namespace lumar {
namespace {

// The result is a plain pointer, so a caller joining it with + needs a std::string on the other
// side, as std::to_string gives.
const char* Pick(bool english, const char* english_text, const char* russian_text) {
  return english ? english_text : russian_text;
}

// "Russian text not recognised: no reading reached 80%."
std::string BelowLimitLine(bool english, int limit) {
  // A hex escape takes in every hex digit that follows it, so a literal must be broken before
  // plain text that starts with a digit or a letter from a to f.
  return Pick(english, "Russian text not recognised: no reading reached ",
              "\xD0\xF3\xF1\xF1\xEA\xE8\xE9 \xF2\xE5\xEA\xF1\xF2 \xED\xE5 "
              "\xF0\xE0\xF1\xEF\xEE\xE7\xED\xE0\xED: \xED\xE8 \xEE\xE4\xED\xEE "
              "\xEF\xF0\xEE\xF7\xF2\xE5\xED\xE8\xE5 \xED\xE5 "
              "\xE4\xEE\xF1\xF2\xE8\xE3\xEB\xEE ") +
         std::to_string(limit) + "%.";
}

// Ends in the bare number; the texts joined to it bring the percent sign.
std::string DetectedPrefix(bool english, int percentage) {
  return Pick(english, "Russian text detected ",
              "\xD0\xF3\xF1\xF1\xEA\xE8\xE9 \xF2\xE5\xEA\xF1\xF2 "
              "\xF0\xE0\xF1\xEF\xEE\xE7\xED\xE0\xED \xED\xE0 ") +
         std::to_string(percentage);
}

std::string HeaderLine(bool english, int percentage) {
  return DetectedPrefix(english, percentage) +
         Pick(english, "% when converted:",
              "% \xEF\xF0\xE8 \xEF\xE5\xF0\xE5\xEA\xEE\xE4\xE8\xF0\xEE\xE2\xEA\xE5:");
}

std::string UnconvertedLine(bool english, int percentage) {
  return DetectedPrefix(english, percentage) +
         Pick(english, "% without convertion",
              "% \xE1\xE5\xE7 \xEF\xE5\xF0\xE5\xEA\xEE\xE4\xE8\xF0\xEE\xE2\xEA\xE8");
}

std::string StepLine(const CandidatePair& pair) {
  return "    " + std::string(CodePageName(pair.source)) + "  ->  " +
         std::string(CodePageName(pair.target));
}

// A vertical scroll bar only when the lines, with a third more for spacing, do not fit.
void ChooseScrollBar(WindowElements& window) {
  // The font height may be negative, so only its size counts.
  int needed = static_cast<int>(window.ReportLines().size()) * std::abs(window.ReportFontHeight());
  // Twelve lines of height 13 need 156, and with the third added 208: a pane of 200 gets the bar,
  // one of 208 does not.
  needed += needed / 3;
  window.SetReportVerticalScrollBar(window.ReportHeight() < needed);
}

}  // namespace

std::uint16_t DetectionPercentage(int count, std::size_t sample_size) {
  if (sample_size == 0) return 0;
  const auto size = static_cast<long long>(sample_size);
  // Adding half the size before dividing rounds to the nearest, halves upwards: 5 of 8 gives (500
  // + 4) / 8 = 63.
  return static_cast<std::uint16_t>((count * 100LL + size / 2) / size);
}

std::string NotFoundText(bool english) {
  return Pick(english, "Russian text not found.",
              "\xD0\xF3\xF1\xF1\xEA\xE8\xE9 \xF2\xE5\xEA\xF1\xF2 \xED\xE5 "
              "\xED\xE0\xE9\xE4\xE5\xED.");
}

std::string NotRecognisedText(bool english) {
  return Pick(english, "Russian text not recognised.",
              "\xD0\xF3\xF1\xF1\xEA\xE8\xE9 \xF2\xE5\xEA\xF1\xF2 \xED\xE5 "
              "\xF0\xE0\xF1\xEF\xEE\xE7\xED\xE0\xED.");
}

std::string UserBreakText(bool english) {
  return Pick(english, "User break.", "\xCF\xF0\xE5\xF0\xE2\xE0\xED\xEE.");
}

std::string CheckingDepthText(int depth, bool english) {
  if (english) return "Checking " + std::to_string(depth) + "-x coding...";
  return "\xCF\xF0\xEE\xE2\xE5\xF0\xEA\xE0 " + std::to_string(depth) +
         " - \xEA\xF0\xE0\xF2\xED\xFB\xF5 "
         "\xEF\xE5\xF0\xE5\xEA\xEE\xE4\xE8\xF0\xEE\xE2\xEE\xEA...";
}

void WriteDetectionReport(const EngineState& state, WindowElements& window) {
  ReportDecoders(state, window);
  const bool english = state.cfg.English;
  const DetectionState& detection = state.detection;
  if (detection.sample.empty()) {
    window.AddReportLine(NotFoundText(english));
    window.SetReportVerticalScrollBar(false);
    return;
  }
  // A chain that was weighed and not confirmed gets no percentage and no steps, however high its
  // count.
  if (detection.weighed && !detection.confirmed) {
    window.AddReportLine(NotRecognisedText(english));
    window.SetReportVerticalScrollBar(false);
    return;
  }
  // There is no return here: the best of the failed readings is still listed below this line with
  // its percentage.
  if (detection.end == DetectionEnd::kBelowLimit) {
    window.AddReportLine(BelowLimitLine(english, state.cfg.DetectionLimit));
  }
  const int percentage = detection.best_percentage;
  bool header_written = false;
  // The heading waits for the first step, so a chain of zeros without UTF-8 falls through to the
  // unconverted line instead.
  auto add_detection_line = [&](const std::string& line) {
    if (!header_written) window.AddReportLine(HeaderLine(english, percentage));
    header_written = true;
    window.AddReportLine(line);
  };
  for (const std::uint8_t pair : detection.best_chain) {
    if (pair != 0) add_detection_line(StepLine(CandidatePairs()[pair]));
  }
  // UTF-8 comes last because ConvertedLines decodes after the chain's conversions.
  if (state.utf8_source) add_detection_line("    UTF-8  ->  ASCII");
  if (!header_written) window.AddReportLine(UnconvertedLine(english, percentage));
  ChooseScrollBar(window);
}

}  // namespace lumar
