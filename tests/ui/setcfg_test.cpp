// The settings dialog: the layout, the limit check on leaving the field, OK and Cancel,
// and the font buttons.

#include <QApplication>
#include <QCheckBox>
#include <QFontDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include "text/test_text.h"
#include "ui/qt_text.h"
#include "ui/setcfg.h"

using namespace lumar;
using lumar::test::W;

namespace {

// Stands in for the main window. It keeps the last font handed over for each role and counts the
// requests to show the text again, so a test can tell both what was applied and how often.
class RecordedFonts : public MainWindowFonts {
 public:
  QFont interface_font;
  QFont text_font;
  int reshows = 0;
  void SetInterfaceFont(const QFont& f) override { interface_font = f; }
  void SetTextFont(const QFont& f) override { text_font = f; }
  void ReshowText() override { ++reshows; }
  void RepaintWindows() override {}
};

}  // namespace

// Tests of the settings form, each with settings and a form of its own, so nothing carries over
// from one slot or data row to the next. The form is driven through its public controls, and what
// it did is read from the settings, the recorded fonts or the collected messages.
class SetcfgTest : public QObject {
  Q_OBJECT

 private slots:
  // The option boxes in one column in the form's order, each with its label to its right;
  // under them the limit row, the language group, the font buttons, OK and Cancel; all of
  // it inside the dialog and nothing on top of anything else.
  void controlsReadTopToBottomInTheFormsOrder() {
    // The form works on this object and not on a copy: the font tests read their results from it.
    // It is declared first so that it outlives the form.
    TCfg cfg;
    TForm2 d(cfg);
    d.show();
    // Positions are read only after the window is shown, when the layout has placed the controls.
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    // The design size at least; more where the texts need it.
    QVERIFY(d.width() >= 366 && d.height() >= 314);
    QCOMPARE(d.GroupBox1->geometry(), d.rect());
    // The pairs are listed in the order seen on screen, which is not the order of their numbers:
    // 2, 1, 3, 4, 6, 7, 5, 8.
    const std::pair<QCheckBox*, QLabel*> column[] = {
        {d.CheckBox2, d.Check2}, {d.CheckBox1, d.Check1}, {d.CheckBox3, d.Check3},
        {d.CheckBox4, d.Check4}, {d.CheckBox6, d.Check6}, {d.CheckBox7, d.Check7},
        {d.CheckBox5, d.Check5}, {d.CheckBox8, d.Check8}};
    for (std::size_t k = 0; k < std::size(column); ++k) {
      const auto [box, label] = column[k];
      QCOMPARE(box->x(), column[0].first->x());
      if (k > 0) QVERIFY(box->y() > column[k - 1].first->geometry().bottom());
      QVERIFY(label->x() > box->geometry().right());
      // A box and its label may differ in height, so their tops may lie up to 2 pixels apart.
      QVERIFY(std::abs(label->y() - box->y()) <= 2);
    }
    // Compares in window coordinates, since the two controls may sit in different group boxes. An
    // overlap of 2 pixels still passes: with the upper one ending at 100, a lower one starting at
    // 98 is accepted and one at 97 is not.
    const auto above = [](QWidget* upper, QWidget* lower) {
      return upper->mapTo(upper->window(), QPoint(0, upper->height())).y() <=
             lower->mapTo(lower->window(), QPoint(0, 2)).y();
    };
    QVERIFY(above(d.CheckBox8, d.Label1));
    QVERIFY(d.Label1->geometry().right() < d.Edit1->x());
    QVERIFY(d.Edit1->geometry().right() <= d.Label2->x());
    QVERIFY(above(d.Edit1, d.GroupBox2));
    QVERIFY(d.RadioButton1->geometry().right() < d.Radio1->x());
    QVERIFY(d.Radio1->geometry().right() < d.RadioButton2->x());
    QVERIFY(d.RadioButton2->geometry().right() < d.Radio2->x());
    QVERIFY(above(d.GroupBox2, d.Button3));
    QCOMPARE(d.Button4->y(), d.Button3->y());
    QVERIFY(d.Button3->x() < d.Button4->x());
    QVERIFY(above(d.Button3, d.Button1));
    QVERIFY(std::abs(d.Button2->y() - d.Button1->y()) <= 1);
    QVERIFY(d.Button1->x() < d.Button2->x());
    // Neighbours may share an edge, nothing more.
    for (QWidget* parent :
         {static_cast<QWidget*>(d.GroupBox1), static_cast<QWidget*>(d.GroupBox2)}) {
      // Only direct children are compared, because geometry() is relative to the parent and deeper
      // controls would be measured from another origin.
      const QList<QWidget*> controls = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
      for (QWidget* a : controls) {
        QVERIFY(parent->rect().contains(a->geometry()));
        for (QWidget* b : controls) {
          if (a == b) continue;
          const QRect shared = a->geometry() & b->geometry();
          // A shared strip one pixel wide or high is let through whatever its length, so 40 by 1
          // passes while 2 by 2 fails.
          QVERIFY2(shared.isEmpty() || shared.width() <= 1 || shared.height() <= 1,
                   qPrintable(a->objectName() + " over " + b->objectName()));
        }
      }
    }
    // The thorough box comes last in the column, under the tray icon box.
    QCOMPARE(d.CheckBox8->x(), d.CheckBox5->x());
    QVERIFY(d.CheckBox8->y() > d.CheckBox5->geometry().bottom());
    for (QLabel* label : {d.Check1, d.Check2, d.Check5, d.Check8, d.Radio1, d.Radio2}) {
      // With a buddy set, QLabel would take an ampersand in its text as the mark of a shortcut
      // key.
      QVERIFY(label->buddy() == nullptr);
    }
    // The longer Russian label still shows whole (every text at every size: layout_test).
    d.SetDialogText(TextPlace::kCheck5, W("Иконка в трее"));
    d.SetDialogText(TextPlace::kCheck8, W("Тщательное распознавание"));
    // New texts lead to a new layout through posted events, so the width is waited for and not
    // read at once.
    QTRY_VERIFY(d.Check8->width() >= d.Check8->sizeHint().width());
    QVERIFY(d.Check8->geometry().right() < d.width());
    for (QPushButton* b : {d.Button1, d.Button2, d.Button3, d.Button4}) {
      QVERIFY(b->isFlat());
      QCOMPARE(b->focusPolicy(), Qt::NoFocus);
      QVERIFY(!b->autoDefault());
    }
    // This is the tag that lets the focus move to Cancel while the limit field holds a bad value;
    // movingToCancelIsNeverBlocked relies on it.
    QCOMPARE(d.Button2->property("tag").toInt(), 9999);
    // Three characters are enough for "100". QLineEdit cuts longer text even when it is set from
    // code, so the rows for the limit check stay within three.
    QCOMPARE(d.Edit1->maxLength(), 3);
    QCOMPARE(d.Edit1->toolTip(), QStringLiteral("From 60 to 100"));
    QCOMPARE(d.Label1->toolTip(), QStringLiteral("From 60 to 100"));
    QVERIFY(d.FontDialog1->testOption(QFontDialog::DontUseNativeDialog));
    QVERIFY(d.FontDialog1ApplyButton != nullptr);
  }

  void limitFieldKeepsItsOwnFont() {
    TCfg cfg;
    TForm2 d(cfg);
    QFont big(QStringLiteral("Serif"), 20);
    big.setBold(true);
    d.setFont(big);
    // The field's font is set in pixels and keeps its size and weight when the form gets a bold 20
    // point font, while the label beside it follows the form.
    QCOMPARE(d.Edit1->font().pixelSize(), 13);
    QVERIFY(!d.Edit1->font().bold());
    QCOMPARE(d.Check1->font().pointSize(), 20);
  }

  void wholeNumbers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");
    // Blanks are allowed in front but not behind, and a sign does not go with "$", which marks
    // hex: $64 is 6 * 16 + 4 = 100. Hex fills all 32 bits, so $FFFFFFFF reads as -1, while decimal
    // 2147483648 is one past the largest value and is refused. The value column means nothing in
    // rows that are not valid.
    QTest::newRow("plain") << "75" << true << 75;
    QTest::newRow("leading blanks") << "  75" << true << 75;
    QTest::newRow("plus") << "+60" << true << 60;
    QTest::newRow("minus") << "-5" << true << -5;
    QTest::newRow("hex") << "$64" << true << 100;
    QTest::newRow("hex 32 bits") << "$FFFFFFFF" << true << -1;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("blanks only") << "   " << false << 0;
    QTest::newRow("sign alone") << "-" << false << 0;
    QTest::newRow("dollar alone") << "$" << false << 0;
    QTest::newRow("trailing blank") << "75 " << false << 0;
    QTest::newRow("letters") << "abc" << false << 0;
    QTest::newRow("sign and hex") << "-$10" << false << 0;
    QTest::newRow("too large") << "2147483648" << false << 0;
    QTest::newRow("smallest") << "-2147483648" << true << std::numeric_limits<int>::min();
  }
  void wholeNumbers() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, value);
    std::int32_t got = 0;
    QCOMPARE(ReadWholeNumber(text.toStdString(), got), valid);
    // After a refusal the number is not compared, so the test leaves open what the output then
    // holds.
    if (valid) QCOMPARE(got, value);
  }

  void leavingTheLimitFieldChecksIt_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("passes");
    // Both ends of the range are tried from either side: 60 and 100 pass, 59 and 101 do not. The
    // blank in " 75" is accepted just as ReadWholeNumber accepts it.
    for (const char* ok : {"60", "100", " 75", "80"}) QTest::newRow(ok) << ok << true;
    for (const char* bad : {"59", "101", "abc", ""}) QTest::newRow(bad) << bad << false;
  }
  void leavingTheLimitFieldChecksIt() {
    QFETCH(QString, text);
    QFETCH(bool, passes);
    TCfg cfg;
    cfg.English = true;
    TForm2 d(cfg);
    QStringList messages;
    // Messages are collected in a list in place of being shown, so no message box waits for a
    // click.
    d.ShowLimitMessage = [&](const QString& m) { messages << m; };
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    // The field must really have the focus first; otherwise moving to the check box would not
    // count as leaving the field and nothing would be checked.
    d.Edit1->setFocus();
    QTRY_VERIFY(d.Edit1->hasFocus());
    d.Edit1->setText(text);
    d.CheckBox3->setFocus();
    // A rejection is posted from the focus change; once the posted calls are through, the
    // answer is final.
    QCoreApplication::sendPostedEvents(&d, QEvent::MetaCall);
    if (passes) {
      QVERIFY(messages.isEmpty());
      QVERIFY(d.CheckBox3->hasFocus());
    } else {
      QTRY_COMPARE(messages, QStringList{QStringLiteral("\n\rAllowed values from 60 to 100")});
      QTRY_VERIFY(d.Edit1->hasFocus());
      QCOMPARE(d.Edit1->text(), text);  // left as typed
    }
  }

  void movingToCancelIsNeverBlocked() {
    TCfg cfg;
    TForm2 d(cfg);
    QStringList messages;
    d.ShowLimitMessage = [&](const QString& m) { messages << m; };
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    d.Edit1->setFocus();
    QTRY_VERIFY(d.Edit1->hasFocus());
    d.Edit1->setText(QStringLiteral("abc"));
    d.Button2->setFocus();  // the control tagged 9999
    // Posted calls are run before looking, because a rejection comes that way and an empty list
    // would prove nothing while one was still waiting.
    QCoreApplication::sendPostedEvents(&d, QEvent::MetaCall);
    QVERIFY(messages.isEmpty());
  }

  void limitMessageIsRussianOnlyOnARussianSystem() {
    TCfg cfg;
    // Russian needs both the English setting off and system language 0x19. Changing either one
    // gives the English text, as the two later cases show.
    cfg.English = false;
    cfg.UserLanguage = 0x19;
    QCOMPARE(DetectionLimitMessage(cfg), W("\n\rДопускаются значения от 60 до 100"));
    cfg.UserLanguage = 0x09;
    QCOMPARE(DetectionLimitMessage(cfg), std::string("\n\rAllowed values from 60 to 100"));
    cfg.English = true;
    cfg.UserLanguage = 0x19;
    QCOMPARE(DetectionLimitMessage(cfg), std::string("\n\rAllowed values from 60 to 100"));
  }

  void applyButtonAppliesTheTextFontAtOnce() {
    TCfg cfg;
    TForm2 d(cfg);
    RecordedFonts fonts;
    d.SetMainWindowFonts(&fonts);
    // The character set is set on the form beside the font because QFont has no place for it; it
    // comes back below as cfg.FontCharset.
    d.TextFontCharset = 204;
    QFont chosen(QStringLiteral("Courier"), 14);
    chosen.setItalic(true);
    // Queued before Button3Click, which does not return until the font dialog is closed. The steps
    // run inside that call, and the reject at their end lets it return.
    QTimer::singleShot(0, &d, [&] {
      QTRY_VERIFY(d.FontDialog1->isVisible());
      d.FontDialog1->setCurrentFont(chosen);
      d.FontDialog1ApplyButton->click();
      // Applied while the font dialog is still open.
      QCOMPARE(fonts.reshows, 1);
      QCOMPARE(fonts.text_font.pointSize(), 14);
      d.FontDialog1->reject();
    });
    d.Button3Click();
    QCOMPARE(fonts.reshows, 1);  // the cancel changed nothing more
    QCOMPARE(cfg.FontSize, 14);
    QCOMPARE(cfg.FontCharset, 204);
    QCOMPARE(int{cfg.FontStyle}, int{kStyleItalic});
    // Compared with the family the form now holds and not with "Courier", since a machine without
    // that font may end up with another.
    QCOMPARE(cfg.FontName, ToBytes(d.TextFont.family()));
    // Apply stores the interface font too, though only the text font was chosen. At 96 dots per
    // inch, 11 pixels are 11 * 72 / 96 = 8.25 points, kept as 8.
    QCOMPARE(cfg.SysFontSize, 8);  // the interface dialog's design font, 11 pixels
  }

  // The interface font dialog confirmed goes to both windows; cancelled, it changes nothing.
  void interfaceFontDialogAppliesOnlyWhenConfirmed() {
    for (const bool confirmed : {true, false}) {
      TCfg cfg;
      TForm2 d(cfg);
      RecordedFonts fonts;
      d.SetMainWindowFonts(&fonts);
      // Taken before the dialog opens, so the cancelled run can show that the form's own font
      // stayed as it was.
      const int size_before = d.font().pointSize();
      QTimer::singleShot(0, &d, [&] {
        QTRY_VERIFY(d.FontDialog2->isVisible());
        d.FontDialog2->setCurrentFont(QFont(QStringLiteral("Sans"), 30));
        if (confirmed)
          d.FontDialog2->accept();
        else
          d.FontDialog2->reject();
      });
      d.Button4Click();
      if (confirmed) {
        QCOMPARE(fonts.interface_font.pointSize(), 30);
        QCOMPARE(d.font().pointSize(), 30);
        QCOMPARE(cfg.SysFontSize, 30);
      } else {
        QCOMPARE(fonts.reshows, 0);
        QCOMPARE(d.font().pointSize(), size_before);
        // Still 0, as in fresh settings: cancelling does not even store the font the form already
        // uses. A confirmed run stores 30.
        QCOMPARE(cfg.SysFontSize, 0);
      }
    }
  }

  void applyFontsStoresBothFonts() {
    TCfg cfg;
    TForm2 d(cfg);
    RecordedFonts fonts;
    d.SetMainWindowFonts(&fonts);
    d.InterfaceFont = QFont(QStringLiteral("Sans"), 9);
    d.InterfaceFont.setBold(true);
    // 0x1CC is cut to its low byte, 0xCC or 204, before it is stored.
    d.InterfaceFontCharset = 0x1CC;  // only the low byte is a character set
    d.TextFont = QFont(QStringLiteral("Mono"), 11);
    d.TextFont.setUnderline(true);
    d.ApplyFonts();
    QCOMPARE(fonts.interface_font, d.InterfaceFont);
    QCOMPARE(fonts.text_font, d.TextFont);
    QCOMPARE(d.font(), d.InterfaceFont);
    // Two fonts change but the text is shown again only once.
    QCOMPARE(fonts.reshows, 1);
    QCOMPARE(cfg.SysFontName, std::string("Sans"));
    QCOMPARE(cfg.SysFontSize, 9);
    QCOMPARE(cfg.SysFontCharset, 0xCC);
    // Each font has one style set, and a different one, so swapped fonts or a stray style bit
    // would be noticed.
    QCOMPARE(int{cfg.SysFontStyle}, int{kStyleBold});
    QCOMPARE(cfg.FontName, std::string("Mono"));
    QCOMPARE(int{cfg.FontStyle}, int{kStyleUnderline});
  }
};

// The QApplication made here has to be there before any slot builds a form.
QTEST_MAIN(SetcfgTest)
#include "setcfg_test.moc"
