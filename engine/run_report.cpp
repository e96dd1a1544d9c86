/*
 * Turns what a run left in the engine state into report pane lines, Russian or English by
 * configuration; ReportDecoders empties the pane first, so ReportUtf8, which only appends, must
 * come after it.
 */
#include "engine/run_report.h"

#include "engine/mail_web_report.h"

namespace lumar {
namespace {

// Russian at 0, English at 1, as InLanguage indexes them. The space after \xEE also ends the hex
// escape, which would otherwise take in the "b" of "base64".
constexpr const char* kBase64Line[] = {"\xC4\xE5\xEA\xEE\xE4\xE8\xF0\xEE\xE2\xE0\xED\xEE base64.",
                                       "Base64 converted."};
constexpr const char* kQuotedLine[] = {
    "\xC4\xE5\xEA\xEE\xE4\xE8\xF0\xEE\xE2\xE0\xED\xEE quoted-printable.",
    "Quoted-printable converted."};

const char* InLanguage(const char* const (&texts)[2], bool english) {
  return texts[english ? 1 : 0];
}

}  // namespace

void ReportDecoders(const EngineState& state, WindowElements& window) {
  window.ClearReport();
  const bool english = state.cfg.English;
  if (state.base64) window.AddReportLine(InLanguage(kBase64Line, english));
  if (state.quoted_printable) window.AddReportLine(InLanguage(kQuotedLine, english));
  for (const std::string& line : MailWebReportLines(state.mail_web_done, english))
    window.AddReportLine(line);
}

// Tests no flag of the state, so the caller must call it only when UTF-8 lines were decoded.
void ReportUtf8(const EngineState& state, WindowElements& window) {
  window.AddReportLine(state.cfg.English
                           ? "UTF-8 converted."
                           : "\xC4\xE5\xEA\xEE\xE4\xE8\xF0\xEE\xE2\xE0\xED\xEE UTF-8.");
}

}  // namespace lumar
