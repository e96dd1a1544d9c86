#pragma once
// TForm4, the about box: name, version, credits and the project's two addresses.

#include <QDialog>
#include <QLabel>
#include <QUrl>

#include "ui/dialog_host.h"

class QFrame;

namespace lumar {

// A link that turns red under the mouse and opens its fixed address when clicked.
class LinkLabel : public QLabel {
  Q_OBJECT
 public:
  LinkLabel(const QString& text, const QUrl& address, QWidget* parent);
  const QUrl& Address() const { return address_; }

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void SetColour(const QColor& colour);
  QUrl address_;
};

class TForm4 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm4(const DialogHost& host);

  QFrame* Bevel1;
  QLabel* Image1;
  QLabel* Label1;
  QLabel* Label2;
  LinkLabel* Label3;  // home page
  LinkLabel* Label4;  // e-mail

  void SetLang();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  DialogHost host_;
};

void ShowAboutBox(const DialogHost& host);

}  // namespace lumar
