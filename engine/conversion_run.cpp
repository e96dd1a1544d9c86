#include "engine/conversion_run.h"

#include <algorithm>
#include <utility>

#include "decoders/base64.h"
#include "decoders/quoted_printable.h"
#include "decoders/utf8.h"
#include "engine/detection.h"
#include "engine/detection_display.h"
#include "engine/mail_web_decoding.h"
#include "engine/mail_web_report.h"
#include "engine/run_report.h"
#include "engine/tool_button_states.h"
#include "engine/window_text.h"
#include "text/charsets.h"
#include "text/parallel_lines.h"
#include "text/utf8_text.h"
#include "text/utf8_validation.h"

namespace lumar {
namespace {

std::string CompletedText(bool english) {
  return english ? "Completed." : "\xC2\xFB\xEF\xEE\xEB\xED\xE5\xED\xEE.";
}

// Marks the run busy for its whole length and, should a step throw, puts the tool buttons
// back to idle before the exception goes on: a failed step must not leave the window
// without its commands.
class RunGuard {
 public:
  RunGuard(EngineState& state, WindowElements& window) : state_(state), window_(window) {
    state_.busy = true;
  }
  ~RunGuard() {
    state_.busy = false;
    if (finished_) return;
    try {
      SetIdle(state_, window_);
    } catch (...) {
      // Already unwinding from the first failure; that one is what the caller sees.
    }
  }
  RunGuard(const RunGuard&) = delete;
  RunGuard& operator=(const RunGuard&) = delete;

  void Finish() {
    finished_ = true;
    SetIdle(state_, window_);
  }

 private:
  EngineState& state_;
  WindowElements& window_;
  bool finished_ = false;
};

void ClearRunFlags(EngineState& state) {
  state.stop = false;
  state.report = false;
  state.quoted_printable = false;
  state.base64 = false;
  state.mail_web_done = {};
  state.utf8_source = false;
  state.utf8_lines = false;
  state.detected = false;
}

EncodedWordKinds ChosenKinds(const EngineState& state, const WindowElements& window) {
  switch (state.mail_web.encoded_words) {
    case EncodedWordChoice::kAll:
      return {true, true};
    case EncodedWordChoice::kNone:
      return {false, false};
    case EncodedWordChoice::kWithBoxes:
      break;
  }
  return {window.OptionChecked(RunOption::kBase64),
          window.OptionChecked(RunOption::kQuotedPrintable)};
}

// Before Base64 and quoted-printable, which would take an encoded-word's escapes for their
// own. Decoded characters are written in the code page the text is read in; when detection
// is to find it, decoded words wait as placeholders in `deferred` (see DeferredWord).
bool RunMailWebDecoders(EngineState& state, const WindowElements& window,
                        std::vector<DeferredWord>& deferred) {
  const CodePageId source = CodePageFromName(window.SourceBoxText());
  const WrittenForm form{false, CharsetOfCodePage(source == kAuto ? kWindows : source)};
  const MailWebKinds kinds{ChosenKinds(state, window), state.mail_web.percent_escapes,
                           state.mail_web.language_escapes};
  state.mail_web_done = DecodeMailWeb(state.working_text, kinds, form, nullptr,
                                      source == kAuto ? &deferred : nullptr);
  return state.mail_web_done.decoded();
}

bool HoldsEightBitText(const TextLines& text) {
  return std::any_of(text.begin(), text.end(),
                     [](const std::string& line) { return HasNonAscii(line); });
}

// Words need not wait when nothing else in the text is 8-bit: they are then all detection
// has to read, and the text is in Windows-1251 as detection expects.
void PutWordsUnlessWaiting(EngineState& state, std::vector<DeferredWord>& deferred) {
  if (deferred.empty() || HoldsEightBitText(state.working_text)) return;
  const WrittenForm windows{false, Charset::kWindows1251};
  PutDeferredWords(state.working_text, deferred, &windows, state.mail_web_done.notes);
  deferred.clear();
}

void RunDecoders(EngineState& state, WindowElements& window, std::vector<DeferredWord>& deferred) {
  const bool mail_web = RunMailWebDecoders(state, window, deferred);
  if (window.OptionChecked(RunOption::kBase64)) state.base64 = DecodeBase64(state.working_text);
  const bool quoted = window.OptionChecked(RunOption::kQuotedPrintable);
  const bool html = window.OptionChecked(RunOption::kHtml);
  if (quoted || html) state.quoted_printable = DecodeQuoted(state.working_text, quoted, html);
  PutWordsUnlessWaiting(state, deferred);
  if (state.quoted_printable || state.base64 || mail_web) ShowText(window, state.working_text);
  ReportDecoders(state, window);
}

// The waiting words into the pane's text, in the target's code page, or as they stood when
// the run did not come through; words the code page lacks are noted in the report.
void PutWaitingWords(EngineState& state, WindowElements& window,
                     const std::vector<DeferredWord>& deferred, bool came_through) {
  if (deferred.empty()) return;
  ReadText(state, window);
  const WrittenForm target{false, CharsetOfCodePage(state.target)};
  auto& notes = state.mail_web_done.notes;
  const std::size_t noted = notes.size();
  if (!PutDeferredWords(state.working_text, deferred, came_through ? &target : nullptr, notes))
    return;
  ShowText(window, state.working_text);
  for (std::size_t k = noted; k < notes.size(); ++k)
    window.AddReportLine(MailWebNoteLine(notes[k], state.cfg.English));
}

// With a source code page chosen, the UTF-8 stage decodes lines only when the whole text
// is well-formed UTF-8: a short line of an 8-bit text can be UTF-8 by chance ("раз." in
// CP866), and decoding it would drop the code page conversion of every line.
bool IsUtf8Throughout(const TextLines& text) {
  return std::all_of(text.begin(), text.end(),
                     [](const std::string& line) { return ValidateUtf8(line); });
}

void TakeBackText(EngineState& state, WindowElements& window) {
  ReadText(state, window);
  state.text_changed = !SameLines(state.working_text, state.undo_copy);
}

}  // namespace

void RunConversion(EngineState& state, WindowElements& window) {
  if (state.busy) return;  // Convert pressed while detection yields: no run inside a run
  RunGuard guard(state, window);
  ClearRunFlags(state);
  ReadText(state, window);
  CopyLines(state.working_text, state.undo_copy);
  state.text_changed = true;
  SetBusy(window);
  window.ClearReport();
  window.RepaintReport();
  std::vector<DeferredWord> deferred;
  RunDecoders(state, window, deferred);

  state.source = CodePageFromName(window.SourceBoxText());
  state.target = CodePageFromName(window.TargetBoxText());
  const bool explicit_source = state.source != kAuto;
  bool detected = false;
  if (explicit_source) {
    BuildTranslationTable(state.table, state.source, state.target);
    state.table_towards_target = false;
  } else {
    detected = AutoDetect(state, window);
    if (!detected) {
      PutWaitingWords(state, window, deferred, false);
      TakeBackText(state, window);
      guard.Finish();
      return;
    }
  }
  // After a detection towards Windows the pane already shows the detected text.
  if (!detected || state.target != kWindows) ShowConverted(state, window);
  if (explicit_source && window.OptionChecked(RunOption::kUtf8) &&
      IsUtf8Throughout(state.working_text) && DecodeUtf8Lines(state.working_text)) {
    state.utf8_lines = true;
    ReportUtf8(state, window);
    ShowText(window, state.working_text);
  }
  PutWaitingWords(state, window, deferred, true);
  TakeBackText(state, window);
  window.SetStatus(CompletedText(state.cfg.English));
  window.RepaintStatus();
  guard.Finish();
}

}  // namespace lumar
