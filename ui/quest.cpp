#include "ui/quest.h"

#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "ui/qt_text.h"

namespace lumar {
namespace {

QPushButton* MakeAnswerButton(QWidget* parent, int left) {
  auto* button = new QPushButton(parent);
  button->setFlat(true);
  button->setFocusPolicy(Qt::NoFocus);
  button->setAutoDefault(false);
  button->setDefault(false);
  button->setGeometry(left, 68, 73, 25);
  return button;
}

}  // namespace

TForm5::TForm5(const DialogHost& host)
    : QDialog(host.window, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint |
                               Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint |
                               Qt::WindowTitleHint),
      host_(host) {
  setFixedSize(232, 110);
  setWindowIcon(QIcon(QStringLiteral(":/lumar/lumar.svg")));
  Label1 = new QLabel(this);
  Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  Label1->setGeometry(68, 24, 137, 16);
  Image1 = new QLabel(this);
  Image1->setPixmap(QIcon(QStringLiteral(":/lumar/question.svg")).pixmap(32, 32));
  Image1->setGeometry(28, 16, 32, 32);
  Button1 = MakeAnswerButton(this, 24);
  Button2 = MakeAnswerButton(this, 136);
  connect(Button1, &QPushButton::clicked, this, &TForm5::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TForm5::Button2Click);
}

void TForm5::SetLang() {
  setFont(host_.interface_font);
  const bool english = host_.cfg == nullptr || host_.cfg->English;
  if (english) {
    setWindowTitle(QStringLiteral("Confirm"));
    Button1->setText(QStringLiteral("Yes"));
    Button2->setText(QStringLiteral("No"));
    return;
  }
  setWindowTitle(IsRussianSystem(*host_.cfg) ? ToQString(Cp1251("Подтвердите"))
                                             : QStringLiteral("Confirm"));
  Button1->setText(ToQString(Cp1251("Да")));
  Button2->setText(ToQString(Cp1251("Нет")));
}

void TForm5::showEvent(QShowEvent* event) {
  move(host_.frame.x() + HalfOf(host_.frame.width() - frameGeometry().width()),
       host_.frame.y() + host_.tool_bar_height +
           HalfOf(host_.text_frame_height - frameGeometry().height()));
  SetLang();
  QDialog::showEvent(event);
}

void TForm5::keyPressEvent(QKeyEvent* event) {
  event->accept();
  if (event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) return;
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Y:
      return Button1Click();
    case Qt::Key_Escape:
    case Qt::Key_N:
      return Button2Click();
    default:
      return;
  }
}

void TForm5::Button1Click() {
  Confirmed = true;
  close();
}

void TForm5::Button2Click() {
  close();
}

bool AskConfirmation(const DialogHost& host, const std::string& question) {
  TForm5 dialog(host);
  dialog.Confirmed = false;
  dialog.Label1->setText(ToQString(question));
  dialog.exec();
  return dialog.Confirmed;
}

}  // namespace lumar
