#pragma once
// The elements of the main window that the engine writes and reads. The desktop program's
// main window, the command line's headless window and the tests all implement this, so one
// conversion run serves them all. Every text crossing this interface is 8-bit
// Windows-1251, the program's working code page.

#include <array>
#include <string>

#include "text/text_lines.h"

namespace lumar {

// CheckBox1..CheckBox4: " Base64", " Quot. Prt.", " HTML", " UTF-8", the decoders the run
// applies to the text.
enum class RunOption { kBase64 = 1, kQuotedPrintable, kHtml, kUtf8 };
inline constexpr std::size_t kRunOptionCount = 4;

// SpeedButton1..SpeedButton8, numbered as the form numbers them (the tool bar shows them
// in another order).
enum class ToolButton { kOpen = 1, kSave, kCopy, kPaste, kStop, kSettings, kAbout, kUndo };
inline constexpr std::array<ToolButton, 8> kToolButtons = {
    ToolButton::kOpen, ToolButton::kSave,     ToolButton::kCopy,  ToolButton::kPaste,
    ToolButton::kStop, ToolButton::kSettings, ToolButton::kAbout, ToolButton::kUndo};

class WindowElements {
 public:
  virtual ~WindowElements() = default;

  // Memo1, the text pane. Lines given here hold no line-break bytes.
  virtual int TextPaneScrollPosition() const = 0;
  virtual void SetTextPaneScrollPosition(int position) = 0;
  virtual void ClearTextPane() = 0;
  virtual void SetTextPaneRedraw(bool enabled) = 0;
  // Text font, no word wrap, window-text colour, centred paragraphs.
  virtual void FormatTextPane() = 0;
  // Replaces the pane's whole text in one go.
  virtual void SetTextPaneLines(const TextLines& lines) = 0;
  virtual TextLines TextPaneLines() const = 0;
  // The same for a list the caller gives up, and a read into a list whose strings can be
  // reused: a pane that keeps lines as they are need not copy a large text twice.
  virtual void MoveTextPaneLines(TextLines&& lines) { SetTextPaneLines(lines); }
  virtual void ReadTextPaneInto(TextLines& lines) const { lines = TextPaneLines(); }
  virtual void RepaintTextPane() = 0;

  // Memo2, the report pane.
  virtual void ClearReport() = 0;
  virtual void AddReportLine(const std::string& line) = 0;
  virtual TextLines ReportLines() const = 0;
  virtual void RepaintReport() = 0;
  virtual void ScrollReportToTop() = 0;
  virtual void SetReportVerticalScrollBar(bool shown) = 0;
  virtual int ReportFontHeight() const = 0;  // pixels
  virtual int ReportHeight() const = 0;      // pixels

  // Label3, the status line.
  virtual void SetStatus(const std::string& text) = 0;
  virtual std::string Status() const = 0;
  virtual void RepaintStatus() = 0;

  // ProgressBar1.
  virtual void SetProgressMaximum(int maximum) = 0;
  virtual void SetProgressPosition(int position) = 0;

  // ComboBox1 (source) and ComboBox2 (target): the text each one shows.
  virtual std::string SourceBoxText() const = 0;
  virtual std::string TargetBoxText() const = 0;

  virtual bool OptionChecked(RunOption option) const = 0;
  virtual void SetToolButtonEnabled(ToolButton button, bool enabled) = 0;

  // Lets the event loop process what is pending (Stop, a minimize, a close).
  virtual void ProcessPendingEvents() = 0;
};

}  // namespace lumar
