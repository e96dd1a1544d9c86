// The main window's own events: showing, minimizing into the tray and back, painting,
// closing, keys, drops and the report pane's mouse.

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolButton>
#include <QWindowStateChangeEvent>

#include "app/main_window.h"
#include "app/main_window_elements.h"
#include "app/text_pane.h"
#include "engine/tool_button_states.h"
#include "ui/cnvinfo.h"

namespace lumar {

bool TForm1::TrayIconActive() const {
  // Without a tray the hidden window could not be reached again.
  return state.cfg.TrayIcon && system_tray_available();
}

void TForm1::SwitchTrayIcon() {
  ui_.RxTrayIcon1->setVisible(TrayIconActive());
}

void TForm1::WatchKeysAndReportPane() {
  // The window sees every key typed in its controls before they do.
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
  ui_.Memo2->viewport()->installEventFilter(this);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
      if (ConvertOnReturn(watched, *static_cast<QKeyEvent*>(event))) return true;
      FormKeyPress(static_cast<QKeyEvent*>(event)->key());
      break;
    case QEvent::ShortcutOverride:
      // The program's Undo, not the pane's own undo of typing, while there is a run to undo.
      if (watched == ui_.Memo1 && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Undo) &&
          ui_.SpeedButton8->isEnabled()) {
        return true;
      }
      break;
    case QEvent::MouseButtonPress:
      if (watched == ui_.Memo2->viewport()) {
        Memo2MouseDown(static_cast<QMouseEvent*>(event)->button());
      }
      break;
    case QEvent::MouseButtonRelease:
      if (watched == ui_.Memo2->viewport()) Memo2MouseUp();
      break;
    case QEvent::FocusOut:
      // The popup coming up is not the pane losing the focus to the user.
      if (watched == ui_.Memo2 && !(form3_ && QApplication::activeWindow() == form3_)) Memo2Exit();
      break;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

// Convert is the window's default button: Return in the command and status frames runs it.
// In the text pane Return starts a new line.
bool TForm1::ConvertOnReturn(QObject* watched, const QKeyEvent& key) {
  if (key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter) return false;
  if ((key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
  if (watched == ui_.Memo1 || watched == ui_.Memo1->viewport()) return false;
  if (!ui_.Button3->isEnabled() || Busy()) return false;
  ui_.Button3->click();
  return true;
}

void TForm1::FormKeyPress(int key) {
  if (key == Qt::Key_Escape) showMinimized();
}

void TForm1::ScheduleFormActivate() {
  // A return from the tray both shows and restores the window: one activation serves.
  if (activate_pending_) return;
  activate_pending_ = true;
  QTimer::singleShot(0, this, [this] {
    activate_pending_ = false;
    FormActivate();
  });
}

void TForm1::FormActivate() {
  if (!window_requested) return;
  ChooseAutoToWindows();
  ui_.CheckBox1->setChecked(state.cfg.ConvertBase64);
  ui_.CheckBox2->setChecked(state.cfg.ConvertQP);
  ui_.CheckBox3->setChecked(state.cfg.ConvertHTML);
  ui_.CheckBox4->setChecked(state.cfg.ConvertUTF8);
  // A restore during a run must not wake the buttons the run keeps asleep.
  if (Busy()) return;
  SetIdle(state, *elements_);
  // A file the desktop asked for wins over the read-me and the clipboard.
  if (!pending_file_.isEmpty()) {
    first_run = false;
    LoadPendingFile();
  } else if (first_run) {
    first_run = false;
    ShowFirstRunReadme();
  } else if (state.cfg.ConvertOnStart) {
    FastStart();
  }
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) ScheduleFormActivate();
}

void TForm1::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // A new interface font changes the room the texts need.
  if (event->type() == QEvent::FontChange && elements_) FormResize();
  if (event->type() != QEvent::WindowStateChange) return;
  const bool was_minimized =
      (static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized) != 0;
  if (isMinimized() && !was_minimized) AppEvents1Minimize();
  if (!isMinimized() && was_minimized) AppEvents1Restore();
}

void TForm1::AppEvents1Minimize() {
  if (state.cfg.ConvertOnStart) state.stop = true;
  if (!TrayIconActive()) return;
  // A window hidden while minimized comes back a few pixels smaller under some window
  // managers each time; the place and size it had are kept and given back.
  geometry_in_tray_ = saveGeometry();
  // Unless the window came back up in the meantime (a show request right behind the
  // minimize).
  QTimer::singleShot(0, this, [this] {
    if (isMinimized()) hide();
  });
}

void TForm1::AppEvents1Restore() {
  ScheduleFormActivate();
}

void TForm1::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  FormPaint();
}

void TForm1::FormPaint() {
  if (window_requested) return;
  QTimer::singleShot(0, this, [this] {
    if (!window_requested && !isMinimized()) showMinimized();
  });
}

void TForm1::RxTrayIcon1Click() {
  window_requested = true;
  if (!isVisible() && !geometry_in_tray_.isEmpty()) restoreGeometry(geometry_in_tray_);
  geometry_in_tray_.clear();
  show();
  showNormal();
  raise();
  activateWindow();
}

void TForm1::Open1Click() {
  RxTrayIcon1Click();
}

void TForm1::Settings1Click() {
  window_requested = true;
  // The settings are what a run under way reads.
  if (Busy()) return;
  SetConfig();
  if (TrayIconActive() && (isMinimized() || !isVisible())) hide();
}

void TForm1::Exit1Click() {
  SaveLastPaths();
  // Quitting asks every window to close first, and a close with the tray icon on would
  // only hide this one in the tray and keep the program running.
  exiting_ = true;
  QCoreApplication::quit();
}

void TForm1::closeEvent(QCloseEvent* event) {
  state.stop = true;
  if (session_ending || exiting_ || !TrayIconActive()) {
    SaveLastPaths();
    event->accept();
    return;
  }
  event->ignore();
  showMinimized();
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  if (HoldsLocalFiles(event->mimeData())) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
  WMDropFiles(event->mimeData()->urls());
  event->acceptProposedAction();
}

void TForm1::Memo2MouseDown(Qt::MouseButton button) {
  // The word lists read detection's state, which a run is changing.
  if (button != Qt::LeftButton || Busy() || !state.report) return;
  CloseWordListPopup();
  form3_ = ShowWordListPopup(state, Host());
  ui_.Memo2->setFocus();
}

void TForm1::Memo2MouseUp() {
  CloseWordListPopup();
}

void TForm1::Memo2Exit() {
  CloseWordListPopup();
}

void TForm1::CloseWordListPopup() {
  // Closing can come from inside Qt's own handling of the popup's window (its activation),
  // so it goes away at once but is freed only when that handling is over.
  if (!form3_) return;
  form3_->hide();
  form3_->deleteLater();
  form3_ = nullptr;
}

}  // namespace lumar
