#pragma once
// Memo1: a plain-text editor whose characters stand for Windows-1251 bytes. Text pasted or
// dropped into it from outside goes through the clipboard rule, so that misread text
// arrives as the bytes that were misread; text copied out of it keeps every character.

#include <QFont>
#include <QPlainTextEdit>
#include <QString>
#include <QStringView>
#include <QTextOption>
#include <functional>
#include <memory>

class QTextDocument;
class QThread;

#include "text/text_lines.h"

namespace lumar {

// How the pane lays out its document: one made so elsewhere is shown without being laid
// out anew.
struct PaneLook {
  QTextOption option;
  QFont font;
};

class TextPane : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit TextPane(QWidget* parent = nullptr);

  // Replaces the whole text in one go; every paragraph is centred.
  void SetLines(const TextLines& lines);
  void SwitchWrapOff();
  // An empty pane has no lines.
  TextLines Lines() const;
  // The same for lines of UTF-8.
  void SetUtf8Lines(const TextLines& lines);
  TextLines Utf8Lines() const;
  PaneLook Look() const;
  // Shows a document made elsewhere (BuildPaneDocument) instead of the one it showed.
  void ReplaceDocument(std::unique_ptr<QTextDocument> document);
  // Whether the pane's characters stand for UTF-8 rather than Windows-1251 bytes; a paste
  // into a UTF-8 pane keeps every character.
  void SetUnicode(bool on) { unicode_ = on; }
  // Asked before a paste into an 8-bit pane: true when the window takes the pane to UTF-8
  // because the 8-bit way would lose a character of the text.
  std::function<bool(const QString& text)> unholdable_paste;

 protected:
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;
  QMimeData* createMimeDataFromSelection() const override;

 private:
  bool unicode_ = false;
};

// The pane's characters for lines of Windows-1251 bytes or of UTF-8, a '\n' between lines,
// and back.
QString PaneString(const TextLines& lines, bool unicode);
TextLines PaneLines(QStringView text, bool unicode);

// A document for the pane holding `text`, laid out as `look` says, made on the calling
// thread and given to `owner`, the thread of the pane that is to show it: a large text is
// made into a document away from the window's thread, which meanwhile goes on answering
// input.
std::unique_ptr<QTextDocument> BuildPaneDocument(const QString& text, const PaneLook& look,
                                                 QThread* owner);

// Dropped files belong to the main window, not to the pane.
bool HoldsLocalFiles(const QMimeData* data);

}  // namespace lumar
