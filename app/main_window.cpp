#include "app/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSystemTrayIcon>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "app/fonts.h"
#include "app/main_window_elements.h"
#include "app/text_pane.h"
#include "settings/settings_store.h"
#include "ui/cnvinfo.h"
#include "ui/qt_text.h"
#include "ui/setcfg.h"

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
  // Reached with Tab like a desktop tool button; a click leaves the focus in the text pane.
  button->setFocusPolicy(Qt::TabFocus);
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
  ui_.GroupBox4->raise();
  ui_.GroupBox2->raise();
  ui_.GroupBox1->raise();
  ui_.GroupBox3->raise();
  CreateTray();
  NameControls();
  InstallShortcuts();
  elements_ = std::make_unique<MainWindowElements>(ui_, text_font);
  WatchPastesIntoThePane();
  ConnectCommands();
  WatchKeysAndReportPane();
  InstallDefaultAnswers();
  // FormCreate: the window takes dropped files.
  setAcceptDrops(true);
  CreateSettingsDialog();
  // The text pane, not the first tool button, has the keyboard when the window comes up.
  ui_.Memo1->setFocus();
  SetLanguage();
  SwitchTrayIcon();
}

TForm1::~TForm1() = default;

// The form names, by which the tests and the accessibility tools find the controls.
void TForm1::NameControls() {
  const std::pair<QObject*, const char*> names[] = {
      {ui_.GroupBox1, "GroupBox1"},
      {ui_.GroupBox2, "GroupBox2"},
      {ui_.GroupBox3, "GroupBox3"},
      {ui_.GroupBox4, "GroupBox4"},
      {ui_.Memo1, "Memo1"},
      {ui_.Memo2, "Memo2"},
      {ui_.Label1, "Label1"},
      {ui_.Label2, "Label2"},
      {ui_.Label3, "Label3"},
      {ui_.ComboBox1, "ComboBox1"},
      {ui_.ComboBox2, "ComboBox2"},
      {ui_.CheckBox1, "CheckBox1"},
      {ui_.CheckBox2, "CheckBox2"},
      {ui_.CheckBox3, "CheckBox3"},
      {ui_.CheckBox4, "CheckBox4"},
      {ui_.Button3, "Button3"},
      {ui_.SpeedButton1, "SpeedButton1"},
      {ui_.SpeedButton2, "SpeedButton2"},
      {ui_.SpeedButton3, "SpeedButton3"},
      {ui_.SpeedButton4, "SpeedButton4"},
      {ui_.SpeedButton5, "SpeedButton5"},
      {ui_.SpeedButton6, "SpeedButton6"},
      {ui_.SpeedButton7, "SpeedButton7"},
      {ui_.SpeedButton8, "SpeedButton8"},
      {ui_.ProgressBar1, "ProgressBar1"},
      {ui_.PopupMenu1, "PopupMenu1"},
      {ui_.Open1, "Open1"},
      {ui_.Settings1, "Settings1"},
      {ui_.Exit1, "Exit1"},
      {ui_.RxTrayIcon1, "RxTrayIcon1"},
  };
  for (const auto& [control, name] : names) control->setObjectName(QString::fromLatin1(name));
}

void TForm1::CreateToolBar() {
  ui_.GroupBox3 = MakeFrame(this, QRect(0, -11, 508, 41));
  const QString r = QStringLiteral(":/lumar/");
  ui_.SpeedButton1 = MakeToolButton(ui_.GroupBox3, r + "open.svg", {1, 8, 32, 32}, "Open File");
  ui_.SpeedButton2 = MakeToolButton(ui_.GroupBox3, r + "save.svg", {34, 8, 32, 32}, "Save File");
  ui_.SpeedButton4 = MakeToolButton(ui_.GroupBox3, r + "paste.svg", {82, 8, 33, 32}, "Paste");
  ui_.SpeedButton3 = MakeToolButton(ui_.GroupBox3, r + "copy.svg", {115, 8, 32, 32}, "Copy");
  ui_.SpeedButton8 = MakeToolButton(ui_.GroupBox3, r + "undo.svg", {163, 8, 32, 32}, "Undo");
  ui_.SpeedButton5 = MakeToolButton(ui_.GroupBox3, r + "stop.svg", {195, 8, 32, 32}, "Stop");
  ui_.SpeedButton6 =
      MakeToolButton(ui_.GroupBox3, r + "settings.svg", {243, 8, 33, 32}, "Settings");
  ui_.SpeedButton7 = MakeToolButton(ui_.GroupBox3, r + "about.svg", {276, 8, 32, 32}, "About");
}

void TForm1::CreateTextFrame() {
  ui_.GroupBox1 = MakeFrame(this, QRect(0, 16, 508, 237));
  ui_.Memo1 = new TextPane(ui_.GroupBox1);
  auto* fill = new QVBoxLayout(ui_.GroupBox1);
  fill->setContentsMargins(2, 2, 2, 2);
  fill->addWidget(ui_.Memo1);
}

// Laid out, not placed: the labels, lists, boxes and the Convert button take the room their
// texts need in the language and font of the moment; the frame keeps its design size of
// 169 by 145 unless they need more.
void TForm1::CreateCommandFrame() {
  ui_.GroupBox2 = MakeFrame(this, QRect(0, 244, kCommandFrameWidth, kCommandFrameHeight));
  ui_.Button3 = new QPushButton(QStringLiteral("Convert"), ui_.GroupBox2);
  // Convert answers Return in the command frame (see eventFilter) and is reached with Tab;
  // a click leaves the focus where it was.
  ui_.Button3->setFocusPolicy(Qt::TabFocus);
  ui_.Button3->setDefault(true);
  ui_.Label1 = new QLabel(QStringLiteral("From"), ui_.GroupBox2);
  ui_.Label1->setAlignment(Qt::AlignCenter);
  ui_.ComboBox1 = new QComboBox(ui_.GroupBox2);
  for (const char* name : {"Auto", "Windows", "Dos", "KOI-8", "ISO 8859-5"}) {
    ui_.ComboBox1->addItem(QString::fromLatin1(name));
  }
  ui_.ComboBox1->setCurrentIndex(-1);
  ui_.Label2 = new QLabel(QStringLiteral("To"), ui_.GroupBox2);
  ui_.ComboBox2 = new QComboBox(ui_.GroupBox2);
  // UTF-8 last: the text as the pane shows it, written as UTF-8.
  for (const char* name : {"Windows", "Dos", "KOI-8", "ISO 8859-5", "UTF-8"}) {
    ui_.ComboBox2->addItem(QString::fromLatin1(name));
  }
  ui_.ComboBox2->setCurrentIndex(-1);
  ui_.CheckBox1 = new QCheckBox(QStringLiteral(" Base64"), ui_.GroupBox2);
  ui_.CheckBox2 = new QCheckBox(QStringLiteral(" Quot. Prt."), ui_.GroupBox2);
  ui_.CheckBox3 = new QCheckBox(QStringLiteral(" HTML"), ui_.GroupBox2);
  ui_.CheckBox4 = new QCheckBox(QStringLiteral(" UTF-8"), ui_.GroupBox2);

  auto* grid = new QGridLayout(ui_.GroupBox2);
  grid->setContentsMargins(7, 12, 7, 6);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(3);
  grid->addWidget(ui_.Button3, 0, 0, 1, 3);
  grid->addWidget(ui_.Label1, 1, 0);
  grid->addWidget(ui_.ComboBox1, 1, 1, 1, 2);
  grid->addWidget(ui_.Label2, 2, 0);
  grid->addWidget(ui_.ComboBox2, 2, 1, 1, 2);
  grid->addWidget(ui_.CheckBox1, 3, 0, 1, 2);
  grid->addWidget(ui_.CheckBox3, 3, 2);
  grid->addWidget(ui_.CheckBox2, 4, 0, 1, 2);
  grid->addWidget(ui_.CheckBox4, 4, 2);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(2, 1);
}

QSize TForm1::CommandFrameSize() const {
  return QSize(kCommandFrameWidth, kCommandFrameHeight)
      .expandedTo(ui_.GroupBox2->layout()->minimumSize());
}

// The status line over the progress bar over the report, each below the one before as
// the status line's font asks, the report down to the frame's foot.
void TForm1::LayOutStatusFrame() {
  const int inner = std::max(ui_.GroupBox4->width() - 13, 0);
  const int status_height = ui_.Label3->sizeHint().height();
  ui_.Label3->setGeometry(7, 13, std::max(inner - 1, 0), status_height);
  const int bar_top = std::max(33, 13 + status_height + 2);
  ui_.ProgressBar1->setGeometry(6, bar_top, inner, ui_.ProgressBar1->height());
  const int report_top = std::max(52, bar_top + ui_.ProgressBar1->height() + 7);
  ui_.Memo2->setGeometry(6, report_top, inner,
                         std::max(ui_.GroupBox2->height() - report_top - 4, 0));
}

void TForm1::CreateStatusFrame() {
  ui_.GroupBox4 = MakeFrame(this, QRect(172, 244, 341, 133));
  ui_.Label3 = new QLabel(ui_.GroupBox4);
  ui_.Label3->move(7, 13);
  ui_.ProgressBar1 = new QProgressBar(ui_.GroupBox4);
  ui_.ProgressBar1->setRange(0, 100);
  ui_.ProgressBar1->setValue(0);
  ui_.ProgressBar1->setTextVisible(false);
  ui_.ProgressBar1->setGeometry(7, 33, 332, 12);
  ui_.Memo2 = new QPlainTextEdit(ui_.GroupBox4);
  ui_.Memo2->setReadOnly(true);
  // Long report lines wrap: the report never needs a horizontal bar, whatever the language,
  // the font and the window's width.
  ui_.Memo2->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  ui_.Memo2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ui_.Memo2->setGeometry(8, 52, 325, 77);
  QPalette palette = ui_.Memo2->palette();
  palette.setColor(QPalette::Base, palette.color(QPalette::Button));
  ui_.Memo2->setPalette(palette);
}

void TForm1::CreateTray() {
  ui_.PopupMenu1 = new QMenu(this);
  ui_.Open1 = ui_.PopupMenu1->addAction(QStringLiteral("Open"));
  ui_.Settings1 = ui_.PopupMenu1->addAction(QStringLiteral("Settings"));
  ui_.Exit1 = ui_.PopupMenu1->addAction(QStringLiteral("Exit"));
  ui_.RxTrayIcon1 = new QSystemTrayIcon(QIcon(QStringLiteral(":/lumar/lumar.svg")), this);
  ui_.RxTrayIcon1->setToolTip(QStringLiteral("LUMAR"));
  ui_.RxTrayIcon1->setContextMenu(ui_.PopupMenu1);
}

// Each command's key works while its button is enabled, so a busy run takes them away as it
// takes the buttons; Escape is Stop during a run and minimizes otherwise.
void TForm1::InstallShortcuts() {
  const std::pair<QAbstractButton*, QKeySequence> keys[] = {
      {ui_.SpeedButton1, QKeySequence(Qt::CTRL | Qt::Key_O)},
      {ui_.SpeedButton2, QKeySequence(Qt::CTRL | Qt::Key_S)},
      {ui_.SpeedButton4, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V)},
      {ui_.SpeedButton3, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)},
      {ui_.SpeedButton8, QKeySequence(Qt::CTRL | Qt::Key_Z)},
      {ui_.SpeedButton5, QKeySequence(Qt::Key_Escape)},
      {ui_.SpeedButton7, QKeySequence(Qt::Key_F1)},
      {ui_.Button3, QKeySequence(Qt::CTRL | Qt::Key_Return)},
  };
  for (const auto& [button, key] : keys) button->setShortcut(key);
  // The keypad's Enter converts too.
  auto* keypad =
      new QShortcut(QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Enter), this);
  connect(keypad, &QShortcut::activated, ui_.Button3, &QPushButton::click);
  ui_.Button3->setToolTip(ShortcutText(ui_.Button3->shortcut()));
  // A frame on hover and on keyboard focus, as desktop tool buttons have.
  ui_.GroupBox3->setStyleSheet(QStringLiteral(
      "QToolButton { border: 1px solid transparent; border-radius: 3px; padding: 2px; }"
      "QToolButton:hover { border-color: palette(dark); background-color: palette(button); }"
      "QToolButton:focus { border-color: palette(highlight); }"
      "QToolButton:pressed { background-color: palette(mid); }"));
}

void TForm1::ConnectCommands() {
  connect(ui_.Button3, &QPushButton::clicked, this, &TForm1::Start);
  connect(ui_.SpeedButton1, &QToolButton::clicked, this, &TForm1::OpenFile);
  connect(ui_.SpeedButton2, &QToolButton::clicked, this, &TForm1::SaveFile);
  connect(ui_.SpeedButton3, &QToolButton::clicked, this, &TForm1::Copy);
  connect(ui_.SpeedButton4, &QToolButton::clicked, this, &TForm1::Paste);
  connect(ui_.SpeedButton5, &QToolButton::clicked, this, &TForm1::Stop);
  connect(ui_.SpeedButton6, &QToolButton::clicked, this, &TForm1::SetConfig);
  connect(ui_.SpeedButton7, &QToolButton::clicked, this, &TForm1::About);
  connect(ui_.SpeedButton8, &QToolButton::clicked, this, &TForm1::Back);
  connect(ui_.Open1, &QAction::triggered, this, &TForm1::Open1Click);
  connect(ui_.Settings1, &QAction::triggered, this, &TForm1::Settings1Click);
  connect(ui_.Exit1, &QAction::triggered, this, &TForm1::Exit1Click);
  connect(ui_.RxTrayIcon1, &QSystemTrayIcon::activated, this,
          [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger) RxTrayIcon1Click();
          });
}

void TForm1::FormResize() {
  const int w = frameGeometry().width();
  const int h = frameGeometry().height();
  auto clamp = [](int size) { return std::max(size, 0); };
  const QSize command = CommandFrameSize();
  ui_.GroupBox2->resize(command);
  ui_.GroupBox3->resize(ui_.GroupBox3->width(), kToolBarHeight);
  // The tool bar's top is read before it is moved below: the first layout, from the
  // design top of -11, puts the text frame at 18, every later one at 21.
  ui_.GroupBox1->setGeometry(1, ui_.GroupBox3->height() + ui_.GroupBox3->y() - 14, clamp(w - 10),
                             clamp(h - command.height() - kToolBarHeight + 3));
  ui_.GroupBox2->move(1, h - command.height() - 30);
  ui_.GroupBox3->setGeometry(1, -8, clamp(w - 10), ui_.GroupBox3->height());
  ui_.GroupBox4->setGeometry(command.width(), ui_.GroupBox2->y(), clamp(w - command.width() - 9),
                             ui_.GroupBox2->height());
  LayOutStatusFrame();
  static constexpr int kSteps[8] = {0, 32, 49, 33, 49, 32, 49, 33};
  QToolButton* const chain[8] = {ui_.SpeedButton1, ui_.SpeedButton2, ui_.SpeedButton4,
                                 ui_.SpeedButton3, ui_.SpeedButton8, ui_.SpeedButton5,
                                 ui_.SpeedButton6, ui_.SpeedButton7};
  int left = 1;
  for (int k = 0; k < 8; ++k) {
    left += kSteps[k];
    chain[k]->move(left, 9);
  }
  update();
  ui_.Memo1->viewport()->update();
}

QSize TForm1::sizeHint() const {
  const QSize command = CommandFrameSize();
  constexpr int kTextFrameLeast = 150;
  constexpr int kStatusFrameLeast = 340;
  return QSize(644, 399).expandedTo(
      QSize(command.width() + kStatusFrameLeast,
            kToolBarHeight + kTextFrameLeast + command.height() + 30));
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FormResize();
}

DialogHost TForm1::Host() const {
  DialogHost host;
  host.window = const_cast<TForm1*>(this);
  host.frame = frameGeometry();
  host.tool_bar_height = ui_.GroupBox3->height();
  host.text_frame_height = ui_.GroupBox1->height();
  host.interface_font = font();
  host.text_font = text_font;
  host.cfg = &state.cfg;
  return host;
}

WindowElements& TForm1::Elements() {
  return *elements_;
}

}  // namespace lumar
