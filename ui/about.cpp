#include "ui/about.h"

#include <QDesktopServices>
#include <QFrame>
#include <QIcon>
#include <QMouseEvent>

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
  setFixedSize(337, 156);
  setWindowTitle(QStringLiteral("About LUMAR"));
  Bevel1 = new QFrame(this);
  Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
  Bevel1->setGeometry(8, 9, 321, 42);
  Image1 = new QLabel(this);
  Image1->setPixmap(QIcon(QStringLiteral(":/lumar/lumar.svg")).pixmap(33, 33));
  Image1->setGeometry(19, 13, 33, 33);
  Label1 = new QLabel(this);
  Label1->setGeometry(68, 22, 243, 17);
  Label2 = new QLabel(this);
  Label2->move(15, 58);
  const QString mail = QString::fromLatin1(kMailAddress);
  Label4 = new LinkLabel(mail, QUrl(QStringLiteral("mailto:") + mail), this);
  Label4->setToolTip(QStringLiteral("mailto:") + mail);
  Label4->setGeometry(163, 58, 159, 16);
  Label3 =
      new LinkLabel(QString::fromLatin1(kHomePage), QUrl(QString::fromLatin1(kHomePage)), this);
  Label3->setToolTip(QStringLiteral("Home Page"));
  Label3->setGeometry(15, 78, 307, 16);
}

void TForm4::SetLang() {
  QFont title = host_.interface_font;
  title.setBold(true);
  Label1->setFont(title);
  QFont credits = host_.interface_font;
  credits.setBold(false);
  credits.setItalic(false);
  Label2->setFont(credits);
  const QString version = QString::fromLatin1(kVersion);
  const bool english = host_.cfg == nullptr || host_.cfg->English;
  if (english) {
    Label1->setText(QStringLiteral("LUMAR ") + version + QStringLiteral(" for Windows 9x/NT"));
    Label2->setText(QStringLiteral("(c) The LUMAR project,"));
    setWindowTitle(QStringLiteral("About LUMAR"));
  } else {
    Label1->setText(QStringLiteral("LUMAR ") + version + ToQString(Cp1251(" для Windows 9x/NT")));
    Label2->setText(ToQString(Cp1251("(c) Проект LUMAR,")));
    setWindowTitle(IsRussianSystem(*host_.cfg) ? ToQString(Cp1251("О программе LUMAR"))
                                               : QStringLiteral("About LUMAR"));
  }
  Label2->adjustSize();
}

void TForm4::showEvent(QShowEvent* event) {
  move(host_.frame.x() + HalfOf(host_.frame.width() - frameGeometry().width()),
       host_.frame.y() + host_.tool_bar_height + 10 +
           HalfOf(host_.text_frame_height - frameGeometry().height()));
  SetLang();
  QDialog::showEvent(event);
}

void ShowAboutBox(const DialogHost& host) {
  TForm4 box(host);
  box.exec();
}

}  // namespace lumar
