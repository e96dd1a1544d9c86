#include "ui/setcfg.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <limits>

#include "ui/font_attributes.h"
#include "ui/qt_text.h"

namespace lumar {

namespace {

constexpr int kClientWidth = 366;
constexpr int kClientHeight = 314;
constexpr int kBoxSize = 15;
constexpr int kLabelGap = 18;  // from a box's left edge to its label
constexpr char kLimitHint[] = "From 60 to 100";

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

QPushButton* FlatButton(QWidget* parent, const QString& text, const QRect& place) {
  auto* button = new QPushButton(text, parent);
  button->setGeometry(place);
  button->setFlat(true);
  button->setFocusPolicy(Qt::NoFocus);
  button->setAutoDefault(false);
  button->setDefault(false);
  return button;
}

QCheckBox* BoxAt(QWidget* parent, int left, int top) {
  auto* box = new QCheckBox(parent);
  box->setGeometry(left, top, kBoxSize, kBoxSize);
  return box;
}

// Labels stand beside their boxes without a buddy: clicking one ticks nothing.
QLabel* LabelAt(QWidget* parent, int left, int top) {
  auto* label = new QLabel(parent);
  label->move(left, top);
  return label;
}

void SetLabel(QLabel* label, const std::string& text) {
  label->setText(ToQString(text));
  label->adjustSize();
}

// The dialog's share of the text sets, for its own texts before the first load.
class DialogTexts : public InterfaceTexts {
 public:
  explicit DialogTexts(TForm2& dialog) : dialog_(dialog) {}
  void SetText(TextPlace place, const std::string& text) override {
    dialog_.SetDialogText(place, text);
  }
  std::string StatusText() const override { return std::string(); }
  void SetStatusText(const std::string&) override {}
  void SetOverwriteQuestion(const std::string&) override {}

 private:
  TForm2& dialog_;
};

}  // namespace

bool ReadWholeNumber(std::string_view text, std::int32_t& value) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  if (text.empty()) return false;
  if (text.front() == '$') {
    text.remove_prefix(1);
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
    if (n > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) return false;
  }
  if (negative) n = -n;
  if (n > std::numeric_limits<std::int32_t>::max()) return false;
  value = static_cast<std::int32_t>(n);
  return true;
}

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
  setFixedSize(kClientWidth, kClientHeight);
  BuildControls();
  BuildFontDialogs();
  ShowLimitMessage = [this](const QString& message) {
    QMessageBox::critical(this, QStringLiteral("LUMAR"), message);
  };
  focus_watch_ = connect(qApp, &QApplication::focusChanged, this, &TForm2::OnFocusChanged);
}

TForm2::~TForm2() {
  disconnect(focus_watch_);
}

void TForm2::BuildControls() {
  GroupBox1 = new QGroupBox(this);
  GroupBox1->setGeometry(0, 0, kClientWidth, kClientHeight);
  QWidget* g = GroupBox1;

  struct BoxPlace {
    QCheckBox*& box;
    QLabel*& label;
    int left;
    int top;
  };
  const BoxPlace places[] = {
      {CheckBox2, Check2, 36, 22},
      {CheckBox1, Check1, 36, 38},
      {CheckBox3, Check3, 36, 58},
      {CheckBox4, Check4, 36, 76},
      {CheckBox6, Check6, 36, 92},
      {CheckBox7, Check7, 36, 109},
      {CheckBox5, Check5, 36, 128},
      // Beyond the original dialog, to the right of the tray icon box, so nothing moves.
      {CheckBox8, Check8, 170, 128},
  };
  for (const BoxPlace& p : places) {
    p.box = BoxAt(g, p.left, p.top);
    p.label = LabelAt(g, p.left + kLabelGap, p.top);
  }

  Label1 = LabelAt(g, 36, 151);
  Label1->setToolTip(QString::fromLatin1(kLimitHint));
  Edit1 = new QLineEdit(g);
  Edit1->setGeometry(191, 150, 27, 21);
  Edit1->setMaxLength(3);
  Edit1->setToolTip(QString::fromLatin1(kLimitHint));
  Edit1->setFont(FixedPixelFont(13));  // keeps its own font
  Label2 = LabelAt(g, 217, 152);

  GroupBox2 = new QGroupBox(g);
  GroupBox2->setGeometry(34, 172, 292, 43);
  RadioButton1 = new QRadioButton(GroupBox2);
  RadioButton1->setGeometry(14, 19, kBoxSize, kBoxSize);
  Radio1 = LabelAt(GroupBox2, 14 + kLabelGap, 19);
  RadioButton2 = new QRadioButton(GroupBox2);
  RadioButton2->setGeometry(156, 19, kBoxSize, kBoxSize);
  Radio2 = LabelAt(GroupBox2, 156 + kLabelGap, 19);

  Button3 = FlatButton(g, QString(), QRect(35, 235, 146, 25));
  Button4 = FlatButton(g, QString(), QRect(180, 235, 146, 25));
  Button1 = FlatButton(g, QStringLiteral("OK"), QRect(72, 275, 68, 25));
  Button2 = FlatButton(g, QString(), QRect(219, 276, 68, 25));
  Button2->setProperty("tag", kUncheckedFocusTag);

  connect(Button1, &QPushButton::clicked, this, &TForm2::ClickOK);
  connect(Button2, &QPushButton::clicked, this, &TForm2::ClickCancel);
  connect(Button3, &QPushButton::clicked, this, &TForm2::Button3Click);
  connect(Button4, &QPushButton::clicked, this, &TForm2::Button4Click);

  // The form's own texts until the first text set replaces them.
  DialogTexts texts(*this);
  SetEnglishTexts(texts);
}

void TForm2::BuildFontDialogs() {
  FontDialog1 = new QFontDialog(this);
  FontDialog1->setOption(QFontDialog::DontUseNativeDialog);
  FontDialog2 = new QFontDialog(this);
  FontDialog2->setOption(QFontDialog::DontUseNativeDialog);
  FontDialog1ApplyButton = nullptr;
  if (auto* buttons = FontDialog1->findChild<QDialogButtonBox*>()) {
    FontDialog1ApplyButton = buttons->addButton(QDialogButtonBox::Apply);
    connect(FontDialog1ApplyButton, &QPushButton::clicked, this, &TForm2::FontDialog1Apply);
  }
}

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
      SetLabel(Check5, text);
      return PlaceThoroughBox();
    case TextPlace::kCheck6:
      return SetLabel(Check6, text);
    case TextPlace::kCheck7:
      return SetLabel(Check7, text);
    case TextPlace::kCheck8:
      SetLabel(Check8, text);
      return PlaceThoroughBox();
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
  OKPressed = false;
}

void TForm2::ClickOK() {
  // OK takes no focus, so the field may never have been left: the limit is checked here
  // too, and a wrong one keeps the dialog open.
  if (!LimitAllowed()) return RejectLimit();
  OKPressed = true;
  accept();
}

bool TForm2::LimitAllowed() const {
  std::int32_t limit = 0;
  const bool valid = ReadWholeNumber(Edit1->text().toStdString(), limit);
  return valid && limit >= kLowestDetectionLimit && limit <= kHighestDetectionLimit;
}

void TForm2::ClickCancel() {
  reject();
}

void TForm2::OnFocusChanged(QWidget* old, QWidget* now) {
  // Only a move to another control of this dialog leaves the field; switching to another
  // window does not.
  if (old != Edit1 || now == nullptr || now->window() != this) return;
  Edit1Exit(now);
}

void TForm2::Edit1Exit(QWidget* receiver) {
  if (receiver->property("tag") == Button2->property("tag")) return;  // Cancel is never blocked
  if (LimitAllowed()) return;
  // Not from inside the focus change itself: the message box takes the focus in turn.
  QMetaObject::invokeMethod(this, &TForm2::RejectLimit, Qt::QueuedConnection);
}

void TForm2::RejectLimit() {
  ShowLimitMessage(ToQString(DetectionLimitMessage(cfg_)));
  Edit1->setFocus(Qt::OtherFocusReason);
}

void TForm2::Button3Click() {
  FontDialog1->setCurrentFont(TextFont);
  if (FontDialog1->exec() != QDialog::Accepted) return;
  TextFont = FontDialog1->selectedFont();
  ApplyFonts();
}

void TForm2::FontDialog1Apply() {
  TextFont = FontDialog1->currentFont();
  ApplyFonts();
}

void TForm2::Button4Click() {
  FontDialog2->setCurrentFont(InterfaceFont);
  if (FontDialog2->exec() != QDialog::Accepted) return;
  InterfaceFont = FontDialog2->selectedFont();
  ApplyFonts();
}

// The thorough box shares the tray icon box's row. Its label grows with the language and
// the interface font, so the pair moves left as far as the tray label allows, to stay whole.
void TForm2::PlaceThoroughBox() {
  constexpr int kPreferredLeft = 170;
  constexpr int kMargin = 8;
  Check5->adjustSize();
  Check8->adjustSize();
  const int fits = kClientWidth - kMargin - kLabelGap - Check8->width();
  const int after_tray = Check5->geometry().right() + kMargin;
  const int left = std::max(after_tray, std::min(kPreferredLeft, fits));
  const int top = CheckBox8->y();
  CheckBox8->move(left, top);
  Check8->move(left + kLabelGap, Check8->y());
}

void TForm2::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::FontChange) PlaceThoroughBox();
}

void TForm2::ApplyFonts() {
  if (main_window_ != nullptr) main_window_->SetInterfaceFont(InterfaceFont);
  setFont(InterfaceFont);
  if (main_window_ != nullptr) {
    main_window_->SetTextFont(TextFont);
    main_window_->ReshowText();
    main_window_->RepaintWindows();
  }
  update();
  const FontAttributes text = FontAttributesOf(TextFont, TextFontCharset);
  cfg_.FontName = text.name;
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
