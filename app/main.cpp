// The LUMAR desktop program.

#include <QApplication>

#include "app/main_window.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("LUMAR"));
  lumar::TForm1 form1;
  form1.show();
  return QApplication::exec();
}
