// The main window's commands: Convert, Stop, Back, About, and the file, clipboard and drop
// transfers.

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSystemTrayIcon>
#include <QToolButton>
#include <algorithm>
#include <array>
#include <exception>
#include <iterator>
#include <utility>

#include "app/background_window.h"
#include "app/file_transfer.h"
#include "app/main_window.h"
#include "app/main_window_elements.h"
#include "app/text_pane.h"
#include "engine/conversion_run.h"
#include "engine/tool_button_states.h"
#include "engine/window_text.h"
#include "text/line_breaks.h"
#include "text/parallel_lines.h"
#include "ui/about.h"
#include "ui/qt_text.h"
#include "ui/quest.h"

namespace lumar {

void TForm1::InstallDefaultAnswers() {
  choose_open_file = [this](const QString& folder) {
    return QFileDialog::getOpenFileName(this, QString(), folder);
  };
  choose_save_file = [this](const QString& folder) {
    return QFileDialog::getSaveFileName(this, QString(), folder, QString(), nullptr,
                                        QFileDialog::DontConfirmOverwrite);
  };
  ask_confirmation = [this](const std::string& question) {
    return AskConfirmation(Host(), question);
  };
  show_error = [this](const QString& message) {
    QMessageBox::critical(this, QStringLiteral("LUMAR"), message);
  };
  system_tray_available = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
}

void TForm1::Start() {
  if (Busy()) return;
  if (UnicodeText()) {
    RunUnicode();
  } else {
    undo_unicode_ = false;
    RunGuarded();
  }
  LoadPendingFile();
}

void TForm1::RunGuarded() {
  busy_ = true;
  const auto idle = qScopeGuard([this] { busy_ = false; });
  // Nothing else may start once the event loop turns for the run.
  SetBusy(*elements_);
  // An exception must not cross Qt's event loop; the run has already put the buttons back
  // to idle, and the text stays in the pane.
  try {
    if (elements_->PaneSize() >= background_bytes) {
      WorkAwayFromTheWindow(*elements_, ui_, true,
                            [this](WindowElements& window) { RunConversion(state, window); });
    } else {
      elements_->BeginWork(true);
      const auto end = qScopeGuard([this] { elements_->EndWork(); });
      RunConversion(state, *elements_);
    }
  } catch (const std::exception& e) {
    show_error(QStringLiteral("Conversion failed: %1").arg(QString::fromLocal8Bit(e.what())));
  }
}

void TForm1::ShowWorkingText() {
  if (TextBytes(state.working_text) < background_bytes) {
    ShowText(*elements_, state.working_text);
    return;
  }
  WhileBusy([this] {
    WorkAwayFromTheWindow(*elements_, ui_, false,
                          [this](WindowElements& window) { ShowText(window, state.working_text); });
  });
}

void TForm1::WhileBusy(const std::function<void()>& work) {
  busy_ = true;
  std::array<bool, 8> enabled{};
  for (std::size_t k = 0; k < enabled.size(); ++k) {
    enabled[k] = ui_.ToolButton(static_cast<int>(k) + 1)->isEnabled();
  }
  SetBusy(*elements_);
  const auto idle = qScopeGuard([this, enabled] {
    for (std::size_t k = 0; k < enabled.size(); ++k) {
      ui_.ToolButton(static_cast<int>(k) + 1)->setEnabled(enabled[k]);
    }
    busy_ = false;
  });
  work();
}

void TForm1::Stop() {
  state.stop = true;
}

void TForm1::Back() {
  if (Busy()) return;
  if (state.text_changed) {
    state.working_text = state.undo_copy;
    SetUnicodeText(undo_unicode_);
  }
  ShowWorkingText();
  state.text_changed = false;
  ui_.SpeedButton8->setEnabled(false);
}

void TForm1::About() {
  ShowAboutBox(Host());
}

void TForm1::ChooseAutoToWindows() {
  ui_.ComboBox1->setCurrentIndex(0);
  ui_.ComboBox2->setCurrentIndex(0);
}

void TForm1::LoadFile(const QString& path) {
  TextLines lines;
  if (!ReadFileLines(path, lines)) {
    show_error(QStringLiteral("Cannot open file %1.").arg(QDir::toNativeSeparators(path)));
    return;
  }
  SetUnicodeText(false);
  state.working_text = std::move(lines);
  const bool convert = state.cfg.ConvertFileOpen;
  if (convert && TextBytes(state.working_text) >= background_bytes) {
    // The run below shows what comes of the text, or the text where nothing does: shown
    // first as well, a large text would be made into a document twice, the user waiting.
    elements_->HoldUnshown(SplitPaneLines(std::exchange(state.working_text, {})));
  } else {
    ShowWorkingText();
  }
  // The report and the status told of the text that was there before.
  state.report = false;
  elements_->ClearReport();
  elements_->SetStatus(std::string());
  CloseWordListPopup();
  if (!convert) return;
  ChooseAutoToWindows();
  Start();
}

bool TForm1::ReadFileLines(const QString& path, TextLines& lines) {
  const auto read = [&path, &lines] {
    std::string bytes;
    if (!ReadFileBytes(path, bytes)) return false;
    lines = SplitIntoLines(bytes);
    return true;
  };
  if (QFileInfo(path).size() < static_cast<qint64>(background_bytes)) return read();
  bool done = false;
  WhileBusy([&] { AwayFromTheWindow([&] { done = read(); }); });
  return done;
}

void TForm1::OpenFile() {
  if (Busy()) return;
  const QString path = choose_open_file(OpenDialog1Folder);
  if (path.isEmpty()) return;
  last_open_path = QFileInfo(path).absoluteFilePath();
  OpenDialog1Folder = ContainingFolder(last_open_path);
  LoadFile(last_open_path);
}

void TForm1::WMDropFiles(const QList<QUrl>& urls) {
  // A drop during a run would replace the text the run is working on.
  if (Busy() || urls.isEmpty()) return;
  const QString path = urls.last().toLocalFile();
  if (path.isEmpty()) return;
  LoadFile(path);
}

void TForm1::OpenFromDesktop(const QString& path) {
  pending_file_ = path;
  RxTrayIcon1Click();
  // Showing the window may have scheduled its activation, which loads the file itself.
  if (!activate_pending_) LoadPendingFile();
}

void TForm1::LoadPendingFile() {
  if (pending_file_.isEmpty() || Busy()) return;
  const QString path = std::exchange(pending_file_, QString());
  LoadFile(path);
}

void TForm1::SaveFile() {
  if (Busy()) return;
  const QString path = choose_save_file(SaveDialog1Folder);
  if (path.isEmpty()) return;
  const QFileInfo target(path);
  if ((target.exists() || target.isSymLink()) && !ask_confirmation(overwrite_question)) return;
  last_save_path = target.absoluteFilePath();
  SaveDialog1Folder = ContainingFolder(last_save_path);
  // What the pane shows is what gets saved, edits typed since the last run included.
  ReadText(state, *elements_);
  if (!WriteFileAtomically(last_save_path, TextToSave())) {
    show_error(
        QStringLiteral("Cannot create file %1.").arg(QDir::toNativeSeparators(last_save_path)));
  }
}

void TForm1::Paste() {
  if (Busy()) return;
  const QString text = QGuiApplication::clipboard()->text();
  if (PasteAsUtf8IfLost(text)) return;
  SetUnicodeText(false);
  state.working_text.clear();
  state.working_text = SplitIntoLines(ClipboardBytes(text));
  ShowWorkingText();
}

void TForm1::Copy() {
  if (!ui_.Memo1->textCursor().hasSelection()) ui_.Memo1->selectAll();
  ui_.Memo1->copy();
}

void TForm1::FastStart() {
  if (Busy() || QGuiApplication::clipboard()->text().isEmpty()) return;
  Paste();
  ChooseAutoToWindows();
  Start();
}

void TForm1::ShowFirstRunReadme() {
  // The current folder first; a program started from the desktop menu finds the read-me
  // beside itself (the build tree puts a copy there), in the data folder of the prefix it
  // was installed under, wherever that was moved, or in the configured data folder.
  const QString beside = QCoreApplication::applicationDirPath();
  const QString places[] = {
      QStringLiteral("readme.txt"),
      beside + QStringLiteral("/readme.txt"),
      beside + QStringLiteral("/../share/lumar/readme.txt"),
      QStringLiteral(LUMAR_DATA_DIR "/readme.txt"),
  };
  std::string bytes;
  const bool found = std::any_of(std::begin(places), std::end(places),
                                 [&](const QString& path) { return ReadFileBytes(path, bytes); });
  if (!found) return;
  state.working_text = SplitIntoLines(bytes);
  ShowWorkingText();
  ui_.Memo1->verticalScrollBar()->setValue(0);
  ChooseAutoToWindows();
  Start();
}

}  // namespace lumar
