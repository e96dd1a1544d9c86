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
#include <QScrollBar>
#include <QToolButton>
#include <algorithm>
#include <exception>
#include <iterator>
#include <utility>

#include "app/file_transfer.h"
#include "app/main_window.h"
#include "app/main_window_elements.h"
#include "app/text_pane.h"
#include "engine/conversion_run.h"
#include "engine/window_text.h"
#include "text/line_breaks.h"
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
}

void TForm1::Start() {
  if (state.busy) return;
  if (UnicodeText()) {
    RunUnicode();
  } else {
    undo_unicode_ = false;
    RunGuarded();
  }
  LoadPendingFile();
}

void TForm1::RunGuarded() {
  // An exception must not cross Qt's event loop; the run has already put the buttons back
  // to idle, and the text stays in the pane.
  try {
    RunConversion(state, *elements_);
  } catch (const std::exception& e) {
    show_error(QStringLiteral("Conversion failed: %1").arg(QString::fromLocal8Bit(e.what())));
  }
}

void TForm1::Stop() {
  state.stop = true;
}

void TForm1::Back() {
  if (state.text_changed) {
    state.working_text = state.undo_copy;
    SetUnicodeText(undo_unicode_);
  }
  ShowText(*elements_, state.working_text);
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
  std::string bytes;
  if (!ReadFileBytes(path, bytes)) {
    show_error(QStringLiteral("Cannot open file %1.").arg(QDir::toNativeSeparators(path)));
    return;
  }
  SetUnicodeText(false);
  state.working_text = SplitIntoLines(bytes);
  ShowText(*elements_, state.working_text);
  // The report and the status told of the text that was there before.
  state.report = false;
  elements_->ClearReport();
  elements_->SetStatus(std::string());
  CloseWordListPopup();
  if (!state.cfg.ConvertFileOpen) return;
  ChooseAutoToWindows();
  Start();
}

void TForm1::OpenFile() {
  const QString path = choose_open_file(OpenDialog1Folder);
  if (path.isEmpty()) return;
  last_open_path = QFileInfo(path).absoluteFilePath();
  OpenDialog1Folder = ContainingFolder(last_open_path);
  LoadFile(last_open_path);
}

void TForm1::WMDropFiles(const QList<QUrl>& urls) {
  // A drop during a run would replace the text the run is working on.
  if (state.busy || urls.isEmpty()) return;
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
  if (pending_file_.isEmpty() || state.busy) return;
  const QString path = std::exchange(pending_file_, QString());
  LoadFile(path);
}

void TForm1::SaveFile() {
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
  const QString text = QGuiApplication::clipboard()->text();
  if (PasteAsUtf8IfLost(text)) return;
  SetUnicodeText(false);
  state.working_text.clear();
  state.working_text = SplitIntoLines(ClipboardBytes(text));
  ShowText(*elements_, state.working_text);
}

void TForm1::Copy() {
  if (!ui_.Memo1->textCursor().hasSelection()) ui_.Memo1->selectAll();
  ui_.Memo1->copy();
}

void TForm1::FastStart() {
  if (state.busy || QGuiApplication::clipboard()->text().isEmpty()) return;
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
  ShowText(*elements_, state.working_text);
  ui_.Memo1->verticalScrollBar()->setValue(0);
  ChooseAutoToWindows();
  Start();
}

}  // namespace lumar
