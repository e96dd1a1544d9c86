/*
 * Turns one input's detection result into a single line of text and an exit status. DetectInput
 * opens the input and lets ChooseReading settle the reading if it can; otherwise it reads the rest
 * of the bytes and decides on the whole text. Either way the verdict ends up in a UnicodeReading
 * or an EngineState, which the matching line function formats. Errors return early, with a message
 * in the outcome and `line` left untouched.
 */
#include "cli/detect_run.h"

#include "cli/reading_stage.h"
#include "engine/chain_tables.h"
#include "engine/conversion_run.h"
#include "text/code_page_names.h"
#include "text/line_breaks.h"
#include "text/utf8_text.h"
#include "text/utf8_validation.h"

namespace lumar::cli {
namespace {

std::string Percent(double share) {
  // The cast truncates, so adding 0.5 rounds to the nearest whole percent: 0.876 gives 88.1 and
  // prints 88%, 0.874 gives 87.9 and prints 87%.
  return std::to_string(static_cast<int>(share * 100 + 0.5)) + "%";
}

// The confidence the weighing gave, or the share of sample words the chain recognised.
std::string Confidence(const EngineState& state) {
  const DetectionState& detection = state.detection;
  if (detection.weighed) return Percent(detection.confidence);
  return std::to_string(detection.best_percentage) + "%";
}

std::string NotRecognised(const std::string& name) {
  return name + ": not recognised";
}

}  // namespace

std::string DetectionLine(const std::string& name, const EngineState& state) {
  const DetectionState& detection = state.detection;
  if (!state.detected) {
    return NotRecognised(name) + " (best " + std::to_string(detection.best_percentage) +
           "%, limit " + std::to_string(state.cfg.DetectionLimit) + "%)";
  }
  const auto& pairs = CandidatePairs();
  std::string steps;
  std::string source;
  for (const std::uint8_t step : detection.best_chain) {
    // A zero entry in the chain is no step. The first step that counts also names the source, so
    // steps A>B and C>D give source A.
    if (step == 0) continue;
    if (source.empty()) source = IconvName(pairs[step].source);
    if (!steps.empty()) steps += ", ";
    steps += std::string(IconvName(pairs[step].source)) + ">" +
             std::string(IconvName(pairs[step].target));
  }
  // UTF-8 goes last in the steps, but names the source only when the chain had no step: an empty
  // chain reads "UTF-8; steps: UTF-8".
  if (state.utf8_source) {
    if (source.empty()) source = "UTF-8";
    steps += steps.empty() ? "UTF-8" : ", UTF-8";
  }
  if (source.empty()) source = IconvName(kWindows);
  if (steps.empty()) steps = "none";
  return name + ": " + source + "; steps: " + steps + "; confidence " + Confidence(state);
}

std::string UnicodeDetectionLine(const std::string& name, const UnicodeReading& reading) {
  if (!reading.recognised) return NotRecognised(name);
  std::string steps;
  for (const UnicodeStep& step : reading.steps) {
    if (!steps.empty()) steps += ", ";
    steps += DescribeStep(step);
  }
  if (steps.empty()) steps = "none";
  return name + ": UTF-8; steps: " + steps + "; confidence " + Percent(reading.confidence);
}

InputOutcome DetectInput(const std::string& path, const RunContext& context, std::string& line) {
  InputOutcome outcome;
  InputStage input;
  Reading reading;
  std::string error;
  const std::string name = DisplayName(path);
  if (!input.Open(path, error) || !ChooseReading(input, context, name, false, reading, error)) {
    outcome.status = ExitStatus::kError;
    outcome.messages.push_back("lumar-cli: " + error);
    return outcome;
  }
  bool recognised = false;
  if (reading.unicode) {
    line = UnicodeDetectionLine(name, *reading.unicode);
    recognised = reading.unicode->recognised;
  } else if (reading.state) {
    line = DetectionLine(name, *reading.state);
    // An unconfirmed reading still prints its source and confidence; only the exit status says it
    // was not recognised.
    recognised = reading.state->detected && !reading.unconfirmed;
  } else {
    // What only the whole text can tell: its reading is found on all of it.
    std::string bytes;
    if (!input.ReadRest(bytes, error)) {
      outcome.status = ExitStatus::kError;
      outcome.messages.push_back("lumar-cli: " + error);
      return outcome;
    }
    // ReadRest also returns what follows a NUL, so the text is cut there; without one, find gives
    // npos and all is kept. The view borrows from `bytes`.
    const std::string_view text = std::string_view(bytes).substr(0, bytes.find('\0'));
    // Pure ASCII goes to the engine too, though it is valid UTF-8.
    if (HasNonAscii(text) && ValidateUtf8(text)) {
      const UnicodeReading unicode = ReadUnicodeText(text);
      line = UnicodeDetectionLine(name, unicode);
      recognised = unicode.recognised;
    } else {
      EngineState state;
      HeadlessWindow window;
      SetUpRun(context, state, window);
      // The flag and the text must be in place before RunConversion, whose verdict DetectionLine
      // then reads from `state`.
      state.verdict_only = true;
      window.text_pane = SplitIntoLines(text);
      HookRun(name, context, state, window);
      RunConversion(state, window);
      context.progress.Clear();
      line = DetectionLine(name, state);
      recognised = state.detected;
    }
  }
  line += "\n";
  if (!recognised) outcome.status = ExitStatus::kNotRecognised;
  return outcome;
}

}  // namespace lumar::cli
