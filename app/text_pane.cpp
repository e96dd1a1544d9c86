#include "app/text_pane.h"

#include <QMimeData>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include "app/qt_text.h"

namespace lumar {

bool HoldsLocalFiles(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls()) return false;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) return true;
  }
  return false;
}

TextPane::TextPane(QWidget* parent) : QTextEdit(parent) {
  setAcceptRichText(false);
  setLineWrapMode(QTextEdit::NoWrap);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void TextPane::SetLines(const TextLines& lines) {
  setPlainText(LinesToQString(lines));
  CentreAllParagraphs();
}

void TextPane::CentreAllParagraphs() {
  QTextDocument* doc = document();
  // The format change is not something the user should undo; switching undo off and on
  // again also forgets it.
  doc->setUndoRedoEnabled(false);
  QTextCursor cursor(doc);
  cursor.select(QTextCursor::Document);
  QTextBlockFormat centred;
  centred.setAlignment(Qt::AlignHCenter);
  cursor.mergeBlockFormat(centred);
  doc->setUndoRedoEnabled(true);
}

TextLines TextPane::Lines() const {
  const QString raw = document()->toRawText();
  if (raw.isEmpty()) return {};
  return QStringToLines(raw);
}

bool TextPane::canInsertFromMimeData(const QMimeData* source) const {
  if (HoldsLocalFiles(source)) return false;
  return source != nullptr && source->hasText();
}

void TextPane::insertFromMimeData(const QMimeData* source) {
  if (source == nullptr || !source->hasText()) return;
  // Line breaks become '\n', which insertText turns into paragraphs.
  QString text = source->text();
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
  textCursor().insertText(ToQString(ClipboardBytes(text)));
  ensureCursorVisible();
}

QMimeData* TextPane::createMimeDataFromSelection() const {
  // selectedText keeps no-break spaces (toPlainText would turn them into spaces).
  QString text = textCursor().selectedText();
  text.replace(QChar::ParagraphSeparator, u'\n');
  text.replace(QChar::LineSeparator, u'\n');
  auto* mime = new QMimeData;
  mime->setText(text);
  return mime;
}

}  // namespace lumar
