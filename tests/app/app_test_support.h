/*
 * Builds the surroundings a window test needs and lets it look inside. FormUnderTest makes a
 * TForm1, switches off its automatic conversions and tray icon, and replaces its dialog hooks with
 * lambdas that record messages or answer from the struct's fields. Controls gathers the form's
 * named children, so a test can press, fill and read them. The remaining helpers turn UTF-8
 * literals into code page bytes and move raw bytes to and from files.
 */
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

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QToolButton>

#include "app/main_window.h"
#include "app/main_window_controls.h"
#include "app/settings_io.h"
#include "app/text_pane.h"
#include "text/code_pages.h"
#include "ui/qt_text.h"
#include "ui/setcfg.h"

namespace lumar::test {

inline std::string W(std::string_view utf8) {
  return Cp1251(utf8);
}

// The conversion starts from Windows-1251 bytes, so the UTF-8 literal passes through W first.
inline std::string Koi8(std::string_view utf8) {
  return ConvertText(W(utf8), kWindows, kKoi8);
}

// Opened without the text flag, so "\r\n" reaches the file unchanged; an existing file is
// overwritten. False also for a short write.
inline bool WriteBytes(const QString& path, const std::string& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  return file.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
         static_cast<qint64>(bytes.size());
}

// The marker keeps a file that cannot be opened apart from an empty one when a test compares the
// result.
inline std::string ReadBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return "<missing>";
  const QByteArray data = file.readAll();
  return std::string(data.constData(), static_cast<std::size_t>(data.size()));
}

// The main window's controls, found by their form names as a user's tools would find them;
// a control that is missing or of another kind fails the test at once.
template <typename T>
T* Control(const QObject& form, const char* name) {
  T* control = form.findChild<T*>(QString::fromLatin1(name));
  // qFatal ends the whole test program, not just the current test function, so callers may use the
  // pointer unchecked.
  if (control == nullptr) qFatal("no control %s", name);
  return control;
}

// Searches the form anew at each call. The form owns the controls, so the pointers hold only as
// long as it lives.
inline MainWindowControls Controls(const QObject& form) {
  MainWindowControls c;
  c.GroupBox1 = Control<QGroupBox>(form, "GroupBox1");
  c.GroupBox2 = Control<QGroupBox>(form, "GroupBox2");
  c.GroupBox3 = Control<QGroupBox>(form, "GroupBox3");
  c.GroupBox4 = Control<QGroupBox>(form, "GroupBox4");
  c.Memo1 = Control<TextPane>(form, "Memo1");
  c.Memo2 = Control<QPlainTextEdit>(form, "Memo2");
  c.Label1 = Control<QLabel>(form, "Label1");
  c.Label2 = Control<QLabel>(form, "Label2");
  c.Label3 = Control<QLabel>(form, "Label3");
  c.ComboBox1 = Control<QComboBox>(form, "ComboBox1");
  c.ComboBox2 = Control<QComboBox>(form, "ComboBox2");
  c.CheckBox1 = Control<QCheckBox>(form, "CheckBox1");
  c.CheckBox2 = Control<QCheckBox>(form, "CheckBox2");
  c.CheckBox3 = Control<QCheckBox>(form, "CheckBox3");
  c.CheckBox4 = Control<QCheckBox>(form, "CheckBox4");
  c.Button3 = Control<QPushButton>(form, "Button3");
  c.SpeedButton1 = Control<QToolButton>(form, "SpeedButton1");
  c.SpeedButton2 = Control<QToolButton>(form, "SpeedButton2");
  c.SpeedButton3 = Control<QToolButton>(form, "SpeedButton3");
  c.SpeedButton4 = Control<QToolButton>(form, "SpeedButton4");
  c.SpeedButton5 = Control<QToolButton>(form, "SpeedButton5");
  c.SpeedButton6 = Control<QToolButton>(form, "SpeedButton6");
  c.SpeedButton7 = Control<QToolButton>(form, "SpeedButton7");
  c.SpeedButton8 = Control<QToolButton>(form, "SpeedButton8");
  c.ProgressBar1 = Control<QProgressBar>(form, "ProgressBar1");
  c.PopupMenu1 = Control<QMenu>(form, "PopupMenu1");
  c.Open1 = Control<QAction>(form, "Open1");
  c.Settings1 = Control<QAction>(form, "Settings1");
  c.Exit1 = Control<QAction>(form, "Exit1");
  c.RxTrayIcon1 = Control<QSystemTrayIcon>(form, "RxTrayIcon1");
  return c;
}

// A main window that converts nothing on its own and never opens a real dialog.
struct FormUnderTest {
  std::unique_ptr<TForm1> form = std::make_unique<TForm1>();
  QStringList errors;
  std::vector<std::string> questions;
  // Read when the form asks, not when the hook is set, so a test may change it at any time before;
  // the same holds for the two file choices.
  bool answer = true;
  QString open_choice;
  QString save_choice;

  FormUnderTest() {
    TForm1& f = *form;
    // Set after the form is built and before the test's own lines, so a test about one of these
    // options turns it on again itself.
    f.state.cfg.ConvertOnStart = false;
    f.state.cfg.ConvertFileOpen = false;
    f.state.cfg.TrayIcon = false;
    f.state.detection_threads = 1;
    // The lambdas hold `this`: the struct must stay where it was made, since a moved one would go
    // on recording into the old object.
    f.show_error = [this](const QString& message) { errors << message; };
    f.ask_confirmation = [this](const std::string& question) {
      questions.push_back(question);
      return answer;
    };
    f.choose_open_file = [this](const QString&) { return open_choice; };
    f.choose_save_file = [this](const QString&) { return save_choice; };
  }
  // `f->` reaches the form, while `f.` reaches the recorded errors, questions and answers.
  TForm1* operator->() { return form.get(); }
  TForm1& operator*() { return *form; }
};

}  // namespace lumar::test
