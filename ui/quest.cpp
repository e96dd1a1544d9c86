/*
 * Asks a yes-or-no question in a modal dialog and returns the answer as a bool. AskConfirmation
 * builds the dialog on the stack, sets the question and blocks in exec(), while showEvent places
 * the window and fills in the captions. Clicks and keys meet in the two button handlers. Only
 * Button1Click sets Confirmed, so closing the window in another way counts as No.
 */
#include "ui/quest.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/qt_text.h"

namespace lumar {
namespace {

// Without focus or a default role the buttons leave Return and the letters to
// TForm5::keyPressEvent.
QPushButton* MakeAnswerButton(QWidget* parent) {
  auto* button = new QPushButton(parent);
  button->setFlat(true);
  button->setFocusPolicy(Qt::NoFocus);
  button->setAutoDefault(false);
  button->setDefault(false);
  button->setMinimumSize(73, 25);
  return button;
}

}  // namespace

// host_ is a copy of the host's values, but its cfg pointer still leads to the caller's settings,
// which must outlive the dialog.
TForm5::TForm5(const DialogHost& host)
    : QDialog(host.window, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint |
                               Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint |
                               Qt::WindowTitleHint),
      host_(host) {
  setWindowIcon(QIcon(QStringLiteral(":/lumar/lumar.svg")));
  // Laid out from the design size up: the question shows whole in either language and any
  // interface font.
  auto* column = new QVBoxLayout(this);
  column->setSizeConstraint(QLayout::SetFixedSize);
  column->setContentsMargins(24, 16, 23, 17);
  column->setSpacing(12);
  auto* question = new QHBoxLayout;
  question->setSpacing(8);
  Image1 = new QLabel(this);
  Image1->setPixmap(QIcon(QStringLiteral(":/lumar/question.svg")).pixmap(32, 32));
  Image1->setFixedSize(32, 32);
  Label1 = new QLabel(this);
  Label1->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  Label1->setMinimumWidth(137);
  question->addSpacing(4);
  question->addWidget(Image1, 0, Qt::AlignTop);
  question->addWidget(Label1, 1);
  column->addLayout(question);
  auto* answers = new QHBoxLayout;
  answers->setSpacing(39);
  Button1 = MakeAnswerButton(this);
  Button2 = MakeAnswerButton(this);
  answers->addWidget(Button1);
  answers->addWidget(Button2);
  column->addLayout(answers);
  setMinimumSize(232, 110);
  connect(Button1, &QPushButton::clicked, this, &TForm5::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TForm5::Button2Click);
}

// Without settings the dialog speaks English, so cfg is dereferenced below only when it is there.
// The answers follow the interface language; the title also needs a Russian system.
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
  // Placed by the host's frame across, and by the text area below the tool bar downwards.
  move(host_.frame.x() + HalfOf(host_.frame.width() - frameGeometry().width()),
       host_.frame.y() + host_.tool_bar_height +
           HalfOf(host_.text_frame_height - frameGeometry().height()));
  SetLang();
  QDialog::showEvent(event);
}

void TForm5::keyPressEvent(QKeyEvent* event) {
  // Accepted even when it answers nothing, so that no key travels on to the parent window.
  event->accept();
  // Shift and the keypad may be held, other modifiers not: Shift+Y answers Yes, Ctrl+Y nothing.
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
  // Set before close(), which ends exec() with a rejected result; the answer therefore travels in
  // this field and not in the result code.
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
