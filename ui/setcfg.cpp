/*
 * Builds the settings dialog and handles its detection limit and its two font pickers. The
 * constructor lays out the controls and fills them from the English text set through DialogTexts;
 * later texts come in through SetDialogText. LimitAllowed judges the limit both when the focus
 * leaves Edit1 and when OK is clicked, and both ways lead to RejectLimit. Fonts do not wait for
 * OK: the picker handlers store the chosen font and ApplyFonts passes both fonts to the windows
 * and into cfg_ at once.
 */
#include "ui/setcfg.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <limits>

#include "ui/font_attributes.h"
#include "ui/qt_text.h"

namespace lumar {

namespace {

// The width and height are the least size of GroupBox1, not a fixed one; longer texts or a larger
// font make it grow.
constexpr int kClientWidth = 366;
constexpr int kClientHeight = 314;
constexpr int kBoxSize = 15;
constexpr int kLabelGap = 18;  // from a box's left edge to its label
constexpr char kLimitHint[] = "From 60 to 100";

// Gives -1 for a character that is no hex digit, which the caller must test before adding it in.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A design font given in pixels, every attribute set so that it does not follow the
// window's font.
QFont FixedPixelFont(int pixels) {
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPixelSize(pixels);
  font.setWeight(QFont::Normal);
  font.setItalic(false);
  font.setUnderline(false);
  font.setStrikeOut(false);
  return font;
}

// A click on such a button does not take the focus from Edit1, so it does not set off the check
// made on leaving the field.
QPushButton* FlatButton(QWidget* parent, const QString& text) {
  auto* button = new QPushButton(text, parent);
  button->setFlat(true);
  button->setFocusPolicy(Qt::NoFocus);
  button->setAutoDefault(false);
  button->setDefault(false);
  button->setMinimumHeight(25);
  return button;
}

QCheckBox* BoxIn(QWidget* parent) {
  auto* box = new QCheckBox(parent);
  box->setFixedSize(kBoxSize, kBoxSize);
  return box;
}

// Labels stand beside their boxes without a buddy: clicking one ticks nothing.
void SetLabel(QLabel* label, const std::string& text) {
  label->setText(ToQString(text));
}

// The dialog's share of the text sets, for its own texts before the first load.
class DialogTexts : public InterfaceTexts {
 public:
  // Used while TForm2 is still under construction, so it may touch only what BuildControls has
  // already created.
  explicit DialogTexts(TForm2& dialog) : dialog_(dialog) {}
  void SetText(TextPlace place, const std::string& text) override {
    dialog_.SetDialogText(place, text);
  }
  // The dialog has no status line and no overwrite question; what a text set sends to them is
  // dropped here.
  std::string StatusText() const override { return std::string(); }
  void SetStatusText(const std::string&) override {}
  void SetOverwriteQuestion(const std::string&) override {}

 private:
  TForm2& dialog_;
};

}  // namespace

// Reads a decimal number with an optional sign, or hexadecimal after '$': "$3C" gives 60. Leading
// spaces are skipped, but a trailing one makes the text invalid. `value` is written only on
// success, so on false the caller still holds what it had.
bool ReadWholeNumber(std::string_view text, std::int32_t& value) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  if (text.empty()) return false;
  if (text.front() == '$') {
    text.remove_prefix(1);
    // Eight digits are exactly 32 bits, so the sum below cannot overflow. "$FFFFFFFF" comes out as
    // -1.
    if (text.empty() || text.size() > 8) return false;
    std::uint32_t n = 0;
    for (const char c : text) {
      const int d = HexValue(c);
      if (d < 0) return false;
      n = n * 16 + static_cast<std::uint32_t>(d);
    }
    // Hexadecimal reads as the 32 bits it spells, as the system's own reading does.
    value = static_cast<std::int32_t>(n);
    return true;
  }
  const bool negative = text.front() == '-';
  if (negative || text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  std::int64_t n = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
    // Tested after each digit, so n stays far from the end of 64 bits however long the text is.
    // The bound is one above the maximum to let "-2147483648" through; without the minus sign the
    // same digits are turned down after the loop.
    if (n > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) return false;
  }
  if (negative) n = -n;
  if (n > std::numeric_limits<std::int32_t>::max()) return false;
  value = static_cast<std::int32_t>(n);
  return true;
}

// The bounds are spelled out in both texts and again in kLimitHint, so a change of
// kLowestDetectionLimit or kHighestDetectionLimit has to be carried over by hand. The Russian text
// needs both a Russian interface and a Russian system.
std::string DetectionLimitMessage(const TCfg& cfg) {
  if (!cfg.English && IsRussianSystem(cfg)) {
    return "\n\r\xC4\xEE\xEF\xF3\xF1\xEA\xE0\xFE\xF2\xF1\xFF \xE7\xED\xE0\xF7\xE5\xED\xE8\xFF "
           "\xEE\xF2 60 \xE4\xEE 100";
  }
  return "\n\rAllowed values from 60 to 100";
}

TForm2::TForm2(TCfg& cfg, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      TextFont(FixedPixelFont(13)),
      InterfaceFont(FixedPixelFont(11)),
      cfg_(cfg) {
  setObjectName(QStringLiteral("TForm2"));
  setWindowTitle(QStringLiteral("Settings"));
  BuildControls();
  BuildFontDialogs();
  // RejectLimit reports through this callable, so the way the message is shown can be replaced
  // without touching the check. This one returns only after the user has dismissed the box.
  ShowLimitMessage = [this](const QString& message) {
    QMessageBox::critical(this, QStringLiteral("LUMAR"), message);
  };
  // The signal covers the whole application, so the slot filters out what does not concern Edit1.
  // It is connected after BuildControls because the slot compares against that field.
  focus_watch_ = connect(qApp, &QApplication::focusChanged, this, &TForm2::OnFocusChanged);
}

TForm2::~TForm2() {
  // The child widgets are destroyed later, by the base class. Without this, a focus change during
  // their destruction could call a slot of an object that is already partly gone.
  disconnect(focus_watch_);
}

// Laid out, not placed: every label and button takes the room its text needs in the
// language and font of the moment, and the dialog grows to hold them, from its design
// size up.
void TForm2::BuildControls() {
  auto* frame = new QVBoxLayout(this);
  frame->setContentsMargins(0, 0, 0, 0);
  // Ties the window to the size its layout asks for, so it follows the texts and the user cannot
  // resize it.
  frame->setSizeConstraint(QLayout::SetFixedSize);
  GroupBox1 = new QGroupBox(this);
  GroupBox1->setMinimumSize(kClientWidth, kClientHeight);
  frame->addWidget(GroupBox1);
  QWidget* g = GroupBox1;
  auto* column = new QVBoxLayout(g);
  column->setContentsMargins(34, 18, 34, 12);
  column->setSpacing(6);

  auto* boxes = new QGridLayout;
  // The gap counts from the left edge of the box, so its width comes off: 18 - 15 = 3 pixels.
  boxes->setHorizontalSpacing(kLabelGap - kBoxSize);
  boxes->setVerticalSpacing(3);
  boxes->setColumnStretch(1, 1);
  // In the order of the design, top to bottom; the thorough box last, beyond the design.
  QCheckBox** const box_of[] = {&CheckBox2, &CheckBox1, &CheckBox3, &CheckBox4,
                                &CheckBox6, &CheckBox7, &CheckBox5, &CheckBox8};
  // Runs in step with box_of: the same index must name a box and its own label, as index 6 names
  // CheckBox5 and Check5. The loop's count of 8 has to change with both arrays.
  QLabel** const label_of[] = {&Check2, &Check1, &Check3, &Check4,
                               &Check6, &Check7, &Check5, &Check8};
  for (int row = 0; row < 8; ++row) {
    *box_of[row] = BoxIn(g);
    *label_of[row] = new QLabel(g);
    boxes->addWidget(*box_of[row], row, 0, Qt::AlignVCenter);
    boxes->addWidget(*label_of[row], row, 1);
  }
  column->addLayout(boxes);

  auto* limit = new QHBoxLayout;
  limit->setSpacing(4);
  Label1 = new QLabel(g);
  Label1->setToolTip(QString::fromLatin1(kLimitHint));
  Edit1 = new QLineEdit(g);
  Edit1->setMaxLength(3);
  Edit1->setToolTip(QString::fromLatin1(kLimitHint));
  Edit1->setFont(FixedPixelFont(13));  // keeps its own font
  // Room for three digits in that font, beside the frame and the field's own margins.
  Edit1->setFixedWidth(
      std::max(27, QFontMetrics(Edit1->font()).horizontalAdvance(QStringLiteral("100")) + 14));
  Label2 = new QLabel(g);
  limit->addWidget(Label1);
  limit->addWidget(Edit1);
  limit->addWidget(Label2);
  limit->addStretch(1);
  column->addLayout(limit);

  GroupBox2 = new QGroupBox(g);
  auto* languages = new QHBoxLayout(GroupBox2);
  languages->setSpacing(kLabelGap - kBoxSize);
  // The two radio buttons exclude each other because they share GroupBox2 as parent, which is Qt's
  // default for siblings.
  RadioButton1 = new QRadioButton(GroupBox2);
  Radio1 = new QLabel(GroupBox2);
  RadioButton2 = new QRadioButton(GroupBox2);
  Radio2 = new QLabel(GroupBox2);
  languages->addWidget(RadioButton1);
  languages->addWidget(Radio1, 1);
  languages->addWidget(RadioButton2);
  languages->addWidget(Radio2, 1);
  column->addWidget(GroupBox2);

  auto* fonts = new QHBoxLayout;
  Button3 = FlatButton(g, QString());
  Button4 = FlatButton(g, QString());
  fonts->addWidget(Button3, 1);
  fonts->addWidget(Button4, 1);
  column->addSpacing(6);
  column->addLayout(fonts);

  auto* answers = new QHBoxLayout;
  // No text set has a row for this button, so "OK" stays in both languages.
  Button1 = FlatButton(g, QStringLiteral("OK"));
  Button2 = FlatButton(g, QString());
  // Marks Cancel for Edit1Exit, which lets the focus go to a control with this tag whatever the
  // limit says.
  Button2->setProperty("tag", kUncheckedFocusTag);
  answers->addStretch(1);
  answers->addWidget(Button1, 2);
  answers->addStretch(2);
  answers->addWidget(Button2, 2);
  answers->addStretch(1);
  column->addStretch(1);
  column->addLayout(answers);

  connect(Button1, &QPushButton::clicked, this, &TForm2::ClickOK);
  connect(Button2, &QPushButton::clicked, this, &TForm2::ClickCancel);
  connect(Button3, &QPushButton::clicked, this, &TForm2::Button3Click);
  connect(Button4, &QPushButton::clicked, this, &TForm2::Button4Click);

  // The form's own texts until the first text set replaces them.
  DialogTexts texts(*this);
  // Has to follow the creation of all the controls, since SetDialogText uses their pointers
  // unchecked. The set also sends the main window's texts, which fall through to its default case.
  SetEnglishTexts(texts);
}

// Only Qt's own font dialog has a button box among its children to which Apply can be added; a
// native one would leave nothing to find. FontDialog1ApplyButton stays null if the box is not
// found.
void TForm2::BuildFontDialogs() {
  FontDialog1 = new QFontDialog(this);
  FontDialog1->setOption(QFontDialog::DontUseNativeDialog);
  FontDialog2 = new QFontDialog(this);
  FontDialog2->setOption(QFontDialog::DontUseNativeDialog);
  FontDialog1ApplyButton = nullptr;
  if (auto* buttons = FontDialog1->findChild<QDialogButtonBox*>()) {
    // A button with the Apply role neither accepts nor rejects, so the picker stays open after a
    // click.
    FontDialog1ApplyButton = buttons->addButton(QDialogButtonBox::Apply);
    connect(FontDialog1ApplyButton, &QPushButton::clicked, this, &TForm2::FontDialog1Apply);
  }
}

// A new dialog place needs a case here: without one its text is silently dropped by the default.
// `text` is Windows-1251; q is its decoded form for the widgets set directly, while SetLabel does
// its own decoding.
void TForm2::SetDialogText(TextPlace place, const std::string& text) {
  const QString q = ToQString(text);
  switch (place) {
    case TextPlace::kDialogCaption:
      setWindowTitle(q);
      return;
    case TextPlace::kCheck1:
      return SetLabel(Check1, text);
    case TextPlace::kCheck2:
      return SetLabel(Check2, text);
    case TextPlace::kCheck3:
      return SetLabel(Check3, text);
    case TextPlace::kCheck4:
      return SetLabel(Check4, text);
    case TextPlace::kCheck5:
      return SetLabel(Check5, text);
    case TextPlace::kCheck6:
      return SetLabel(Check6, text);
    case TextPlace::kCheck7:
      return SetLabel(Check7, text);
    case TextPlace::kCheck8:
      return SetLabel(Check8, text);
    case TextPlace::kDialogLabel1:
      return SetLabel(Label1, text);
    case TextPlace::kDialogLabel2:
      return SetLabel(Label2, text);
    case TextPlace::kDialogButton2:
      Button2->setText(q);
      return;
    case TextPlace::kDialogButton3:
      Button3->setText(q);
      return;
    case TextPlace::kDialogButton4:
      Button4->setText(q);
      return;
    case TextPlace::kDialogGroupBox2:
      GroupBox2->setTitle(q);
      return;
    case TextPlace::kDialogRadio1:
      return SetLabel(Radio1, text);
    case TextPlace::kDialogRadio2:
      return SetLabel(Radio2, text);
    default:
      return;  // a place of the main window
  }
}

void TForm2::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormActivate();
}

void TForm2::FormActivate() {
  // Cleared at every showing, so a dialog that was once accepted and is later cancelled does not
  // still report OK.
  OKPressed = false;
}

void TForm2::ClickOK() {
  // OK takes no focus, so the field may never have been left: the limit is checked here
  // too, and a wrong one keeps the dialog open.
  if (!LimitAllowed()) return RejectLimit();
  // Set ahead of accept(), so that whatever reacts to the dialog's end already finds it true.
  OKPressed = true;
  accept();
}

// Text that is no number fails before the range is looked at. " 75" reads as 75 and is then held
// against the two bounds, both of which are themselves allowed.
bool TForm2::LimitAllowed() const {
  std::int32_t limit = 0;
  const bool valid = ReadWholeNumber(Edit1->text().toStdString(), limit);
  return valid && limit >= kLowestDetectionLimit && limit <= kHighestDetectionLimit;
}

// Only ends the dialog; fonts already passed on by ApplyFonts are not taken back here.
void TForm2::ClickCancel() {
  reject();
}

void TForm2::OnFocusChanged(QWidget* old, QWidget* now) {
  // Only a move to another control of this dialog leaves the field; switching to another
  // window does not.
  if (old != Edit1 || now == nullptr || now->window() != this) return;
  Edit1Exit(now);
}

// The tag is compared, not the pointer, so any control given Cancel's tag would be let through as
// well. A control without the property yields an invalid value, which does not match.
void TForm2::Edit1Exit(QWidget* receiver) {
  if (receiver->property("tag") == Button2->property("tag")) return;  // Cancel is never blocked
  if (LimitAllowed()) return;
  // Not from inside the focus change itself: the message box takes the focus in turn.
  QMetaObject::invokeMethod(this, &TForm2::RejectLimit, Qt::QueuedConnection);
}

// Called directly by ClickOK and through the event queue by Edit1Exit. The focus goes back to the
// field after the message, because the box has taken it and, when the field was left, another
// control had it before.
void TForm2::RejectLimit() {
  ShowLimitMessage(ToQString(DetectionLimitMessage(cfg_)));
  Edit1->setFocus(Qt::OtherFocusReason);
}

void TForm2::Button3Click() {
  // Opens the picker on the font now in use. If it is then cancelled, TextFont keeps its value,
  // including one that Apply stored in the meantime.
  FontDialog1->setCurrentFont(TextFont);
  if (FontDialog1->exec() != QDialog::Accepted) return;
  TextFont = FontDialog1->selectedFont();
  ApplyFonts();
}

void TForm2::FontDialog1Apply() {
  // Runs while the exec() of Button3Click is still going. selectedFont() is settled only by OK, so
  // the font now highlighted is read instead.
  TextFont = FontDialog1->currentFont();
  ApplyFonts();
}

// This picker has no Apply button, so the interface font changes only when it is accepted.
void TForm2::Button4Click() {
  FontDialog2->setCurrentFont(InterfaceFont);
  if (FontDialog2->exec() != QDialog::Accepted) return;
  InterfaceFont = FontDialog2->selectedFont();
  ApplyFonts();
}

// Works without a main window too; then only this dialog and cfg_ take the fonts. Both fonts are
// handed on and stored each time, whichever of them changed, so TextFont and InterfaceFont must
// both be current before the call.
void TForm2::ApplyFonts() {
  if (main_window_ != nullptr) main_window_->SetInterfaceFont(InterfaceFont);
  setFont(InterfaceFont);
  if (main_window_ != nullptr) {
    main_window_->SetTextFont(TextFont);
    main_window_->ReshowText();
    main_window_->RepaintWindows();
  }
  update();
  // The character set comes from its own field, since a QFont cannot carry one.
  const FontAttributes text = FontAttributesOf(TextFont, TextFontCharset);
  cfg_.FontName = text.name;
  // Keeps the low byte, so the stored value lies between 0 and 255: 204 stays 204, and -1 would
  // become 255.
  cfg_.FontCharset = text.charset & 0xFF;
  cfg_.FontSize = text.size;
  cfg_.FontStyle = text.style;
  const FontAttributes face = FontAttributesOf(InterfaceFont, InterfaceFontCharset);
  cfg_.SysFontName = face.name;
  cfg_.SysFontCharset = face.charset & 0xFF;
  cfg_.SysFontSize = face.size;
  cfg_.SysFontStyle = face.style;
}

}  // namespace lumar
