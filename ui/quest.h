#pragma once
// TForm5, the confirmation dialog: a yes-or-no question. Return or Y answers Yes, Escape or
// N answers No, as a click on the buttons does.

#include <QDialog>
#include <string>

#include "ui/dialog_host.h"

class QLabel;
class QPushButton;

namespace lumar {

class TForm5 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm5(const DialogHost& host);

  bool Confirmed = false;
  QLabel* Label1;
  QLabel* Image1;
  QPushButton* Button1;
  QPushButton* Button2;

  void SetLang();

 protected:
  void showEvent(QShowEvent* event) override;
  // Return and Y are Yes, Escape and N are No; other keys answer nothing.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Button1Click();
  void Button2Click();
  DialogHost host_;
};

// True only when the user pressed Yes. The question is a Windows-1251 text.
bool AskConfirmation(const DialogHost& host, const std::string& question);

}  // namespace lumar
