/*
 * Builds a modal about box and the link labels in it. The constructor lays out the widgets but
 * leaves the title and credit labels empty; showEvent places the box over the main window and
 * calls SetLang, which fills them in. Fonts, language and geometry all come from the DialogHost
 * copy taken at construction, so what its window and cfg pointers refer to must outlive the box.
 */
#include "ui/about.h"

#include <QDesktopServices>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "ui/qt_text.h"

namespace lumar {
namespace {

constexpr char kVersion[] = "2.1.1";
constexpr char kMailAddress[] = "lumar@example.org";
constexpr char kHomePage[] = "https://lumar.example.org";

}  // namespace

LinkLabel::LinkLabel(const QString& text, const QUrl& address, QWidget* parent)
    : QLabel(text, parent), address_(address) {
  setCursor(Qt::PointingHandCursor);
  SetColour(Qt::blue);
}

// Changes only the WindowText role, the one QLabel draws its text with, on a copy of the current
// palette; the other colours stay as they were.
void LinkLabel::SetColour(const QColor& colour) {
  QPalette palette = this->palette();
  palette.setColor(QPalette::WindowText, colour);
  setPalette(palette);
}

void LinkLabel::enterEvent(QEnterEvent* event) {
  SetColour(Qt::red);
  QLabel::enterEvent(event);
}

void LinkLabel::leaveEvent(QEvent* event) {
  SetColour(Qt::blue);
  QLabel::leaveEvent(event);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) QDesktopServices::openUrl(address_);
  QLabel::mouseReleaseEvent(event);
}

TForm4::TForm4(const DialogHost& host)
    : QDialog(host.window, Qt::Dialog | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint |
                               Qt::WindowTitleHint),
      host_(host) {
  setWindowTitle(QStringLiteral("About LUMAR"));
  // Laid out from the design size up, so the title and the credits show whole beside the
  // links in either language and any interface font.
  auto* column = new QVBoxLayout(this);
  column->setSizeConstraint(QLayout::SetFixedSize);
  column->setContentsMargins(8, 9, 8, 8);
  column->setSpacing(6);
  Bevel1 = new QFrame(this);
  Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
  Bevel1->setMinimumSize(321, 42);
  auto* title = new QHBoxLayout(Bevel1);
  title->setContentsMargins(11, 4, 11, 4);
  title->setSpacing(16);
  Image1 = new QLabel(Bevel1);
  Image1->setPixmap(QIcon(QStringLiteral(":/lumar/lumar.svg")).pixmap(33, 33));
  Image1->setFixedSize(33, 33);
  Label1 = new QLabel(Bevel1);
  title->addWidget(Image1);
  title->addWidget(Label1, 1);
  column->addWidget(Bevel1);

  auto* credits = new QHBoxLayout;
  credits->setContentsMargins(7, 0, 7, 0);
  credits->setSpacing(8);
  Label2 = new QLabel(this);
  const QString mail = QString::fromLatin1(kMailAddress);
  Label4 = new LinkLabel(mail, QUrl(QStringLiteral("mailto:") + mail), this);
  Label4->setToolTip(QStringLiteral("mailto:") + mail);
  credits->addWidget(Label2);
  // The stretch of 1 gives the address all the spare width, and AlignRight then holds it at the
  // right edge.
  credits->addWidget(Label4, 1, Qt::AlignRight);
  column->addLayout(credits);
  Label3 =
      new LinkLabel(QString::fromLatin1(kHomePage), QUrl(QString::fromLatin1(kHomePage)), this);
  Label3->setToolTip(QStringLiteral("Home Page"));
  Label3->setContentsMargins(7, 0, 7, 0);
  column->addWidget(Label3);
  column->addStretch(1);
  setMinimumSize(337, 156);
}

// Can be called again at will: it replaces fonts and texts and adds no widgets.
void TForm4::SetLang() {
  QFont title = host_.interface_font;
  title.setBold(true);
  Label1->setFont(title);
  QFont credits = host_.interface_font;
  credits.setBold(false);
  credits.setItalic(false);
  Label2->setFont(credits);
  const QString version = QString::fromLatin1(kVersion);
  // A null cfg counts as English, so the other branch is reached only with a cfg it can
  // dereference.
  const bool english = host_.cfg == nullptr || host_.cfg->English;
  if (english) {
    Label1->setText(QStringLiteral("LUMAR ") + version + QStringLiteral(" for Windows 9x/NT"));
    Label2->setText(QStringLiteral("(c) The LUMAR project,"));
    setWindowTitle(QStringLiteral("About LUMAR"));
  } else {
    Label1->setText(QStringLiteral("LUMAR ") + version + ToQString(Cp1251(" для Windows 9x/NT")));
    Label2->setText(ToQString(Cp1251("(c) Проект LUMAR,")));
    // The Russian window title also needs IsRussianSystem to hold; otherwise the title stays
    // English while the labels inside are Russian.
    setWindowTitle(IsRussianSystem(*host_.cfg) ? ToQString(Cp1251("О программе LUMAR"))
                                               : QStringLiteral("About LUMAR"));
  }
}

void TForm4::showEvent(QShowEvent* event) {
  // Centred across the whole frame, but vertically only within the text frame, which is taken to
  // start 10 pixels below the tool bar. With a text frame 400 high and a box 200 high, the top
  // lands 110 pixels below the tool bar's height. A box wider than the frame gets a negative
  // offset and sticks out on both sides.
  move(host_.frame.x() + HalfOf(host_.frame.width() - frameGeometry().width()),
       host_.frame.y() + host_.tool_bar_height + 10 +
           HalfOf(host_.text_frame_height - frameGeometry().height()));
  SetLang();
  QDialog::showEvent(event);
}

// exec runs its own event loop and returns once the box is closed, so the box can live on the
// stack.
void ShowAboutBox(const DialogHost& host) {
  TForm4 box(host);
  box.exec();
}

}  // namespace lumar
