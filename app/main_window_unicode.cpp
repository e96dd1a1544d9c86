// The window's Unicode path: a paste that holds characters Windows-1251 lacks is kept as
// UTF-8 rather than turned into "?", read by the engine's Unicode reading on Convert, and
// written in the chosen target (UTF-8, or an 8-bit code page when it holds every
// character); Save writes what the pane shows in the target chosen.

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QToolButton>
#include <cstdio>
#include <optional>
#include <string>

#include "app/main_window.h"
#include "app/main_window_elements.h"
#include "app/text_pane.h"
#include "engine/detection_report.h"
#include "engine/tool_button_states.h"
#include "engine/unicode_choice.h"
#include "engine/window_text.h"
#include "text/charsets.h"
#include "text/code_pages.h"
#include "text/line_breaks.h"
#include "text/parallel_lines.h"
#include "text/windows1251.h"
#include "ui/qt_text.h"

namespace lumar {
namespace {

constexpr char kUtf8Target[] = "UTF-8";

std::string CodePointName(char32_t c) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
  return name;
}

// The first character of the text that the clipboard rule could only write as "?".
std::optional<char32_t> FirstLostCharacter(const QString& text) {
  const QList<uint> ucs4 = text.toUcs4();
  std::u32string code_points(ucs4.begin(), ucs4.end());
  std::string bytes;
  for (const Charset charset : kClipboardCharsets) {
    if (EncodeWhole(charset, code_points, bytes)) return std::nullopt;  // misread 8-bit text
  }
  for (const uint c : ucs4) {
    const auto code_point = static_cast<char32_t>(c);
    Byte b = 0;
    if (code_point < 0x100 || UnicodeToCharset(Charset::kWindows1251, code_point, b) ||
        UnicodeToCharset(Charset::kWindows1252, code_point, b)) {
      continue;
    }
    return code_point;
  }
  return std::nullopt;
}

std::string JoinLines(const TextLines& lines) {
  std::string joined;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) joined += '\n';
    joined += lines[i];
  }
  return joined;
}

std::string PastedAsUtf8Text(char32_t lost, bool english) {
  return english ? "Pasted as UTF-8: Windows-1251 has no " + CodePointName(lost) + "."
                 : Cp1251("Вставлено как UTF-8: в Windows-1251 нет ") + CodePointName(lost) + ".";
}

std::string KeptAsUtf8Line(char32_t lost, std::size_t line, Charset charset, bool english) {
  const std::string where = CodePointName(lost) + " (" + std::to_string(line) + ")";
  const std::string name(CharsetName(charset));
  return english ? where + " has no byte in " + name + ": the text stays UTF-8."
                 : where + Cp1251(" нет в ") + name + Cp1251(": текст остаётся в UTF-8.");
}

}  // namespace

bool TForm1::UnicodeText() const {
  return elements_->Unicode();
}

void TForm1::SetUnicodeText(bool on) {
  elements_->SetUnicode(on);
}

void TForm1::WatchPastesIntoThePane() {
  // Ctrl+V or a drop of text into the pane: the part the user types in goes the same way.
  ui_.Memo1->unholdable_paste = [this](const QString& text) {
    const std::optional<char32_t> lost = FirstLostCharacter(text);
    if (!lost) return false;
    SetUnicodeText(true);
    ui_.ComboBox2->setCurrentText(QString::fromLatin1(kUtf8Target));
    elements_->SetStatus(PastedAsUtf8Text(*lost, state.cfg.English));
    return true;
  };
}

bool TForm1::PasteAsUtf8IfLost(const QString& text) {
  const std::optional<char32_t> lost = FirstLostCharacter(text);
  if (!lost) return false;
  SetUnicodeText(true);
  const QByteArray utf8 = text.toUtf8();
  state.working_text = SplitIntoLines(std::string_view(utf8.constData(), utf8.size()));
  ShowWorkingText();
  ui_.ComboBox2->setCurrentText(QString::fromLatin1(kUtf8Target));
  elements_->SetStatus(PastedAsUtf8Text(*lost, state.cfg.English));
  return true;
}

std::string TForm1::TextToSave() const {
  const std::string bytes = JoinWithCrLf(state.working_text);
  // The pane shows Windows-1251 characters; in the UTF-8 target they are written as such.
  if (!elements_->Unicode() && ui_.ComboBox2->currentText() == QLatin1String(kUtf8Target)) {
    return Windows1251ToUtf8(bytes);
  }
  return bytes;
}

// Convert for a text kept as UTF-8: the Unicode reading, then the target. An 8-bit target
// that lacks a character of the result leaves the text in UTF-8 and says so.
void TForm1::RunUnicode() {
  const bool english = state.cfg.English;
  state.busy = true;
  ReadText(state, *elements_);
  CopyLines(state.working_text, state.undo_copy);
  undo_unicode_ = true;
  state.report = false;
  SetBusy(*elements_);
  elements_->ClearReport();
  const std::string input = JoinLines(state.working_text);
  const UnicodeReading reading = ReadUnicodeText(input);
  for (const std::string& line : ReportLines(reading, english)) elements_->AddReportLine(line);
  const std::string result(reading.Result(input));
  TextLines shown = SplitIntoLines(result);
  const QString target = ui_.ComboBox2->currentText();
  if (target != QLatin1String(kUtf8Target)) {
    const Charset charset = CharsetOfCodePage(CodePageFromName(ToBytes(target)));
    std::string encoded;
    if (const auto lost = EncodeForCodePage(result, charset, false, encoded)) {
      elements_->AddReportLine(KeptAsUtf8Line(lost->code_point, lost->line, charset, english));
      ui_.ComboBox2->setCurrentText(QString::fromLatin1(kUtf8Target));
    } else {
      SetUnicodeText(false);
      shown = SplitIntoLines(encoded);
    }
  }
  state.working_text = std::move(shown);
  ShowText(*elements_, state.working_text);
  state.text_changed =
      elements_->Unicode() != undo_unicode_ || !SameLines(state.working_text, state.undo_copy);
  elements_->SetStatus(reading.recognised ? (english ? "Completed." : Cp1251("Выполнено."))
                                          : NotRecognisedText(english));
  state.busy = false;
  SetIdle(state, *elements_);
}

}  // namespace lumar
