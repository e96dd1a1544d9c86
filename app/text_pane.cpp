#include "app/text_pane.h"

#include <QFont>
#include <QMimeData>
#include <QPlainTextDocumentLayout>
#include <QTextBlock>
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

// A plain-text editor lays out only the lines it shows: a rich-text one lays out the whole
// text, a large one in steps of 200,000 characters, each a stall of the window.
TextPane::TextPane(QWidget* parent) : QPlainTextEdit(parent) {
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
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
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
  // Made in the pane's font already: a new font would lay out the whole text again.
  if (document->defaultFont() != font()) document->setDefaultFont(font());
  document->setParent(this);
  // The pane's own way of laying out, which lays out only the lines it shows. Taking the
  // document, the pane says its text changed, as setPlainText does.
  document->setDocumentLayout(new QPlainTextDocumentLayout(document.get()));
  setDocument(document.release());
  // A large document takes a while to free: later, from the event loop, not inside the swap.
  if (given_before) old->deleteLater();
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

PaneLook TextPane::Look() const {
  return {document()->defaultTextOption(), font()};
}

std::unique_ptr<QTextDocument> BuildPaneDocument(const QString& text, const PaneLook& look,
                                                 QThread* owner) {
  auto document = std::make_unique<QTextDocument>();
  document->setDefaultFont(look.font);
  document->setDefaultTextOption(look.option);
  document->setPlainText(text);
  // Every line gets the layout object the pane would make for it when it takes the
  // document (200,000 of them in a 10 MB text); the pane then only finds them empty.
  // Nothing is laid out here: the fonts a layout takes belong to the thread that lays it
  // out, and this one ends.
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) block.layout();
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
