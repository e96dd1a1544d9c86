// The two text sets: every text of both tables, the Russian-system rule, the status line's
// translation and the settings dialog taking the texts.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QtTest>
#include <map>

#include "app/settings_io.h"
#include "app_test_support.h"
#include "ui/language_texts.h"
#include "ui/setcfg.h"

using namespace lumar;
using lumar::test::W;

namespace {

// Takes the place of the window: a text set writes into it, and the test reads back what was
// written. The status works both ways, because a set first reads it to decide whether to translate
// it.
class RecordedTexts : public InterfaceTexts {
 public:
  // A second write to a place replaces the first, so after two sets this holds the later one's
  // text wherever both wrote.
  std::map<TextPlace, std::string> texts;
  std::string status;
  std::string question;

  void SetText(TextPlace place, const std::string& text) override { texts[place] = text; }
  std::string StatusText() const override { return status; }
  void SetStatusText(const std::string& text) override { status = text; }
  void SetOverwriteQuestion(const std::string& text) override { question = text; }
  // Tells a place that was never written from one written as empty. The marker is the same one
  // kRows uses, so the two compare directly.
  std::string At(TextPlace place) const {
    const auto it = texts.find(place);
    return it == texts.end() ? "<untouched>" : it->second;
  }
};

// What one place must hold after each of the three sets; setsWriteEveryText picks the column by
// its set number.
struct Row {
  TextPlace place;
  const char* english;
  const char* russian_system;  // UTF-8
  const char* other_system;    // UTF-8; "<untouched>" where the set leaves the text
};

// On a system that is not Russian, the Russian set gives English hints, menu items and dialog
// caption, Russian labels and check boxes, and leaves kMainButton3 alone. Blanks at the ends
// belong to the texts, since the comparison is exact. A new place needs its own row, because the
// test visits only the places listed here.
const Row kRows[] = {
    {TextPlace::kMainLabel1, "From", " Из", " Из"},
    {TextPlace::kMainLabel2, "To", " В", " В"},
    {TextPlace::kMainButton3, "Convert", "Перекодировать", "<untouched>"},
    {TextPlace::kHintSpeedButton1, "Open file", "Открыть файл", "Open file"},
    {TextPlace::kHintSpeedButton2, "Save file", "Сохранить файл", "Save file"},
    {TextPlace::kHintSpeedButton3, "Copy", "Копировать", "Copy"},
    {TextPlace::kHintSpeedButton4, "Paste", "Вставить", "Paste"},
    {TextPlace::kHintSpeedButton5, "Stop", "Стоп", "Stop"},
    {TextPlace::kHintSpeedButton6, "Settings", "Настройка", "Settings"},
    {TextPlace::kHintSpeedButton7, "About", "О программе", "About"},
    {TextPlace::kHintSpeedButton8, "Undo", "Назад", "Undo"},
    {TextPlace::kMenuOpen1, "Open", "Открыть", "Open"},
    {TextPlace::kMenuSettings1, "Settings", "Настроика", "Settings"},
    {TextPlace::kMenuExit1, "Exit", "Выход", "Exit"},
    {TextPlace::kDialogCaption, "Settings", "Настройка", "Settings"},
    {TextPlace::kCheck2, "Convert clipboard on start", "Перекодировать буфер обмена при старте",
     "Перекодировать буфер обмена при старте"},
    {TextPlace::kCheck1, "Convert file after open", "Перекодировать файлы при открытии",
     "Перекодировать файлы при открытии"},
    {TextPlace::kCheck3, "Convert base64 by default", "Перекодировать Base64",
     "Перекодировать Base64"},
    {TextPlace::kCheck4, "Convert quoted printable by default", "Перекодировать Quoted-Printable",
     "Перекодировать Quoted-Printable"},
    {TextPlace::kCheck6, "Convert HTML by default", "Перекодировать HTML в текст",
     "Перекодировать HTML в текст"},
    {TextPlace::kCheck7, "Convert UTF-8 by default", "Перекодировать UTF-8 в текст",
     "Перекодировать UTF-8 в текст"},
    {TextPlace::kCheck5, "Tray icon", "Иконка в трее", "Иконка в трее"},
    {TextPlace::kCheck8, "Thorough detection", "Тщательное распознавание",
     "Тщательное распознавание"},
    {TextPlace::kDialogLabel1, "Auto detection stop when", "Порог распознавания",
     "Порог распознавания"},
    {TextPlace::kDialogLabel2, " %  detected", " %", " %"},
    {TextPlace::kDialogButton2, "Cancel", "Отмена", "Отмена"},
    {TextPlace::kDialogButton3, "Text font", "Шрифт текста", "Шрифт текста"},
    {TextPlace::kDialogButton4, "Interface font", "Шрифт интерфейса", "Шрифт интерфейса"},
    {TextPlace::kDialogGroupBox2, " Language ", " Язык ", " Язык "},
    {TextPlace::kDialogRadio1, "English", "English", "English"},
    {TextPlace::kDialogRadio2, "Russian", "Русский", "Русский"},
};

// Builds a std::string for the comparison, since == on two char pointers would compare addresses.
// The marker is returned as it is; a real text becomes Windows-1251, the form in which the sets
// write.
std::string Expected(const char* utf8) {
  return std::string(utf8) == "<untouched>" ? utf8 : W(utf8);
}

// The dialog's share of a text set, as the main window hands it on.
class DialogOnly : public RecordedTexts {
 public:
  explicit DialogOnly(TForm2& dialog) : dialog_(dialog) {}
  // Replaces the recording: a dialog place goes straight to the dialog, another place is dropped,
  // and `texts` stays empty, so At would answer "<untouched>" throughout. Status and question are
  // still recorded by the base class.
  void SetText(TextPlace place, const std::string& text) override {
    if (IsDialogPlace(place)) dialog_.SetDialogText(place, text);
  }

 private:
  // Not owned; the dialog must outlive this object.
  TForm2& dialog_;
};

}  // namespace

// The first three tests work on RecordedTexts and need no window; the last one puts the texts into
// a real settings dialog and measures it on screen.
class LanguageTest : public QObject {
  Q_OBJECT

 private slots:
  void setsWriteEveryText_data() {
    QTest::addColumn<int>("set");  // 0 English, 1 Russian system, 2 Russian on another system
    QTest::newRow("English") << 0;
    QTest::newRow("Russian on a Russian system") << 1;
    QTest::newRow("Russian on another system") << 2;
  }
  void setsWriteEveryText() {
    QFETCH(int, set);
    RecordedTexts texts;
    if (set == 0) SetEnglishTexts(texts);
    // The second argument says whether the system is Russian: set 1 passes true, set 2 false.
    if (set > 0) SetRussianTexts(texts, set == 1);
    for (const Row& row : kRows) {
      const char* want = set == 0 ? row.english : set == 1 ? row.russian_system : row.other_system;
      QCOMPARE(texts.At(row.place), Expected(want));
    }
    // The overwrite question has its own setter and no TextPlace, so the loop above cannot cover
    // it. Its Russian form is the same on both kinds of system.
    QCOMPARE(texts.question, set == 0 ? std::string("Rewrite file ?") : W("Переписать файл ?"));
  }

  void languageChoosesTheSet() {
    TCfg cfg;
    cfg.UserLanguage = 0x09;
    cfg.English = false;
    RecordedTexts texts;
    // The set for other systems does not write this caption, so it is given beforehand, as a
    // window would already have it. The check below then shows that it survives; without this line
    // it would read "<untouched>".
    texts.texts[TextPlace::kMainButton3] = "Convert";
    ApplyLanguageTexts(texts, cfg);
    // Russian on an English system: labels Russian, captions, hints and menu English.
    QCOMPARE(texts.At(TextPlace::kMainLabel1), W(" Из"));
    QCOMPARE(texts.At(TextPlace::kMainButton3), std::string("Convert"));
    QCOMPARE(texts.At(TextPlace::kDialogCaption), std::string("Settings"));
    // The same record is used again, so the check shows that the English set overwrites the
    // Russian label left by the first call.
    cfg.English = true;
    ApplyLanguageTexts(texts, cfg);
    QCOMPARE(texts.At(TextPlace::kMainLabel1), std::string("From"));
  }

  void statusLineTranslatesOnlyTheFinalTexts_data() {
    QTest::addColumn<bool>("to_english");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::newRow("completed to Russian") << false << "Completed."
                                          << "Выполнено.";
    QTest::newRow("break to Russian") << false << "User break."
                                      << "Прервано.";
    QTest::newRow("completed to English") << true << "Выполнено."
                                          << "Completed.";
    QTest::newRow("break to English") << true << "Прервано."
                                      << "User break.";
    // Without its full stop this is not the whole final text, so it must stay: the match is on the
    // complete line, not on its beginning.
    QTest::newRow("other text stays") << true << "Прервано"
                                      << "Прервано";
    // A status already in the wanted language has to come through unchanged, since a set may be
    // applied twice.
    QTest::newRow("English stays English") << true << "Completed."
                                           << "Completed.";
    QTest::newRow("empty stays") << false << ""
                                 << "";
  }
  void statusLineTranslatesOnlyTheFinalTexts() {
    QFETCH(bool, to_english);
    QFETCH(QString, before);
    QFETCH(QString, after);
    RecordedTexts texts;
    // The status must be in place before the set is applied, because the set translates what it
    // finds there. The column is a QString, so it goes through UTF-8 to the Windows-1251 bytes the
    // sets compare with.
    texts.status = W(before.toStdString());
    if (to_english) {
      SetEnglishTexts(texts);
    } else {
      // Called for a system that is not Russian: the status is translated there too, although
      // captions and hints stay English.
      SetRussianTexts(texts, false);
    }
    QCOMPARE(texts.status, W(after.toStdString()));
  }

  void settingsDialogTakesTheTexts() {
    TCfg cfg;
    TForm2 dialog(cfg);
    // Before any set is applied the dialog already carries its English texts.
    QCOMPARE(dialog.Check2->text(), QStringLiteral("Convert clipboard on start"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Settings"));
    DialogOnly russian(dialog);
    SetRussianTexts(russian, true);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Настройка"));
    QCOMPARE(dialog.Check5->text(), QStringLiteral("Иконка в трее"));
    QCOMPARE(dialog.Check8->text(), QStringLiteral("Тщательное распознавание"));
    QCOMPARE(dialog.Label2->text(), QStringLiteral(" %"));
    QCOMPARE(dialog.Button2->text(), QStringLiteral("Отмена"));
    QCOMPARE(dialog.GroupBox2->title(), QStringLiteral(" Язык "));
    QCOMPARE(dialog.Radio1->text(), QStringLiteral("English"));
    QCOMPARE(dialog.Radio2->text(), QStringLiteral("Русский"));
    // No set has a text for this button, so it reads the same in both languages.
    QCOMPARE(dialog.Button1->text(), QStringLiteral("OK"));
    // Applied over the first set: the caption must go back to English, which shows that this set
    // writes "Settings" and does not merely leave the caption out. The font button stays Russian.
    SetRussianTexts(russian, false);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Settings"));
    QCOMPARE(dialog.Button4->text(), QStringLiteral("Шрифт интерфейса"));
    // Labels grow with their texts, so long Russian ones are not cut.
    dialog.show();
    // The layout gives the controls their final widths only when the dialog is shown, so measuring
    // earlier would prove nothing. sizeHint is the width the current text needs.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(dialog.Check2->width() >= dialog.Check2->sizeHint().width());
  }
};

QTEST_MAIN(LanguageTest)
#include "language_test.moc"
