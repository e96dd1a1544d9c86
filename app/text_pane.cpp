#include "app/text_pane.h"

#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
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
  setPlainText(LinesToQString(lines));
}

TextLines TextPane::Lines() const {
  const QString raw = document()->toRawText();
  if (raw.isEmpty()) return {};
  return QStringToLines(raw);
}

void TextPane::SetUtf8Lines(const TextLines& lines) {
  std::string joined;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) joined += '\n';
    joined += lines[i];
  }
  setPlainText(QString::fromUtf8(joined.data(), static_cast<qsizetype>(joined.size())));
}

TextLines TextPane::Utf8Lines() const {
  const QString raw = document()->toRawText();
  if (raw.isEmpty()) return {};
  TextLines lines;
  qsizetype start = 0;
  for (qsizetype i = 0; i <= raw.size(); ++i) {
    if (i < raw.size() && raw[i] != QChar::ParagraphSeparator && raw[i] != QChar::LineSeparator &&
        raw[i] != u'\n') {
      continue;
    }
    const QByteArray utf8 = raw.mid(start, i - start).toUtf8();
    lines.emplace_back(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    start = i + 1;
  }
  return lines;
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
