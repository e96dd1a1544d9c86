#pragma once
// The controls of the main window under their form names. The window keeps them to itself;
// the engine reaches the ones it drives through MainWindowElements.

#include <QKeySequence>
#include <QString>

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

class TextPane;

struct MainWindowControls {
  QGroupBox* GroupBox1 = nullptr;  // text frame
  QGroupBox* GroupBox2 = nullptr;  // command frame
  QGroupBox* GroupBox3 = nullptr;  // tool bar
  QGroupBox* GroupBox4 = nullptr;  // status frame
  TextPane* Memo1 = nullptr;
  QPlainTextEdit* Memo2 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QComboBox* ComboBox2 = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QCheckBox* CheckBox2 = nullptr;
  QCheckBox* CheckBox3 = nullptr;
  QCheckBox* CheckBox4 = nullptr;
  QPushButton* Button3 = nullptr;
  QToolButton* SpeedButton1 = nullptr;
  QToolButton* SpeedButton2 = nullptr;
  QToolButton* SpeedButton3 = nullptr;
  QToolButton* SpeedButton4 = nullptr;
  QToolButton* SpeedButton5 = nullptr;
  QToolButton* SpeedButton6 = nullptr;
  QToolButton* SpeedButton7 = nullptr;
  QToolButton* SpeedButton8 = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* Open1 = nullptr;
  QAction* Settings1 = nullptr;
  QAction* Exit1 = nullptr;
  QSystemTrayIcon* RxTrayIcon1 = nullptr;

  // SpeedButton1..SpeedButton8 by number; null outside 1..8.
  QToolButton* ToolButton(int number) const;
};

// A command's key as its button's tooltip shows it: "Open file (Ctrl+O)".
QString ShortcutText(const QKeySequence& key);
QString WithShortcut(const QString& hint, const QKeySequence& key);

}  // namespace lumar
