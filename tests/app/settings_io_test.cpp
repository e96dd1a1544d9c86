// Loading and saving the settings record: first starts, the reading and write-back rules
// on a table of stored values, the fonts given to the dialogs, and the last folders.

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

#include "app/settings_io.h"
#include "app_test_support.h"
#include "settings/registry_file_store.h"

using namespace lumar;
using lumar::test::ReadBytes;
using lumar::test::W;
using lumar::test::WriteBytes;

namespace {

// The windows as a load sees them, with a record of what it did to them.
class FakeTargets : public SettingsTargets {
 public:
  // Primary language id of the fake system: 0x09 is English, 0x19 Russian and 0x07 German. Tests
  // change it to play a system in another language.
  std::uint8_t language = 0x09;
  // In order: face name, size, character set, style bits. When the store holds no size or
  // character set for the text font, a load takes them from here.
  FontAttributes pane{"MS Sans Serif", 10, 1, 0};
  // Index 0 is the text font and index 1 the interface font. The second starts at size 8, so a 10
  // found there after a load was put there by the load.
  FontAttributes dialogs[2] = {{"MS Sans Serif", 10, 1, 0}, {"MS Sans Serif", 8, 1, 0}};
  // An empty folder is a valid result of a load, so the start value has to differ from it;
  // otherwise a load that skipped the call would go unnoticed.
  std::string open_folder = "<unset>";
  std::string save_folder = "<unset>";
  int copies = 0;
  int languages = 0;
  std::function<void()> on_language;  // the last step of a load

  std::uint8_t UserLanguageId() const override { return language; }
  FontAttributes TextPaneFont() const override { return pane; }
  FontAttributes DialogFont(FontDialogId d) const override { return dialogs[Index(d)]; }
  void SetDialogFont(FontDialogId d, const FontAttributes& f) override { dialogs[Index(d)] = f; }
  // Only the text font has a window to go to here. Because the pane is also what TextPaneFont
  // returns, a second load on the same object starts from the font the first one chose.
  void CopyDialogFontsToWindows() override {
    pane = dialogs[0];
    ++copies;
  }
  void SetOpenDialogFolder(const std::string& f) override { open_folder = f; }
  void SetSaveDialogFolder(const std::string& f) override { save_folder = f; }
  // Counts the call, then runs the hook if a test has set one; calling an empty std::function
  // would throw.
  void SetLanguage() override {
    ++languages;
    if (on_language) on_language();
  }

 private:
  // Puts the text font at 0 and whatever else is asked for at 1, matching the order of `dialogs`.
  static int Index(FontDialogId d) { return d == FontDialogId::kText ? 0 : 1; }
};

// Seeded files need this first line: the store treats a file without it as foreign and moves it
// aside, and the test would then see a first start instead of its values.
const char* const kHeader = "Windows Registry Editor Version 5.00\r\n\r\n";

}  // namespace

class SettingsIoTest : public QObject {
  Q_OBJECT

 private:
  // Shared by all tests of the class and removed with it; init() empties it between tests.
  QTemporaryDir dir_;
  std::string folder() const { return dir_.path().toStdString() + "/LUMAR"; }
  QString file() const { return dir_.path() + "/LUMAR/settings.reg"; }

  // Puts a settings file in place before a store exists, so the folder has to be made here. The
  // body starts with a key line, as the header is added in front.
  void Seed(const std::string& body) {
    QDir().mkpath(dir_.path() + "/LUMAR");
    QVERIFY(WriteBytes(file(), kHeader + body));
  }
  // Parses the file as it is on disk at this moment, without going through a store, so the checks
  // do not depend on what a store object remembers.
  std::optional<RegistryKeys> Stored() const { return ParseRegistryFile(ReadBytes(file())); }
  // Looks up a value by key path without the root, which is added here. A file that does not
  // parse, a missing key and a missing value all give null.
  const RegistryValue* StoredValue(std::string_view key, std::string_view name) const {
    // Static, so that the returned pointer outlives the call. The next call replaces the map, so a
    // pointer has to be used before another lookup is made.
    static std::optional<RegistryKeys> keys;
    keys = Stored();
    if (!keys) return nullptr;
    const auto k = keys->find("HKEY_CURRENT_USER\\" + std::string(key));
    return k == keys->end() ? nullptr : k->second.Find(name);
  }
  // Puts the number together from its two low bytes, lowest first: 80 is stored as 50 00 00 00 and
  // gives 0x50. The casts keep a byte such as 0xCC from turning negative where char is signed. A
  // missing value or another type gives 0xDEADBEEF, which two bytes cannot produce, so it never
  // passes for a stored number.
  std::uint32_t StoredDword(std::string_view key, std::string_view name) const {
    const RegistryValue* v = StoredValue(key, name);
    if (v == nullptr || v->type != ValueType::kDword) return 0xDEADBEEF;
    return static_cast<std::uint8_t>(v->data[0]) | (static_cast<std::uint8_t>(v->data[1]) << 8);
  }

 private slots:
  // Qt Test calls this before each test function and again before each data row, so a row never
  // sees the file of the one before. The directory itself goes with its content and has to be made
  // again.
  void init() {
    QDir(dir_.path()).removeRecursively();
    QDir().mkpath(dir_.path());
  }

  // Only the Russian system starts in Russian; the German row shows that other languages get
  // English.
  void firstStartWritesTheDefaults_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<bool>("english");
    QTest::newRow("Russian system") << 0x19 << false;
    QTest::newRow("English system") << 0x09 << true;
    QTest::newRow("German system") << 0x07 << true;
  }
  void firstStartWritesTheDefaults() {
    QFETCH(int, language);
    QFETCH(bool, english);
    RegistryFileStore store(folder());
    FakeTargets targets;
    targets.language = static_cast<std::uint8_t>(language);
    TCfg cfg;
    bool first_run = false;
    LastPaths paths;
    // The defaults reach the file in one save, after the load has read everything: a
    // start that is watched through its file is seen whole or not at all.
    bool written_while_loading = true;
    // Looks for the file at the last step of the load. The flag starts as true, so a load that
    // never reaches SetLanguage fails the check too.
    targets.on_language = [&] { written_while_loading = QFile::exists(file()); };
    LoadSettings(store, targets, cfg, first_run, paths);
    // The hook is for the first load only; by the second one the file is there.
    targets.on_language = nullptr;

    QVERIFY(!written_while_loading);
    QVERIFY(first_run);
    QCOMPARE(cfg.English, english);
    QCOMPARE(cfg.UserLanguage, static_cast<std::uint8_t>(language));
    TCfg expected = DefaultSettings(static_cast<std::uint8_t>(language));
    QCOMPARE(cfg.ConvertOnStart, expected.ConvertOnStart);
    QCOMPARE(cfg.TrayIcon, true);
    QCOMPARE(cfg.DetectionLimit, 80);
    QCOMPARE(cfg.ThoroughDetection, true);
    QCOMPARE(cfg.FontName, std::string());  // "Name" absent: empty, the face stays
    QCOMPARE(cfg.FontSize, 10);
    QCOMPARE(cfg.FontCharset, 1);
    QCOMPARE(cfg.SysFontSize, 10);
    QCOMPARE(targets.dialogs[0], (FontAttributes{"MS Sans Serif", 10, 1, 0}));
    // The interface font began at size 8 in the fake, so this 10 is the default that the load
    // applied.
    QCOMPARE(targets.dialogs[1], (FontAttributes{"MS Sans Serif", 10, 1, 0}));
    QCOMPARE(targets.open_folder, std::string());
    QCOMPARE(targets.save_folder, std::string());
    QCOMPARE(paths.open, std::string());
    QCOMPARE(targets.copies, 1);
    QCOMPARE(targets.languages, 1);

    // The yes/no values whose default is on whatever the language. English is checked on its own
    // because its default depends on the system.
    const char* const kOnes[] = {"Convert on start",  "Convert base64",    "Convert QP",
                                 "Convert HTML",      "Convert UTF-8",     "Tray Icon",
                                 "Convert file open", "Thorough detection"};
    for (const char* name : kOnes) QCOMPARE(StoredDword(kSettingsKey, name), 1u);
    QCOMPARE(StoredDword(kSettingsKey, "English"), english ? 1u : 0u);
    QCOMPARE(StoredDword(kSettingsKey, "Detection limit"), 80u);
    // Size and character set are written on a first start, while name and style stay out of the
    // file. Their absence has a meaning for later loads: the dialog keeps its own face.
    for (std::string_view key : {kTextFontKey, kInterfaceFontKey}) {
      QCOMPARE(StoredDword(key, "CharSet"), 1u);
      QCOMPARE(StoredDword(key, "Size"), 10u);
      QVERIFY(StoredValue(key, "Name") == nullptr);
      QVERIFY(StoredValue(key, "Style") == nullptr);
    }
    QVERIFY(StoredValue(kProductKey, "LastOpenPath") == nullptr);

    // The next load finds the key: no first run, and the stored language stays.
    targets.language = english ? 0x19 : 0x09;
    LoadSettings(store, targets, cfg, first_run, paths);
    QVERIFY(!first_run);
    QCOMPARE(cfg.English, english);
  }

  // A row changes one stored value and expects the rest at their fallbacks: limit 80, Convert QP
  // on, empty name, and style 9, which the test puts into cfg before loading.
  void storedValuesFollowTheReadingRules_data() {
    QTest::addColumn<QByteArray>("seed");  // lines of the Settings key
    QTest::addColumn<QByteArray>("font");  // lines of the Font key
    QTest::addColumn<int>("limit");
    QTest::addColumn<bool>("quoted_printable");
    QTest::addColumn<QByteArray>("font_name");
    QTest::addColumn<int>("font_style");
    QTest::addColumn<QByteArray>("font_line");  // what the file holds afterwards, "" = none
    QTest::addColumn<QByteArray>("limit_line");

    // A value of the wrong type counts as missing: the text "90" is not converted, the default 80
    // is used, and the file is corrected to dword 0x50, which is 80.
    QTest::newRow("limit as text")
        << QByteArray("\"Detection limit\"=\"90\"\r\n") << QByteArray() << 80 << true
        << QByteArray() << 9 << QByteArray() << QByteArray("\"Detection limit\"=dword:00000050");
    // 0x96 is 150, above the 100 that the dialog accepts. Loading does not check the range, so the
    // number is used and stays in the file.
    QTest::newRow("limit 150 kept")
        << QByteArray("\"Detection limit\"=dword:00000096\r\n") << QByteArray() << 150 << true
        << QByteArray() << 9 << QByteArray() << QByteArray("dword:00000096");
    QTest::newRow("limit 0 kept") << QByteArray("\"Detection limit\"=dword:00000000\r\n")
                                  << QByteArray() << 0 << true << QByteArray() << 9 << QByteArray()
                                  << QByteArray("dword:00000000");
    // The byte 00 does not mean off. Binary is the wrong type for a yes/no value, so the default
    // of on applies and is written back as 1.
    QTest::newRow("boolean as binary")
        << QByteArray("\"Convert QP\"=hex:00\r\n") << QByteArray() << 80 << true << QByteArray()
        << 9 << QByteArray() << QByteArray("\"Convert QP\"=dword:00000001");
    // The 7 is read as true but stays 7 in the file; a value of the right type is not rewritten in
    // a tidier form.
    QTest::newRow("boolean any number is true")
        << QByteArray("\"Convert QP\"=dword:00000007\r\n") << QByteArray() << 80 << true
        << QByteArray() << 9 << QByteArray() << QByteArray("\"Convert QP\"=dword:00000007");
    QTest::newRow("boolean zero") << QByteArray("\"Convert QP\"=dword:00000000\r\n") << QByteArray()
                                  << 80 << false << QByteArray() << 9 << QByteArray()
                                  << QByteArray("\"Convert QP\"=dword:00000000");
    // A style has to be exactly one byte. Two bytes are refused, and the fallback 2 takes their
    // place in cfg and in the file.
    QTest::newRow("two-byte style")
        << QByteArray() << QByteArray("\"Style\"=hex:01,02\r\n") << 80 << true << QByteArray() << 2
        << QByteArray("\"Style\"=hex:02") << QByteArray();
    // The result 2 is neither the stored 1 nor the 9 already in cfg, which shows that a number is
    // replaced by the fallback and not converted.
    QTest::newRow("style as number")
        << QByteArray() << QByteArray("\"Style\"=dword:00000001\r\n") << 80 << true << QByteArray()
        << 2 << QByteArray("\"Style\"=hex:02") << QByteArray();
    // Zero bytes are a case apart: there is no fallback and no correction, and cfg keeps its 9.
    // The line end is part of the expected text, since "hex:" alone would also match a style with
    // bytes in it.
    QTest::newRow("empty style keeps the field")
        << QByteArray() << QByteArray("\"Style\"=hex:\r\n") << 80 << true << QByteArray() << 9
        << QByteArray("\"Style\"=hex:\r\n") << QByteArray();
    QTest::newRow("one-byte style")
        << QByteArray() << QByteArray("\"Style\"=hex:05\r\n") << 80 << true << QByteArray() << 5
        << QByteArray("\"Style\"=hex:05") << QByteArray();
    QTest::newRow("empty name stays empty")
        << QByteArray() << QByteArray("\"Name\"=\"\"\r\n") << 80 << true << QByteArray() << 9
        << QByteArray("\"Name\"=\"\"") << QByteArray();
    // A name of the wrong type is replaced by the pane's face and written back. This differs from
    // a missing name, which gives an empty one and leaves the file alone.
    QTest::newRow("name as number")
        << QByteArray() << QByteArray("\"Name\"=dword:00000001\r\n") << 80 << true
        << QByteArray("Pane Face") << 9 << QByteArray("\"Name\"=\"Pane Face\"") << QByteArray();
    // Type 2 holds UTF-16 with the low byte first: 41,00 is "A" and 00,00 ends the text. It is
    // accepted as text, and the line keeps its type.
    QTest::newRow("name as expandable text")
        << QByteArray() << QByteArray("\"Name\"=hex(2):41,00,00,00\r\n") << 80 << true
        << QByteArray("A") << 9 << QByteArray("\"Name\"=hex(2):41,00,00,00") << QByteArray();
  }
  void storedValuesFollowTheReadingRules() {
    QFETCH(QByteArray, seed);
    QFETCH(QByteArray, font);
    QFETCH(int, limit);
    QFETCH(bool, quoted_printable);
    QFETCH(QByteArray, font_name);
    QFETCH(int, font_style);
    QFETCH(QByteArray, font_line);
    QFETCH(QByteArray, limit_line);
    // Both keys are written even when a row has no lines for one of them, so the load finds the
    // Settings key and does not take this for a first start.
    Seed("[HKEY_CURRENT_USER\\SOFTWARE\\LUMAR\\Settings]\r\n" + seed.toStdString() +
         "\r\n[HKEY_CURRENT_USER\\SOFTWARE\\LUMAR\\Settings\\Font]\r\n" + font.toStdString());
    RegistryFileStore store(folder());
    FakeTargets targets;
    // These values differ from the usual defaults, so a result taken from the pane can be
    // recognised.
    targets.pane = {"Pane Face", 12, 204, kStyleItalic};
    TCfg cfg;
    cfg.FontStyle = 9;  // what an earlier load or the dialog left
    bool first_run = true;
    LastPaths paths;
    LoadSettings(store, targets, cfg, first_run, paths);

    QVERIFY(!first_run);
    QCOMPARE(cfg.DetectionLimit, limit);
    QCOMPARE(cfg.ConvertQP, quoted_printable);
    QCOMPARE(QByteArray::fromStdString(cfg.FontName), font_name);
    QCOMPARE(int{cfg.FontStyle}, font_style);
    const std::string stored = ReadBytes(file());
    // With no font line expected, neither name nor style may appear anywhere in the file. The
    // search covers the interface font as well, so it also shows that missing values are not
    // filled in there.
    if (!font_line.isEmpty()) {
      QVERIFY2(stored.find(font_line.toStdString()) != std::string::npos, stored.c_str());
    } else {
      QVERIFY(stored.find("\"Name\"") == std::string::npos);
      QVERIFY(stored.find("\"Style\"") == std::string::npos);
    }
    if (!limit_line.isEmpty()) {
      QVERIFY2(stored.find(limit_line.toStdString()) != std::string::npos, stored.c_str());
    }
  }

  // Only the interface font is stored, which lets one load show both sources: the pane for the
  // text font and the file for the other.
  void fontsComeFromThePaneAndGoToTheDialogs() {
    Seed(
        "[HKEY_CURRENT_USER\\SOFTWARE\\LUMAR\\Settings\\SysFont]\r\n"
        "\"Name\"=\"A face name longer than thirty-one characters\"\r\n"
        "\"Size\"=dword:0000000c\r\n\"CharSet\"=dword:000000cc\r\n\"Style\"=hex:01\r\n");
    RegistryFileStore store(folder());
    FakeTargets targets;
    targets.pane = {"Courier", 14, 0, kStyleBold};
    TCfg cfg;
    bool first_run = false;
    LastPaths paths;
    LoadSettings(store, targets, cfg, first_run, paths);
    // The text font's defaults are the pane's; the interface font's size defaults to 10.
    QCOMPARE(cfg.FontSize, 14);
    QCOMPARE(cfg.FontCharset, 0);
    // The stored name is missing, so the dialog keeps its face. Size 14 and character set 0 come
    // from the pane, but its bold does not: the style is 0.
    QCOMPARE(targets.dialogs[0], (FontAttributes{"MS Sans Serif", 14, 0, 0}));
    QCOMPARE(cfg.SysFontName, std::string("A face name longer than thirty-one characters"));
    // The dialog gets the first 31 characters of the face, up to "thirty-", while cfg above keeps
    // the full name. 0x0c is size 12, 0xcc character set 204, and style byte 01 is bold.
    QCOMPARE(targets.dialogs[1],
             (FontAttributes{"A face name longer than thirty-", 12, 204, kStyleBold}));
    // The load ends with the windows taking the dialogs' fonts, then the language.
    QCOMPARE(targets.pane, targets.dialogs[0]);
    QCOMPARE(targets.languages, 1);
  }

  void lastFoldersComeBackUnchanged() {
    // The file is UTF-8; the program sees Windows-1251.
    Seed(
        "[HKEY_CURRENT_USER\\SOFTWARE\\LUMAR]\r\n"
        "\"LastOpenPath\"=\"/home/u/Тексты\"\r\n\"LastSavePath\"=\"/srv\"\r\n");
    RegistryFileStore store(folder());
    FakeTargets targets;
    TCfg cfg;
    bool first_run = false;
    LastPaths paths;
    LoadSettings(store, targets, cfg, first_run, paths);
    QCOMPARE(targets.open_folder, "/home/u/" + W("Тексты"));
    // The load adds a slash to the remembered path. A save keeps the part before the last slash,
    // so without it "/home/u/Тексты" would come back as "/home/u".
    QCOMPARE(paths.open, "/home/u/" + W("Тексты") + "/");
    QCOMPARE(targets.save_folder, std::string("/srv"));
    // The folder of a root file is the empty text, and that is stored: the "/srv" from before must
    // be gone after the next load.
    paths.save = "/letter.txt";  // a file saved in the root folder
    SaveLastPaths(store, paths);
    LoadSettings(store, targets, cfg, first_run, paths);
    QCOMPARE(targets.open_folder, "/home/u/" + W("Тексты"));
    QCOMPARE(targets.save_folder, std::string());
  }

  // An empty path means that no file was opened or saved, so the stored folder stays and no new
  // value is made. Compare a file in the root, whose empty folder does replace the stored one.
  void emptyLastPathsLeaveTheStoredOnes() {
    Seed("[HKEY_CURRENT_USER\\SOFTWARE\\LUMAR]\r\n\"LastOpenPath\"=\"/texts\"\r\n");
    RegistryFileStore store(folder());
    SaveLastPaths(store, LastPaths{});
    QVERIFY(ReadBytes(file()).find("\"LastOpenPath\"=\"/texts\"") != std::string::npos);
    QVERIFY(ReadBytes(file()).find("LastSavePath") == std::string::npos);
  }

  void saveWritesEveryFieldAndLoadReadsItBack() {
    RegistryFileStore store(folder());
    TCfg saved = DefaultSettings(0x19);
    saved.ConvertQP = false;
    saved.DetectionLimit = 150;
    saved.ThoroughDetection = false;  // the default is on: off must survive the round trip
    saved.FontName = W("Моноширинный");
    saved.FontStyle = kStyleBold | kStyleUnderline;
    saved.SysFontName = "";
    saved.SysFontSize = 9;
    // Saving without an earlier load creates the keys itself, which is why the load below does not
    // report a first run.
    SaveSettings(store, saved);
    FakeTargets targets;
    targets.language = 0x19;
    TCfg cfg;
    bool first_run = true;
    LastPaths paths;
    LoadSettings(store, targets, cfg, first_run, paths);
    QVERIFY(!first_run);
    QCOMPARE(cfg.ConvertQP, false);
    QCOMPARE(cfg.DetectionLimit, 150);
    QCOMPARE(cfg.ThoroughDetection, false);
    QCOMPARE(cfg.English, false);
    QCOMPARE(cfg.FontName, W("Моноширинный"));
    QCOMPARE(int{cfg.FontStyle}, kStyleBold | kStyleUnderline);
    QCOMPARE(cfg.SysFontName, std::string());
    QCOMPARE(targets.dialogs[1].name, std::string("MS Sans Serif"));  // empty keeps the face
    QCOMPARE(cfg.SysFontSize, 9);
    // This line can only come from the interface font, as the text font has a name. An empty name
    // is saved as an empty text and not left out.
    QVERIFY(ReadBytes(file()).find("\"Name\"=\"\"") != std::string::npos);
  }

  // A folder that cannot be made: the program runs on the defaults, with one note that
  // settings will not be saved.
  void aFolderThatCannotBeMadeGivesTheDefaultsAndANote() {
    // A plain file takes the folder's name, so the folder cannot be created, whatever rights the
    // tests run with.
    QVERIFY(WriteBytes(dir_.path() + "/LUMAR", "a file where the folder should be"));
    std::vector<std::string> notes;
    RegistryFileStore store(folder(), [&](const std::string& n) { notes.push_back(n); });
    FakeTargets targets;
    TCfg cfg;
    // The 33 and the "/kept/" below are leftovers that the load has to replace even though it can
    // read nothing.
    cfg.DetectionLimit = 33;
    bool first_run = false;
    LastPaths paths{"/kept/", ""};
    LoadSettings(store, targets, cfg, first_run, paths);
    QVERIFY(first_run);
    QCOMPARE(cfg.DetectionLimit, 80);
    QCOMPARE(cfg.TrayIcon, true);
    QCOMPARE(notes.size(), std::size_t{1});
    QVERIFY(notes[0].find("settings will not be saved") != std::string::npos);
    QCOMPARE(paths.open, std::string());
    QCOMPARE(targets.languages, 1);
    SaveSettings(store, cfg);  // fails, and says nothing new
    QCOMPARE(notes.size(), std::size_t{1});
  }

  // The result is what stands before the last slash. A file in the root and a bare name both give
  // the empty text, so the caller cannot tell them apart.
  void folderOf_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");
    QTest::newRow("file in a folder") << "/home/u/letter.txt"
                                      << "/home/u";
    QTest::newRow("file in the root") << "/letter.txt"
                                      << "";
    QTest::newRow("bare name") << "letter.txt"
                               << "";
    QTest::newRow("folder with separator") << "/home/u/"
                                           << "/home/u";
    QTest::newRow("empty") << ""
                           << "";
  }
  void folderOf() {
    QFETCH(QString, path);
    QFETCH(QString, folder);
    QCOMPARE(QString::fromStdString(FolderOf(path.toStdString())), folder);
  }

  void primaryLanguageIds() {
    QCOMPARE(PrimaryLanguageId(QLocale::Russian), std::uint8_t{0x19});
    QCOMPARE(PrimaryLanguageId(QLocale::English), std::uint8_t{0x09});
    QCOMPARE(PrimaryLanguageId(QLocale::German), std::uint8_t{0x07});
    QCOMPARE(PrimaryLanguageId(QLocale::Ukrainian), std::uint8_t{0x22});
    // Zulu shows the result for a language without an id in the function: 0.
    QCOMPARE(PrimaryLanguageId(QLocale::Zulu), std::uint8_t{0x00});
  }

  void fontAttributesOfQtFonts() {
    QFont design(QStringLiteral("MS Sans Serif"));
    design.setPixelSize(13);
    // 13 pixels at 96 dots per inch are 9.75 points, which is reported as 10. A QFont has no
    // character set, so the caller passes it in and gets it back.
    QCOMPARE(FontAttributesOf(design, 1), (FontAttributes{"MS Sans Serif", 10, 1, 0}));
    // An empty name keeps the family of the font passed in. The 0 for the character set leaves no
    // trace in the QFont, so the 204 below is simply the argument.
    const QFont styled = WithFontAttributes(design, {"", 12, 0, kStyleBold | kStyleStrikeOut});
    QCOMPARE(styled.family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(FontAttributesOf(styled, 204),
             (FontAttributes{"MS Sans Serif", 12, 204, kStyleBold | kStyleStrikeOut}));
  }
};

// The font tests need a GUI application object, which this macro creates.
QTEST_MAIN(SettingsIoTest)
#include "settings_io_test.moc"
