/*
 * Shows the recognised and unknown words in a frameless, tooltip-coloured window that does not
 * take the focus. ShowWordListPopup builds the lists, gives up if both are empty, and otherwise
 * creates, centres and shows the window. The constructor writes the whole text through
 * AddParagraph, which appends to the document's end, so the order of the calls is the order on
 * screen.
 */
#include "ui/cnvinfo.h"

#include <QScrollBar>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include "ui/qt_text.h"

namespace lumar {
namespace {

struct Headings {
  QString recognised;
  QString unknown;
};

Headings HeadingsFor(bool english) {
  if (english) return {QStringLiteral("Russian words detected:"), QStringLiteral("Unknown words:")};
  return {ToQString(Cp1251("Распознанные русские слова:")),
          ToQString(Cp1251("Нераспознанные слова:"))};
}

}  // namespace

TForm3::TForm3(const WordLists& lists, bool english, const QFont& text_font, QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                         Qt::WindowDoesNotAcceptFocus) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  resize(kWidth, kHeight);
  setFont(text_font);
  RichEdit1 = new QTextEdit(this);
  RichEdit1->setReadOnly(true);
  RichEdit1->setFocusPolicy(Qt::NoFocus);
  // Set on the viewport, since that is the child widget the mouse is actually over in a scroll
  // area.
  RichEdit1->viewport()->setCursor(Qt::ForbiddenCursor);
  QPalette palette = RichEdit1->palette();
  palette.setColor(QPalette::Base, palette.color(QPalette::ToolTipBase));
  palette.setColor(QPalette::Text, palette.color(QPalette::ToolTipText));
  RichEdit1->setPalette(palette);
  auto* fill = new QVBoxLayout(this);
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(RichEdit1);

  const Headings headings = HeadingsFor(english);
  const QString space = QStringLiteral(" ");
  // A paragraph holding a single space serves as a blank line.
  AddParagraph(space, true);
  AddParagraph(ToQString(lists.count_line), true);
  AddParagraph(space, true);
  if (!lists.recognised.empty()) {
    AddParagraph(headings.recognised, true);
    AddParagraph(space, true);
    AddParagraph(ToQString(lists.recognised), false);
    AddParagraph(space, false);
  }
  if (!lists.unknown.empty()) {
    AddParagraph(headings.unknown, true);
    AddParagraph(space, true);
    AddParagraph(ToQString(lists.unknown), false);
  }
}

void TForm3::AddParagraph(const QString& text, bool heading) {
  // Indents of the popup's width div 15, in points.
  const qreal indent = (kWidth / 15) * logicalDpiY() / 72.0;
  // With a width of 450 the indent is 30 points, which at 96 dots per inch is 40 pixels.
  QTextBlockFormat block;
  block.setAlignment(heading ? Qt::AlignHCenter : Qt::AlignLeft);
  block.setTextIndent(indent);
  block.setRightMargin(indent);
  QTextCharFormat chars;
  chars.setFontWeight(heading ? QFont::Bold : QFont::Normal);
  QTextCursor cursor(RichEdit1->document());
  cursor.movePosition(QTextCursor::End);
  // A new document already holds one empty block. The first paragraph formats that one, because
  // inserting another would leave an empty line on top.
  if (first_paragraph_) {
    cursor.setBlockFormat(block);
    first_paragraph_ = false;
  } else {
    cursor.insertBlock(block);
  }
  cursor.insertText(text, chars);
}

// The popup has host.window as its Qt parent, which deletes it along with itself if nobody has
// done so earlier.
TForm3* ShowWordListPopup(const EngineState& state, const DialogHost& host) {
  const WordLists lists = BuildWordLists(state);
  if (lists.recognised.empty() && lists.unknown.empty()) return nullptr;
  auto* popup = new TForm3(lists, state.cfg.English, host.text_font, host.window);
  popup->move(HalfOf(host.frame.width() - TForm3::kWidth) + host.frame.x(),
              HalfOf(host.frame.height() - TForm3::kHeight) + host.frame.y());
  popup->show();
  popup->RichEdit1->verticalScrollBar()->setValue(0);
  return popup;
}

}  // namespace lumar
