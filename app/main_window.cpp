#include "app/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSystemTrayIcon>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/fonts.h"
#include "ui/qt_text.h"
#include "app/text_pane.h"
#include "engine/detection.h"
#include "ui/cnvinfo.h"

// Qt's resource initialiser lives in the global namespace.
static void InitDesktopResources() {
  Q_INIT_RESOURCE(lumar);
}

namespace lumar {
namespace {

constexpr int kCommandFrameWidth = 169;
constexpr int kCommandFrameHeight = 145;
constexpr int kToolBarHeight = 43;

QToolButton* MakeToolButton(QWidget* parent, const QString& icon, const QRect& place,
                            const QString& hint) {
  auto* button = new QToolButton(parent);
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::NoFocus);
  button->setIcon(QIcon(icon));
  button->setIconSize(QSize(22, 22));
  button->setToolTip(hint);
  button->setGeometry(place);
  return button;
}

QGroupBox* MakeFrame(QWidget* parent, const QRect& place) {
  auto* frame = new QGroupBox(parent);
  frame->setGeometry(place);
  return frame;
}

// The design places, grown where this platform's controls need more room.
void PlaceControl(QWidget* control, int left, int top, int width = 0, int height = 0) {
  const QSize hint = control->sizeHint();
  control->setGeometry(left, top, std::max(width, hint.width()), std::max(height, hint.height()));
}

void SetTextColour(QWidget* pane, QPalette::ColorRole from, QPalette::ColorRole to) {
  QPalette palette = pane->palette();
  palette.setColor(to, palette.color(from));
  pane->setPalette(palette);
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
  InitDesktopResources();
  setWindowTitle(QStringLiteral("LUMAR"));
  setWindowIcon(QIcon(QStringLiteral(":/lumar/lumar.svg")));
  state.cfg = DefaultSettings(QLocale::system().language() == QLocale::Russian
                                  ? kRussianLanguage
                                  : static_cast<std::uint8_t>(0x09));
  setFont(InterfaceFont(state.cfg));
  text_font = TextFont(state.cfg);
  CreateStatusFrame();
  CreateCommandFrame();
  CreateTextFrame();
  CreateToolBar();
  // Bottom to top: status, commands, text, tool bar.
  GroupBox4->raise();
  GroupBox2->raise();
  GroupBox1->raise();
  GroupBox3->raise();
  CreateTray();
  ConnectCommands();
  WatchKeysAndReportPane();
  InstallDefaultAnswers();
  // FormCreate: the window takes dropped files.
  setAcceptDrops(true);
  CreateSettingsDialog();
  SetLanguage();
  SwitchTrayIcon();
}

TForm1::~TForm1() = default;

void TForm1::CreateToolBar() {
  GroupBox3 = MakeFrame(this, QRect(0, -11, 508, 41));
  const QString r = QStringLiteral(":/lumar/");
  SpeedButton1 = MakeToolButton(GroupBox3, r + "open.svg", {1, 8, 32, 32}, "Open File");
  SpeedButton2 = MakeToolButton(GroupBox3, r + "save.svg", {34, 8, 32, 32}, "Save File");
  SpeedButton4 = MakeToolButton(GroupBox3, r + "paste.svg", {82, 8, 33, 32}, "Paste");
  SpeedButton3 = MakeToolButton(GroupBox3, r + "copy.svg", {115, 8, 32, 32}, "Copy");
  SpeedButton8 = MakeToolButton(GroupBox3, r + "undo.svg", {163, 8, 32, 32}, "Undo");
  SpeedButton5 = MakeToolButton(GroupBox3, r + "stop.svg", {195, 8, 32, 32}, "Stop");
  SpeedButton6 = MakeToolButton(GroupBox3, r + "settings.svg", {243, 8, 33, 32}, "Settings");
  SpeedButton7 = MakeToolButton(GroupBox3, r + "about.svg", {276, 8, 32, 32}, "About");
}

void TForm1::CreateTextFrame() {
  GroupBox1 = MakeFrame(this, QRect(0, 16, 508, 237));
  Memo1 = new TextPane(GroupBox1);
  auto* fill = new QVBoxLayout(GroupBox1);
  fill->setContentsMargins(2, 2, 2, 2);
  fill->addWidget(Memo1);
}

void TForm1::CreateCommandFrame() {
  GroupBox2 = MakeFrame(this, QRect(0, 244, kCommandFrameWidth, kCommandFrameHeight));
  Button3 = new QPushButton(QStringLiteral("Convert"), GroupBox2);
  Button3->setFocusPolicy(Qt::NoFocus);
  Button3->setGeometry(7, 14, 154, 24);
  Label1 = new QLabel(QStringLiteral("From"), GroupBox2);
  Label1->setAlignment(Qt::AlignCenter);
  PlaceControl(Label1, 7, 47);
  ComboBox1 = new QComboBox(GroupBox2);
  for (const char* name : {"Auto", "Windows", "Dos", "KOI-8", "ISO 8859-5"}) {
    ComboBox1->addItem(QString::fromLatin1(name));
  }
  ComboBox1->setCurrentIndex(-1);
  ComboBox1->setGeometry(53, 43, 108, 24);
  Label2 = new QLabel(QStringLiteral("To"), GroupBox2);
  PlaceControl(Label2, 7, 73);
  ComboBox2 = new QComboBox(GroupBox2);
  for (const char* name : {"Windows", "Dos", "KOI-8", "ISO 8859-5"}) {
    ComboBox2->addItem(QString::fromLatin1(name));
  }
  ComboBox2->setCurrentIndex(-1);
  ComboBox2->setGeometry(53, 69, 108, 24);
  CheckBox1 = new QCheckBox(QStringLiteral(" Base64"), GroupBox2);
  PlaceControl(CheckBox1, 9, 100, 72, 14);
  CheckBox2 = new QCheckBox(QStringLiteral(" Quot. Prt."), GroupBox2);
  PlaceControl(CheckBox2, 9, 123, 76, 13);
  CheckBox3 = new QCheckBox(QStringLiteral(" HTML"), GroupBox2);
  PlaceControl(CheckBox3, 99, 98, 61, 17);
  CheckBox4 = new QCheckBox(QStringLiteral(" UTF-8"), GroupBox2);
  PlaceControl(CheckBox4, 99, 121, 61, 17);
}

void TForm1::CreateStatusFrame() {
  GroupBox4 = MakeFrame(this, QRect(172, 244, 341, 133));
  Label3 = new QLabel(GroupBox4);
  Label3->move(7, 13);
  ProgressBar1 = new QProgressBar(GroupBox4);
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  ProgressBar1->setTextVisible(false);
  ProgressBar1->setGeometry(7, 33, 332, 12);
  Memo2 = new QPlainTextEdit(GroupBox4);
  Memo2->setReadOnly(true);
  Memo2->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo2->setGeometry(8, 52, 325, 77);
  QPalette palette = Memo2->palette();
  palette.setColor(QPalette::Base, palette.color(QPalette::Button));
  Memo2->setPalette(palette);
}

void TForm1::CreateTray() {
  PopupMenu1 = new QMenu(this);
  Open1 = PopupMenu1->addAction(QStringLiteral("Open"));
  Settings1 = PopupMenu1->addAction(QStringLiteral("Settings"));
  Exit1 = PopupMenu1->addAction(QStringLiteral("Exit"));
  RxTrayIcon1 = new QSystemTrayIcon(QIcon(QStringLiteral(":/lumar/lumar.svg")), this);
  RxTrayIcon1->setToolTip(QStringLiteral("LUMAR"));
  RxTrayIcon1->setContextMenu(PopupMenu1);
}

void TForm1::ConnectCommands() {
  connect(Button3, &QPushButton::clicked, this, &TForm1::Start);
  connect(SpeedButton1, &QToolButton::clicked, this, &TForm1::OpenFile);
  connect(SpeedButton2, &QToolButton::clicked, this, &TForm1::SaveFile);
  connect(SpeedButton3, &QToolButton::clicked, this, &TForm1::Copy);
  connect(SpeedButton4, &QToolButton::clicked, this, &TForm1::Paste);
  connect(SpeedButton5, &QToolButton::clicked, this, &TForm1::Stop);
  connect(SpeedButton6, &QToolButton::clicked, this, &TForm1::SetConfig);
  connect(SpeedButton7, &QToolButton::clicked, this, &TForm1::About);
  connect(SpeedButton8, &QToolButton::clicked, this, &TForm1::Back);
  connect(Open1, &QAction::triggered, this, &TForm1::Open1Click);
  connect(Settings1, &QAction::triggered, this, &TForm1::Settings1Click);
  connect(Exit1, &QAction::triggered, this, &TForm1::Exit1Click);
  connect(RxTrayIcon1, &QSystemTrayIcon::activated, this,
          [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger) RxTrayIcon1Click();
          });
}

void TForm1::FormResize() {
  const int w = frameGeometry().width();
  const int h = frameGeometry().height();
  auto clamp = [](int size) { return std::max(size, 0); };
  GroupBox2->resize(kCommandFrameWidth, kCommandFrameHeight);
  GroupBox3->resize(GroupBox3->width(), kToolBarHeight);
  // The tool bar's top is read before it is moved below: the first layout, from the
  // design top of -11, puts the text frame at 18, every later one at 21.
  GroupBox1->setGeometry(1, GroupBox3->height() + GroupBox3->y() - 14, clamp(w - 10),
                         clamp(h - kCommandFrameHeight - kToolBarHeight + 3));
  GroupBox2->move(1, h - kCommandFrameHeight - 30);
  GroupBox3->setGeometry(1, -8, clamp(w - 10), GroupBox3->height());
  GroupBox4->setGeometry(kCommandFrameWidth, GroupBox2->y(), clamp(w - kCommandFrameWidth - 9),
                         GroupBox2->height());
  Memo2->setGeometry(6, Memo2->y(), clamp(GroupBox4->width() - 13),
                     clamp(GroupBox2->height() - Memo2->y() - 4));
  ProgressBar1->setGeometry(Memo2->x(), ProgressBar1->y(), Memo2->width(), ProgressBar1->height());
  static constexpr int kSteps[8] = {0, 32, 49, 33, 49, 32, 49, 33};
  QToolButton* const chain[8] = {SpeedButton1, SpeedButton2, SpeedButton4, SpeedButton3,
                                 SpeedButton8, SpeedButton5, SpeedButton6, SpeedButton7};
  int left = 1;
  for (int k = 0; k < 8; ++k) {
    left += kSteps[k];
    chain[k]->move(left, 9);
  }
  update();
  Memo1->viewport()->update();
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FormResize();
}

DialogHost TForm1::Host() const {
  DialogHost host;
  host.window = const_cast<TForm1*>(this);
  host.frame = frameGeometry();
  host.tool_bar_height = GroupBox3->height();
  host.text_frame_height = GroupBox1->height();
  host.interface_font = font();
  host.text_font = text_font;
  host.cfg = &state.cfg;
  return host;
}

QToolButton* TForm1::ToolButton(int number) const {
  QToolButton* const buttons[8] = {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4,
                                   SpeedButton5, SpeedButton6, SpeedButton7, SpeedButton8};
  return number >= 1 && number <= 8 ? buttons[number - 1] : nullptr;
}

// ---- WindowElements ----

int TForm1::TextPaneScrollPosition() const {
  return Memo1->verticalScrollBar()->value();
}

void TForm1::SetTextPaneScrollPosition(int position) {
  Memo1->verticalScrollBar()->setValue(position);
}

void TForm1::ClearTextPane() {
  Memo1->clear();
}

void TForm1::SetTextPaneRedraw(bool enabled) {
  Memo1->setUpdatesEnabled(enabled);
}

void TForm1::FormatTextPane() {
  Memo1->setFont(text_font);
  Memo1->SwitchWrapOff();
  SetTextColour(Memo1, QPalette::WindowText, QPalette::Text);
}

void TForm1::SetTextPaneLines(const TextLines& lines) {
  Memo1->SetLines(lines);
}

TextLines TForm1::TextPaneLines() const {
  return Memo1->Lines();
}

void TForm1::RepaintTextPane() {
  Memo1->viewport()->update();
}

void TForm1::ClearReport() {
  Memo2->clear();
}

void TForm1::AddReportLine(const std::string& line) {
  Memo2->appendPlainText(ToQString(line));
}

TextLines TForm1::ReportLines() const {
  const QString raw = Memo2->document()->toRawText();
  if (raw.isEmpty()) return {};
  return QStringToLines(raw);
}

void TForm1::RepaintReport() {
  Memo2->viewport()->update();
}

void TForm1::ScrollReportToTop() {
  Memo2->verticalScrollBar()->setValue(0);
}

void TForm1::SetReportVerticalScrollBar(bool shown) {
  Memo2->setVerticalScrollBarPolicy(shown ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

int TForm1::ReportFontHeight() const {
  return QFontMetrics(Memo2->font()).height();
}

int TForm1::ReportHeight() const {
  return Memo2->height();
}

void TForm1::SetStatus(const std::string& text) {
  Label3->setText(ToQString(text));
  Label3->adjustSize();
}

std::string TForm1::Status() const {
  return ToBytes(Label3->text());
}

void TForm1::RepaintStatus() {
  Label3->update();
}

void TForm1::SetProgressMaximum(int maximum) {
  ProgressBar1->setMaximum(maximum);
}

void TForm1::SetProgressPosition(int position) {
  ProgressBar1->setValue(position);
}

std::string TForm1::SourceBoxText() const {
  return ToBytes(ComboBox1->currentText());
}

std::string TForm1::TargetBoxText() const {
  return ToBytes(ComboBox2->currentText());
}

bool TForm1::OptionChecked(int box) const {
  QCheckBox* const boxes[4] = {CheckBox1, CheckBox2, CheckBox3, CheckBox4};
  return box >= 1 && box <= 4 && boxes[box - 1]->isChecked();
}

void TForm1::SetToolButtonEnabled(int button, bool enabled) {
  if (QToolButton* b = ToolButton(button)) b->setEnabled(enabled);
}

void TForm1::ProcessPendingEvents() {
  // Detection yields after every chain; letting Qt work every 15 ms keeps the window
  // responsive without spending the run on event handling.
  if (since_events_.isValid() && since_events_.elapsed() < 15) return;
  QCoreApplication::processEvents();
  since_events_.restart();
}

}  // namespace lumar
