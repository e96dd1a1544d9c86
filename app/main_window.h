#pragma once
// TForm1, the main window: the tool bar, the text pane, the command frame and the status
// frame. It owns the one EngineState and drives the engine through WindowElements.

#include <QElapsedTimer>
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

#include "engine/engine_state.h"
#include "engine/window_elements.h"
#include "ui/cnvinfo.h"
#include "ui/dialog_host.h"
#include "app/settings_io.h"
#include "ui/setcfg.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSystemTrayIcon;
class QToolButton;

namespace lumar {

class SettingsStore;
class TextPane;

class TForm1 : public QWidget, public WindowElements, public MainWindowFonts {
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
  // The settings dialog, which lives as long as the window, and the settings store.
  TForm2* Form2 = nullptr;
  std::unique_ptr<SettingsStore> store;

  // The controls, under their form names.
  QGroupBox* GroupBox1;
  QGroupBox* GroupBox2;
  QGroupBox* GroupBox3;
  QGroupBox* GroupBox4;
  TextPane* Memo1;
  QPlainTextEdit* Memo2;
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  QComboBox* ComboBox1;
  QComboBox* ComboBox2;
  QCheckBox* CheckBox1;
  QCheckBox* CheckBox2;
  QCheckBox* CheckBox3;
  QCheckBox* CheckBox4;
  QPushButton* Button3;
  QToolButton* SpeedButton1;
  QToolButton* SpeedButton2;
  QToolButton* SpeedButton3;
  QToolButton* SpeedButton4;
  QToolButton* SpeedButton5;
  QToolButton* SpeedButton6;
  QToolButton* SpeedButton7;
  QToolButton* SpeedButton8;
  QProgressBar* ProgressBar1;
  QMenu* PopupMenu1;
  QAction* Open1;
  QAction* Settings1;
  QAction* Exit1;
  QSystemTrayIcon* RxTrayIcon1;

  // What the user answers; tests put their own answers here. An empty file name cancels.
  std::function<QString(const QString& folder)> choose_open_file;
  std::function<QString(const QString& folder)> choose_save_file;
  std::function<bool(const std::string& question)> ask_confirmation;
  std::function<void(const QString& message)> show_error;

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
  void FormActivate();
  void FormKeyPress(int key);
  void AppEvents1Minimize();
  void AppEvents1Restore();
  // Loads the last local file of a drop.
  void WMDropFiles(const QList<QUrl>& urls);
  // The word-list popup while the left button is held on the report pane.
  void Memo2MouseDown(Qt::MouseButton button);
  void Memo2MouseUp();
  void Memo2Exit();
  TForm3* Form3() const { return form3_.data(); }
  DialogHost Host() const;

  // WindowElements.
  int TextPaneScrollPosition() const override;
  void SetTextPaneScrollPosition(int position) override;
  void ClearTextPane() override;
  void SetTextPaneRedraw(bool enabled) override;
  void FormatTextPane() override;
  void SetTextPaneLines(const TextLines& lines) override;
  TextLines TextPaneLines() const override;
  void RepaintTextPane() override;
  void ClearReport() override;
  void AddReportLine(const std::string& line) override;
  TextLines ReportLines() const override;
  void RepaintReport() override;
  void ScrollReportToTop() override;
  void SetReportVerticalScrollBar(bool shown) override;
  int ReportFontHeight() const override;
  int ReportHeight() const override;
  void SetStatus(const std::string& text) override;
  std::string Status() const override;
  void RepaintStatus() override;
  void SetProgressMaximum(int maximum) override;
  void SetProgressPosition(int position) override;
  std::string SourceBoxText() const override;
  std::string TargetBoxText() const override;
  bool OptionChecked(int box) const override;
  void SetToolButtonEnabled(int button, bool enabled) override;
  void ProcessPendingEvents() override;

  // MainWindowFonts.
  void SetInterfaceFont(const QFont& font) override;
  void SetTextFont(const QFont& font) override;
  void ReshowText() override;
  void RepaintWindows() override;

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
  void CreateTray();
  void ConnectCommands();
  void WatchKeysAndReportPane();
  void InstallDefaultAnswers();
  void ScheduleFormActivate();
  void FormPaint();
  void ShowFirstRunReadme();
  // Replaces the working text by the file and, when the setting asks, converts it.
  void LoadFile(const QString& path);
  void ChooseAutoToWindows();
  void RunGuarded();
  void CloseWordListPopup();
  QToolButton* ToolButton(int number) const;

  QPointer<TForm3> form3_;
  QElapsedTimer since_events_;
  bool activate_pending_ = false;
};

}  // namespace lumar
