#pragma once
// TForm1, the main window: the tool bar, the text pane, the command frame and the status
// frame. It owns the one EngineState and keeps its controls to itself; the engine sees the
// window through MainWindowElements.

#include <QByteArray>
#include <QFont>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/main_window_controls.h"
#include "engine/engine_state.h"
#include "ui/cnvinfo.h"
#include "ui/dialog_host.h"

class QKeyEvent;

namespace lumar {

class MainWindowElements;
class MainWindowFonts;
class SettingsStore;
class TForm2;
class WindowElements;

class TForm1 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // The state that exists once for the whole run.
  EngineState state;
  bool first_run = false;
  // False while the program was started into the tray and nobody asked for the window.
  bool window_requested = true;
  bool session_ending = false;
  QString last_open_path;
  QString last_save_path;
  QString OpenDialog1Folder;
  QString SaveDialog1Folder;
  std::string overwrite_question = "Rewrite file ?";
  // The text font of Memo1 as the settings dialog's font buttons or the last load left it;
  // Qt keeps no character set, so its own stands beside it.
  QFont text_font;
  std::int32_t text_font_charset = 1;
  std::unique_ptr<SettingsStore> store;
  // From this many bytes on, a text is converted and filled into the text pane on a thread
  // of its own while the window goes on answering input; smaller texts take less time than
  // handing them over would save.
  std::size_t background_bytes = std::size_t{512} << 10;

  // What the user answers; tests put their own answers here. An empty file name cancels.
  std::function<QString(const QString& folder)> choose_open_file;
  std::function<QString(const QString& folder)> choose_save_file;
  std::function<bool(const std::string& question)> ask_confirmation;
  std::function<void(const QString& message)> show_error;
  // Whether the desktop has a tray to hide the window in.
  std::function<bool()> system_tray_available;

  // Creates the settings dialog (and the user's store unless one was given).
  void CreateSettingsDialog();
  // Fills the settings record from the store, with the fonts and the language.
  void LoadSettings();
  // The folders of the last opened and saved files into the store.
  void SaveLastPaths();
  // The texts of the interface language, then the report again while it stands.
  void SetLanguage();
  // The tray icon shows while the setting asks for it and the desktop has a tray.
  void SwitchTrayIcon();
  bool TrayIconActive() const;

  void FormResize();
  // The size the system gives the window when it first comes up: the design's, or what
  // the texts of the language and font need.
  QSize sizeHint() const override;
  void FormActivate();
  void FormKeyPress(int key);
  void AppEvents1Minimize();
  void AppEvents1Restore();
  // Loads the last local file of a drop.
  void WMDropFiles(const QList<QUrl>& urls);
  // A file given on the command line or handed over by a later start: the window comes up
  // and loads it as a drop does, after the showing's own work (the read-me or the
  // clipboard), and after a run that is under way.
  void OpenFromDesktop(const QString& path);
  // The word-list popup while the left button is held on the report pane.
  void Memo2MouseDown(Qt::MouseButton button);
  void Memo2MouseUp();
  void Memo2Exit();
  TForm3* Form3() const { return form3_.data(); }
  DialogHost Host() const;

  // The engine's view of the window.
  WindowElements& Elements();
  // The working text is UTF-8 (a paste Windows-1251 could not hold), not 8-bit bytes.
  bool UnicodeText() const;
  // The settings dialog, which lives as long as the window.
  TForm2& SettingsDialog() const { return *form2_; }

  // What the settings dialog's font buttons change at once.
  void SetInterfaceFont(const QFont& font);
  void SetTextFont(const QFont& font);
  // The text pane's whole text becomes the working text and is shown again.
  void ReshowText();
  void RepaintWindows();
  // CheckBox1..CheckBox4 of the command frame: Base64, quoted-printable, HTML, UTF-8.
  void SetOptionBoxes(bool base64, bool quoted_printable, bool html, bool utf8);

 public slots:
  void SetConfig();
  void Start();
  void Stop();
  void Back();
  void About();
  void OpenFile();
  void SaveFile();
  void Paste();
  void Copy();
  void FastStart();
  void RxTrayIcon1Click();
  void Open1Click();
  void Settings1Click();
  void Exit1Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void CreateToolBar();
  void CreateTextFrame();
  void CreateCommandFrame();
  void CreateStatusFrame();
  QSize CommandFrameSize() const;
  void LayOutStatusFrame();
  void CreateTray();
  void NameControls();
  void InstallShortcuts();
  void ConnectCommands();
  void WatchKeysAndReportPane();
  void InstallDefaultAnswers();
  void ScheduleFormActivate();
  void FormPaint();
  bool ConvertOnReturn(QObject* watched, const QKeyEvent& key);
  void ShowFirstRunReadme();
  // Replaces the working text by the file and, when the setting asks, converts it.
  void LoadFile(const QString& path);
  // The file's lines, read away from the window's thread when the file is large; false
  // when it cannot be read.
  bool ReadFileLines(const QString& path, TextLines& lines);
  void LoadPendingFile();
  void SetUnicodeText(bool on);
  // Keeps a paste as UTF-8 when the 8-bit way would lose a character; false otherwise.
  bool PasteAsUtf8IfLost(const QString& text);
  void WatchPastesIntoThePane();
  void RunUnicode();
  std::string TextToSave() const;
  void ChooseAutoToWindows();
  void RunGuarded();
  // The working text into the text pane, away from the window's thread when it is large.
  void ShowWorkingText();
  // Work that lets the event loop turn: meanwhile the commands that would change the text
  // are refused; the tool buttons are then as they were, for the work is no run.
  void WhileBusy(const std::function<void()>& work);
  void CloseWordListPopup();

  MainWindowControls ui_;
  std::unique_ptr<MainWindowElements> elements_;
  TForm2* form2_ = nullptr;
  std::unique_ptr<MainWindowFonts> fonts_;
  QPointer<TForm3> form3_;
  bool activate_pending_ = false;
  QString pending_file_;
  QByteArray geometry_in_tray_;
  bool undo_unicode_ = false;  // the undo copy is UTF-8
  // A run or a large text's fill is under way while the event loop turns: the commands
  // that would change the text wait, and nothing but the work touches the engine's state.
  bool busy_ = false;
  bool exiting_ = false;  // Exit was chosen: a close ends the program, tray or not
  // That, or a run of the engine's own: busy_ is set before work leaves the window's thread
  // and cleared after it is back, so the engine's flag is read only when no other thread
  // writes it.
  bool Busy() const { return busy_ || state.busy; }
};

}  // namespace lumar
