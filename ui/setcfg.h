#pragma once
// The settings dialog TForm2. It lives from start to end and is only shown and hidden; its
// font buttons act at once on the main window through MainWindowFonts, everything else
// takes effect only at OK, through the Settings command that shows it.

#include <QDialog>
#include <QFont>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/settings_record.h"
#include "ui/language_texts.h"

class QCheckBox;
class QFontDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace lumar {

// The tag that lets the focus leave the limit field unchecked (the Cancel button's).
inline constexpr int kUncheckedFocusTag = 9999;
inline constexpr std::int32_t kDefaultDetectionLimit = 80;
inline constexpr std::int32_t kLowestDetectionLimit = 60;
inline constexpr std::int32_t kHighestDetectionLimit = 100;

// A whole number as the limit field reads it: leading blanks, then an optional sign and
// decimal digits, or "$" and hexadecimal digits, to the end of the text.
bool ReadWholeNumber(std::string_view text, std::int32_t& value);

// The message of a limit outside 60..100, Russian only in a Russian interface on a Russian
// system.
std::string DetectionLimitMessage(const TCfg& cfg);

// What the font buttons change in the main window.
class MainWindowFonts {
 public:
  virtual ~MainWindowFonts() = default;
  virtual void SetInterfaceFont(const QFont& font) = 0;  // the main window and its controls
  virtual void SetTextFont(const QFont& font) = 0;       // Memo1
  // Memo1's whole text becomes the working text and is shown again in the new font.
  virtual void ReshowText() = 0;
  virtual void RepaintWindows() = 0;  // the main window and Memo1
};

class TForm2 : public QDialog {
  Q_OBJECT

 public:
  explicit TForm2(TCfg& cfg, QWidget* parent = nullptr);
  // Hiding a dialog moves the focus; the focus watcher must be gone by then, or it would
  // run on a dialog that is half destroyed.
  ~TForm2() override;

  void SetMainWindowFonts(MainWindowFonts* fonts) { main_window_ = fonts; }
  // Writes one text of the text sets; places of the main window are ignored.
  void SetDialogText(TextPlace place, const std::string& text);

  void ApplyFonts();

  QGroupBox* GroupBox1;
  QCheckBox* CheckBox1;  // ConvertFileOpen
  QCheckBox* CheckBox2;  // ConvertOnStart
  QCheckBox* CheckBox3;  // ConvertBase64
  QCheckBox* CheckBox4;  // ConvertQP
  QCheckBox* CheckBox5;  // TrayIcon
  QCheckBox* CheckBox6;  // ConvertHTML
  QCheckBox* CheckBox7;  // ConvertUTF8
  QCheckBox* CheckBox8;  // ThoroughDetection
  QLabel* Check1;
  QLabel* Check2;
  QLabel* Check3;
  QLabel* Check4;
  QLabel* Check5;
  QLabel* Check6;
  QLabel* Check7;
  QLabel* Check8;
  QLabel* Label1;
  QLineEdit* Edit1;
  QLabel* Label2;
  QGroupBox* GroupBox2;
  QRadioButton* RadioButton1;
  QRadioButton* RadioButton2;
  QLabel* Radio1;
  QLabel* Radio2;
  QPushButton* Button1;  // OK
  QPushButton* Button2;  // Cancel
  QPushButton* Button3;  // text font
  QPushButton* Button4;  // interface font
  QFontDialog* FontDialog1;
  QFontDialog* FontDialog2;
  QPushButton* FontDialog1ApplyButton;

  // The fonts the two font dialogs hold between loads; Qt keeps no character set, so each
  // one's stands beside it.
  QFont TextFont;
  std::int32_t TextFontCharset = 1;
  QFont InterfaceFont;
  std::int32_t InterfaceFontCharset = 1;

  bool OKPressed = false;

  // Shows the limit message; a test may put a recorder in its place.
  std::function<void(const QString& message)> ShowLimitMessage;

 public slots:
  void ClickOK();
  void ClickCancel();
  void Button3Click();
  void Button4Click();
  void FontDialog1Apply();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QMetaObject::Connection focus_watch_;
  void FormActivate();
  void OnFocusChanged(QWidget* old, QWidget* now);
  // The focus left the limit field for `receiver`.
  void Edit1Exit(QWidget* receiver);
  void RejectLimit();
  bool LimitAllowed() const;
  void BuildControls();
  void BuildFontDialogs();

  TCfg& cfg_;
  MainWindowFonts* main_window_ = nullptr;
};

}  // namespace lumar
