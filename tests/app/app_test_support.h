#pragma once
// Shared by the desktop tests: Russian fixtures as Windows-1251 bytes, files in a temporary
// folder, and a main window whose dialogs answer from the test.

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "ui/qt_text.h"
#include "text/code_pages.h"

namespace lumar::test {

inline std::string W(std::string_view utf8) {
  return Cp1251(utf8);
}

inline std::string Koi8(std::string_view utf8) {
  return ConvertText(W(utf8), kWindows, kKoi8);
}

inline bool WriteBytes(const QString& path, const std::string& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  return file.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
         static_cast<qint64>(bytes.size());
}

inline std::string ReadBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return "<missing>";
  const QByteArray data = file.readAll();
  return std::string(data.constData(), static_cast<std::size_t>(data.size()));
}

// A main window that converts nothing on its own and never opens a real dialog.
struct FormUnderTest {
  std::unique_ptr<TForm1> form = std::make_unique<TForm1>();
  QStringList errors;
  std::vector<std::string> questions;
  bool answer = true;
  QString open_choice;
  QString save_choice;

  FormUnderTest() {
    TForm1& f = *form;
    f.state.cfg.ConvertOnStart = false;
    f.state.cfg.ConvertFileOpen = false;
    f.state.cfg.TrayIcon = false;
    f.state.detection_threads = 1;
    f.show_error = [this](const QString& message) { errors << message; };
    f.ask_confirmation = [this](const std::string& question) {
      questions.push_back(question);
      return answer;
    };
    f.choose_open_file = [this](const QString&) { return open_choice; };
    f.choose_save_file = [this](const QString&) { return save_choice; };
  }
  TForm1* operator->() { return form.get(); }
  TForm1& operator*() { return *form; }
};

}  // namespace lumar::test
