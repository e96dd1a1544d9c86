// The file store: its format, its reading results, what happens to a broken or unreadable
// file, permissions, and two writers at once.

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include "app_test_support.h"
#include "settings/registry_file_store.h"

using namespace lumar;
using lumar::test::ReadBytes;
using lumar::test::W;
using lumar::test::WriteBytes;

namespace {

// Permission bits without the file type, which the mask removes. A failed stat gives 0, which
// matches none of the modes expected below.
mode_t ModeOf(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

// Names without the folder, so callers put the folder in front before reading one. These are files
// that were moved aside whole; copies made because of single bad lines are named "damaged"
// instead.
QStringList CorruptCopies(const QString& folder) {
  return QDir(folder).entryList({QStringLiteral("settings.reg.corrupt-*")}, QDir::Files);
}

}  // namespace

class SettingsStoreTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  // The "cfg" level is not created by init(), so a store has to make two folders, and a test can
  // block it by putting a file there.
  QString folder() const { return dir_.path() + QStringLiteral("/cfg/LUMAR"); }
  QString file() const { return folder() + QStringLiteral("/settings.reg"); }
  // Gives a new store on each call, as a new start of the program would. What a second store reads
  // must therefore come from the file and not from the memory of the first.
  RegistryFileStore Store() const { return RegistryFileStore(folder().toStdString()); }

 private slots:
  // Runs before each test and each data row. The directory is removed with its content, so it is
  // created again.
  void init() {
    QDir(dir_.path()).removeRecursively();
    QDir().mkpath(dir_.path());
  }

  // Fixes the exact bytes: CRLF line ends, numbers as eight hex digits (80 is 00000050), and a
  // blank line after the header and after each key. The parent key SOFTWARE\LUMAR has no values
  // and gets no line. The file is read while the store still exists, so a write has to reach the
  // disk without a closing step.
  void writesTheRegistryEditorsFormat() {
    RegistryFileStore store = Store();
    QVERIFY(store.OpenKey("SOFTWARE\\LUMAR\\Settings"));
    QVERIFY(store.WriteDword("Convert on start", 1));
    QVERIFY(store.WriteDword("Detection limit", 80));
    store.CloseKey();
    QVERIFY(store.OpenKey("SOFTWARE\\LUMAR\\Settings\\Font"));
    QVERIFY(store.WriteText("Name", "MS Sans Serif"));
    // The length is given explicitly because the literal "\0" would turn into an empty string.
    QVERIFY(store.WriteBinary("Style", std::string(1, '\0')));
    store.CloseKey();
    QCOMPARE(ReadBytes(file()),
             std::string("Windows Registry Editor Version 5.00\r\n"
                         "\r\n"
                         "[HKEY_CURRENT_USER\\SOFTWARE\\LUMAR\\Settings]\r\n"
                         "\"Convert on start\"=dword:00000001\r\n"
                         "\"Detection limit\"=dword:00000050\r\n"
                         "\r\n"
                         "[HKEY_CURRENT_USER\\SOFTWARE\\LUMAR\\Settings\\Font]\r\n"
                         "\"Name\"=\"MS Sans Serif\"\r\n"
                         "\"Style\"=hex:00\r\n"
                         "\r\n"));
  }

  void textsRoundTripByteForByte_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("stored_as");  // what the file holds
    // The text is in the program's Windows-1251 bytes, the stored form in the UTF-8 of the file.
    const auto row = [](const char* tag, const std::string& text, const char* stored) {
      QTest::newRow(tag) << QByteArray::fromStdString(text) << QByteArray(stored);
    };
    row("russian", W("Шрифт текста"), "\"Name\"=\"Шрифт текста\"");
    // Each backslash is doubled and each quote gets a backslash in front, so the pair \" in the
    // text becomes \\\" in the file.
    row("quote and backslash", "C:\\Texts\\\"a\"", "\"Name\"=\"C:\\\\Texts\\\\\\\"a\\\"\"");
    row("empty", "", "\"Name\"=\"\"");
    // A line break would end the quoted line, so such a text is stored as UTF-16 bytes, low byte
    // first: 61,00 is "a", 0d,00 and 0a,00 are the break, 62,00 is "b", and 00,00 ends the text.
    row("line break", "a\r\nb", "\"Name\"=hex(1):61,00,0d,00,0a,00,62,00,00,00");
    // 0x98 has no character in Windows-1251. It is stored as U+0098, in UTF-8 C2 98, so that it
    // survives the round trip; 0xFF is "я", D1 8F.
    row("byte 0x98", std::string("\x98\xFF"), "\"Name\"=\"\xC2\x98\xD1\x8F\"");
  }
  void textsRoundTripByteForByte() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, stored_as);
    {
      // The first store is gone at the end of this block, before the second one reads.
      RegistryFileStore store = Store();
      QVERIFY(store.OpenKey("SOFTWARE\\LUMAR"));
      QVERIFY(store.WriteText("Name", text.toStdString()));
    }
    QVERIFY2(ReadBytes(file()).find(stored_as.toStdString()) != std::string::npos,
             ReadBytes(file()).c_str());
    RegistryFileStore again = Store();
    QVERIFY(again.OpenKey("SOFTWARE\\LUMAR"));
    std::string back;
    QCOMPARE(again.ReadText("Name", back), ReadResult::kOk);
    QCOMPARE(QByteArray::fromStdString(back), text);
  }

  void readsTellAbsentFromAnotherType() {
    RegistryFileStore store = Store();
    QVERIFY(store.OpenKey("SOFTWARE\\LUMAR\\Settings"));
    QVERIFY(store.WriteText("Detection limit", "90"));
    QVERIFY(store.WriteDword("Tray Icon", 0));
    QVERIFY(store.WriteBinary("Style", "\x01\x02"));
    // Start values that show whether a failed read touches its output: the number must still be 7
    // and the text still "kept" after the refused reads.
    std::uint32_t number = 7;
    std::string text = "kept";
    std::string bytes;
    QCOMPARE(store.ReadDword("Detection limit", number), ReadResult::kWrongType);
    QCOMPARE(store.ReadDword("Missing", number), ReadResult::kAbsent);
    QCOMPARE(number, 7u);
    QCOMPARE(store.ReadDword("tray icon", number), ReadResult::kOk);  // names ignore case
    QCOMPARE(number, 0u);
    QCOMPARE(store.ReadText("Tray Icon", text), ReadResult::kWrongType);
    QCOMPARE(text, std::string("kept"));
    QCOMPARE(store.ReadBinary("Style", bytes), ReadResult::kOk);
    QCOMPARE(bytes, std::string("\x01\x02"));
    // Binary reads are strict too: a text is not handed out as its raw bytes.
    QCOMPARE(store.ReadBinary("Detection limit", bytes), ReadResult::kWrongType);
  }

  void readsAHandWrittenExport() {
    QDir().mkpath(folder());
    // Forms that the store does not write itself but has to accept: a byte order mark, bare LF
    // line ends, a comment, a number with one digit, a value continued on the next line, a value
    // deleted by "=-", the default value "@", and a section with a minus that deletes its key.
    QVERIFY(WriteBytes(file(),
                       "\xEF\xBB\xBFWindows Registry Editor Version 5.00\n"
                       "\n"
                       "; written by hand\n"
                       "[HKEY_CURRENT_USER\\Software\\Lumar\\Settings]\n"
                       "\"English\"=dword:1\n"
                       "\"Path\"=hex(2):25,00,48,00,4f,00,4d,00,45,00,25,00,00,00\n"
                       "\"Long\"=hex:01,02,\\\n"
                       "  03,04\n"
                       "\"Gone\"=dword:00000005\n"
                       "\"Gone\"=-\n"
                       "@=\"default\"\n"
                       "\"Cut\"=hex(1):61,00,00,00,62,00,00,00\n"
                       "[-HKEY_CURRENT_USER\\SOFTWARE\\Other]\n"
                       "\"Ignored\"=dword:00000001\n"));
    RegistryFileStore store = Store();
    // The file has a line for the Settings subkey only; its parent exists through it. The
    // different case of the name does not matter.
    QVERIFY(store.KeyExists("SOFTWARE\\LUMAR"));
    // A section with a minus creates nothing, and the value line under it is dropped with it.
    QVERIFY(!store.KeyExists("SOFTWARE\\Other"));
    QVERIFY(store.OpenKey("SOFTWARE\\LUMAR\\SETTINGS"));
    std::uint32_t n = 0;
    QCOMPARE(store.ReadDword("English", n), ReadResult::kOk);
    QCOMPARE(n, 1u);
    std::string text;
    QCOMPARE(store.ReadText("Path", text), ReadResult::kOk);  // not expanded
    QCOMPARE(text, std::string("%HOME%"));
    // The empty name stands for the default value, written as "@" in the file.
    QCOMPARE(store.ReadText("", text), ReadResult::kOk);
    QCOMPARE(text, std::string("default"));
    QCOMPARE(store.ReadText("Cut", text), ReadResult::kOk);  // up to the first NUL
    QCOMPARE(text, std::string("a"));
    std::string bytes;
    QCOMPARE(store.ReadBinary("Long", bytes), ReadResult::kOk);
    QCOMPARE(bytes, std::string("\x01\x02\x03\x04"));
    // The later "=-" line removes the 5 set just before it, so the order of lines counts.
    QCOMPARE(store.ReadDword("Gone", n), ReadResult::kAbsent);
    // A write keeps what it does not change, the default value and the key's case included.
    QVERIFY(store.WriteDword("English", 0));
    const std::string after = ReadBytes(file());
    QVERIFY(after.find("[HKEY_CURRENT_USER\\Software\\Lumar\\Settings]") != std::string::npos);
    QVERIFY(after.find("@=\"default\"") != std::string::npos);
    // The value that was split over two lines is written back on one, since four bytes fit; the
    // bytes are what is kept, not the layout.
    QVERIFY(after.find("\"Long\"=hex:01,02,03,04") != std::string::npos);
    QVERIFY(after.find("\"English\"=dword:00000000") != std::string::npos);
  }

  void longBinaryValuesWrapAndReadBack() {
    // 100 bytes take 299 characters as hex with commas, enough to make the writer break the line.
    const std::string bytes(100, '\x5A');
    {
      RegistryFileStore store = Store();
      QVERIFY(store.OpenKey("SOFTWARE\\LUMAR"));
      QVERIFY(store.WriteBinary("Blob", bytes));
    }
    const std::string text = ReadBytes(file());
    // A break is a comma, a backslash, CRLF and two spaces of indent. The hex digits are in lower
    // case.
    QVERIFY(text.find(",\\\r\n  5a") != std::string::npos);
    RegistryFileStore again = Store();
    QVERIFY(again.OpenKey("SOFTWARE\\LUMAR"));
    std::string back;
    QCOMPARE(again.ReadBinary("Blob", back), ReadResult::kOk);
    QCOMPARE(back, bytes);
  }

  // Without the header nothing in the file is trusted, not even a well-formed key line. The file
  // is moved, not copied, so the old name is free and the next write starts a new file.
  void fileNotInTheFormatIsMovedAsideAndLoadGoesOn() {
    const std::string content = "[HKEY_CURRENT_USER\\SOFTWARE\\LUMAR]\n";  // no header
    QDir().mkpath(folder());
    QVERIFY(WriteBytes(file(), content));
    RegistryFileStore store = Store();
    QVERIFY(!store.KeyExists("SOFTWARE\\LUMAR"));  // as on a first start
    const QStringList copies = CorruptCopies(folder());
    QCOMPARE(copies.size(), 1);
    QCOMPARE(ReadBytes(folder() + "/" + copies[0]), content);
    QVERIFY(!QFile::exists(file()));
    QVERIFY(store.OpenKey("SOFTWARE\\LUMAR\\Settings"));
    QVERIFY(store.WriteDword("Tray Icon", 1));
    QVERIFY(ParseRegistryFile(ReadBytes(file())).has_value());
    // Still one copy: the write after the move found no file to put aside.
    QCOMPARE(CorruptCopies(folder()).size(), 1);
  }

  // A line that cannot be read is left out; the values around it are kept, and before the
  // file is rewritten without it a copy keeps it.
  void damagedLinesAreLeftOutAndTheRestKept_data() {
    // Each row breaks one line in its own way: a line of no known form, a character after the
    // eight digits, a single byte where UTF-16 needs pairs, a missing end quote, and a missing end
    // bracket.
    QTest::addColumn<QByteArray>("bad");
    QTest::newRow("garbage line") << QByteArray("xyz");
    QTest::newRow("bad dword") << QByteArray("\"A\"=dword:12345678Z");
    QTest::newRow("odd UTF-16") << QByteArray("\"A\"=hex(1):61");
    QTest::newRow("unclosed text") << QByteArray("\"A\"=\"abc");
    QTest::newRow("unclosed key") << QByteArray("[HKEY_CURRENT_USER\\SOFTWARE");
  }
  void damagedLinesAreLeftOutAndTheRestKept() {
    QFETCH(QByteArray, bad);
    // The bad line is always the fourth: header, key and "Before" come first. "After" stands
    // behind it in another key, so reading must pick up again at the next section.
    const std::string content =
        "Windows Registry Editor Version 5.00\n"
        "[HKEY_CURRENT_USER\\SOFTWARE\\LUMAR]\n"
        "\"Before\"=dword:00000001\n" +
        bad.toStdString() +
        "\n[HKEY_CURRENT_USER\\SOFTWARE\\LUMAR\\Settings]\n"
        "\"After\"=dword:00000002\n";
    QDir().mkpath(folder());
    QVERIFY(WriteBytes(file(), content));
    QStringList notes;
    RegistryFileStore store(folder().toStdString(),
                            [&](const std::string& n) { notes << QString::fromStdString(n); });
    std::uint32_t v = 0;
    QVERIFY(store.OpenKey("SOFTWARE\\LUMAR"));
    QCOMPARE(store.ReadDword("Before", v), ReadResult::kOk);
    QCOMPARE(v, 1u);
    store.CloseKey();
    QVERIFY(store.OpenKey("SOFTWARE\\LUMAR\\Settings"));
    QCOMPARE(store.ReadDword("After", v), ReadResult::kOk);
    QCOMPARE(v, 2u);
    // One note for the whole run, although two keys were opened and two values read.
    QCOMPARE(notes.size(), 1);
    QVERIFY2(notes[0].contains("line 4"), qPrintable(notes[0]));
    QCOMPARE(ReadBytes(file()), content);  // reading changes nothing
    // The first write is what would lose the bad line, so the copy is made now. It holds the old
    // content in full, while the file itself becomes valid again.
    QVERIFY(store.WriteDword("New", 3));
    const QStringList copies =
        QDir(folder()).entryList({"settings.reg.damaged-*"}, QDir::Files | QDir::Hidden);
    QCOMPARE(copies.size(), 1);
    QCOMPARE(ReadBytes(folder() + "/" + copies[0]), content);
    QVERIFY(ParseRegistryFile(ReadBytes(file())).has_value());
  }

  void secondBrokenFileGetsANameOfItsOwn() {
    QDir().mkpath(folder());
    // Both rounds run in quick succession, so a name that could repeat within that time would let
    // the second copy replace the first. The move frees the old name for the next round.
    for (int i = 0; i < 2; ++i) {
      QVERIFY(WriteBytes(file(), "broken " + std::to_string(i)));
      QVERIFY(!Store().KeyExists("SOFTWARE\\LUMAR"));
    }
    QCOMPARE(CorruptCopies(folder()).size(), 2);
  }

  void unreadableFileIsNeverReplaced() {
    // A folder where the file should be: it exists but cannot be read as one.
    QVERIFY(QDir().mkpath(file()));
    RegistryFileStore store = Store();
    // Opening fails instead of treating the path as a missing or broken file; otherwise the store
    // would move aside or overwrite something it was unable to read.
    QVERIFY(!store.OpenKey("SOFTWARE\\LUMAR\\Settings"));
    QVERIFY(QFileInfo(file()).isDir());
    QVERIFY(CorruptCopies(folder()).isEmpty());
  }

  void keyThatCannotBeCreatedFailsQuietly() {
    // The file blocks the "cfg" level, so the settings folder below it cannot be made. Each call
    // reports false, and so does a write after the failed open.
    QVERIFY(WriteBytes(dir_.path() + "/cfg", "a file, not a folder"));
    RegistryFileStore store = Store();
    QVERIFY(!store.KeyExists("SOFTWARE\\LUMAR"));
    QVERIFY(!store.OpenKey("SOFTWARE\\LUMAR"));
    QVERIFY(!store.WriteDword("A", 1));
  }

  // The folder is the user's to set; the file is theirs alone.
  void anExistingFolderKeepsItsModeAndTheFileIsTheUsersAlone() {
    // With the mask at 0, the modes found below come from the store alone. A file created with
    // default rights would show up as 0666 instead of being narrowed by the tester's own mask.
    const mode_t old_mask = ::umask(0);
    QDir().mkpath(folder());
    // Qt keeps one hex digit each for owner, user, group and others, so 0x7755 is the mode 0755.
    QVERIFY(QFile::setPermissions(folder(), QFile::Permissions(0x7755)));
    RegistryFileStore store = Store();
    QVERIFY(store.OpenKey("SOFTWARE\\LUMAR"));
    QVERIFY(store.WriteDword("A", 1));
    ::umask(old_mask);
    QCOMPARE(ModeOf(folder()), mode_t{0755});
    QCOMPARE(ModeOf(file()), mode_t{0600});
    // Nothing is left beside the file but its lock.
    QCOMPARE(QDir(folder()).entryList(QDir::Files | QDir::Hidden),
             QStringList({"settings.reg", "settings.reg.lock"}));
  }

  void newFoldersAreCreatedPrivate() {
    RegistryFileStore store(dir_.path().toStdString() + "/a/b/LUMAR");
    QVERIFY(store.OpenKey("SOFTWARE\\LUMAR"));
    // The folders made on the way are as private as the last one.
    QCOMPARE(ModeOf(dir_.path() + "/a"), mode_t{0700});
    QCOMPARE(ModeOf(dir_.path() + "/a/b/LUMAR"), mode_t{0700});
  }

  // Two instances writing at once: every write reads the file afresh under the lock, so
  // no value of the other writer is lost and the file is never torn.
  void twoWritersLoseNothing() {
    // Four processes with 25 values each give 100 names that do not clash, and one name they all
    // write.
    constexpr int kWriters = 4;
    constexpr int kValues = 25;
    const std::string where = folder().toStdString();
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
      // Real processes are used, since each then has its own store and memory and they can meet
      // only through the files.
      const pid_t pid = ::fork();
      // The child reports through its exit code, because a failed check here would be recorded in
      // its own copy of the test only. It leaves by _exit, so it neither runs exit handlers nor
      // goes on with the remaining tests.
      if (pid == 0) {
        RegistryFileStore store(where);
        bool ok = store.OpenKey("SOFTWARE\\LUMAR\\Settings");
        for (int v = 0; v < kValues && ok; ++v) {
          ok = store.WriteDword("w" + std::to_string(w) + "v" + std::to_string(v),
                                static_cast<std::uint32_t>(v));
          // All children write this name, so they compete for one value as well as for the file.
          ok = ok && store.WriteDword("shared", static_cast<std::uint32_t>(w));
        }
        ::_exit(ok ? 0 : 1);
      }
      QVERIFY(pid > 0);
      children.push_back(pid);
    }
    // The file may be examined only after all children have ended. A child killed by a signal
    // fails the check too, as WIFEXITED is then false.
    for (const pid_t pid : children) {
      int status = 0;
      QCOMPARE(::waitpid(pid, &status, 0), pid);
      QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const auto keys = ParseRegistryFile(ReadBytes(file()));
    QVERIFY(keys.has_value());
    const RegistryKey& key = keys->at("HKEY_CURRENT_USER\\SOFTWARE\\LUMAR\\Settings");
    // 4 × 25 values plus "shared" make 101. A writer that saved an outdated copy of the file would
    // drop names of the others and lower the count.
    QCOMPARE(key.values().size(), std::size_t{kWriters * kValues + 1});
    const RegistryValue* shared = key.Find("shared");
    // Which child wrote last is open, so the type is checked and not the number.
    QVERIFY(shared != nullptr && shared->type == ValueType::kDword);
    // The two files are the settings and their lock.
    QCOMPARE(QDir(folder()).entryList(QDir::Files).size(), 2);  // no temporary file left
  }

  void defaultFolderFollowsTheBaseDirectoryRules() {
    // The environment belongs to the whole process, so the values are kept here and put back at
    // the end.
    const QByteArray old_config = qgetenv("XDG_CONFIG_HOME");
    const QByteArray old_home = qgetenv("HOME");
    qputenv("HOME", "/home/someone");
    qputenv("XDG_CONFIG_HOME", "/x/config");
    QCOMPARE(RegistryFileStore::DefaultFolder(), std::string("/x/config/LUMAR"));
    // A relative path is ignored and gives the same result as an unset variable: .config below
    // HOME.
    qputenv("XDG_CONFIG_HOME", "relative/config");
    QCOMPARE(RegistryFileStore::DefaultFolder(), std::string("/home/someone/.config/LUMAR"));
    qunsetenv("XDG_CONFIG_HOME");
    QCOMPARE(RegistryFileStore::DefaultFolder(), std::string("/home/someone/.config/LUMAR"));
    qputenv("XDG_CONFIG_HOME", old_config);
    qputenv("HOME", old_home);
  }
};

// A QCoreApplication is enough here, so these tests run without a display.
QTEST_GUILESS_MAIN(SettingsStoreTest)
#include "settings_store_test.moc"
