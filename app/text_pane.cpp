#include "app/text_pane.h"

#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <QThread>
#include <QUrl>

#include "ui/qt_text.h"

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
  SwitchWrapOff();
  // Centred through the document's own option: every paragraph, typed ones included, at
  // no cost per paragraph (formatting 100,000 blocks one by one takes seconds).
  QTextOption option = document()->defaultTextOption();
  option.setAlignment(Qt::AlignHCenter);
  document()->setDefaultTextOption(option);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void TextPane::SwitchWrapOff() {
  // Lines never wrap, but the page keeps the pane's width: with Qt's NoWrap mode the page
  // has no width and centred lines would all stand at the left edge.
  setLineWrapMode(QTextEdit::WidgetWidth);
  setWordWrapMode(QTextOption::NoWrap);
}

void TextPane::SetLines(const TextLines& lines) {
  setPlainText(PaneString(lines, false));
}

TextLines TextPane::Lines() const {
  return PaneLines(document()->toRawText(), false);
}

void TextPane::SetUtf8Lines(const TextLines& lines) {
  setPlainText(PaneString(lines, true));
}

TextLines TextPane::Utf8Lines() const {
  return PaneLines(document()->toRawText(), true);
}

void TextPane::ReplaceDocument(std::unique_ptr<QTextDocument> document) {
  QTextDocument* const old = this->document();
  // The first document belongs to the pane's own text control, which frees it; the ones
  // given here belong to the pane.
  const bool given_before = old->parent() == this;
  document->setDefaultFont(font());
  document->setParent(this);
  setDocument(document.release());
  if (given_before) delete old;
  // Its text changed as surely as with setPlainText, which says so.
  emit textChanged();
}

QString PaneString(const TextLines& lines, bool unicode) {
  if (!unicode) return LinesToQString(lines);
  std::string joined;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) joined += '\n';
    joined += lines[i];
  }
  return QString::fromUtf8(joined.data(), static_cast<qsizetype>(joined.size()));
}

TextLines PaneLines(QStringView text, bool unicode) {
  if (text.isEmpty()) return {};
  if (!unicode) return QStringToLines(text);
  TextLines lines;
  qsizetype start = 0;
  for (qsizetype i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != QChar::ParagraphSeparator &&
        text[i] != QChar::LineSeparator && text[i] != u'\n') {
      continue;
    }
    const QByteArray utf8 = text.mid(start, i - start).toUtf8();
    lines.emplace_back(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    start = i + 1;
  }
  return lines;
}

std::unique_ptr<QTextDocument> BuildPaneDocument(const QString& text, const QTextOption& option,
                                                 QThread* owner) {
  auto document = std::make_unique<QTextDocument>();
  document->setDefaultTextOption(option);
  document->setPlainText(text);
  document->moveToThread(owner);
  return document;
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
  // A text the 8-bit way would lose a character of goes in as it is, once the window has
  // taken the pane to UTF-8.
  if (!unicode_ && unholdable_paste && unholdable_paste(text)) unicode_ = true;
  textCursor().insertText(unicode_ ? text : ToQString(ClipboardBytes(text)));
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
