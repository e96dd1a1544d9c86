// One table of settings files against the store: each file is written into a fresh
// folder, every value the load reads is read by the store's rules, and what the store kept,
// said and wrote back is checked.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "settings/reg_format.h"
#include "settings/registry_file_store.h"
#include "settings/settings_values.h"
#include "settings/utf16.h"

namespace lumar {
namespace {

const std::string kHeader = "Windows Registry Editor Version 5.00\r\n\r\n";
const std::string kSettings = "[HKEY_CURRENT_USER\\SOFTWARE\\LUMAR\\Settings]\r\n";
const std::string kFont = "[HKEY_CURRENT_USER\\SOFTWARE\\LUMAR\\Settings\\Font]\r\n";

// Binary mode keeps the CRLF ends and the two bytes of a UTF-16 mark as they are on disk. A file
// that can't be opened gives a marker text, so a search in it fails and nothing throws.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<missing>";
  return {std::istreambuf_iterator<char>(in), {}};
}

// What a load reads, by the same rules.
struct Loaded {
  // Apart from style, the starting values differ from the defaults passed in LoadLikeAStart (limit
  // 0 against 80, size 0 against 10), so a read that leaves its field alone shows up.
  std::int32_t limit = 0;
  bool english = false;
  bool tray = false;
  std::int32_t size = 0;
  std::int32_t charset = 0;
  std::uint8_t style = 0;
  std::string name;
};

// The order of the reads is the order of the notes: CharSet is read before Size, so its note comes
// first even where the file lists Size first. The batch spans all seven reads and ends on return,
// before the caller looks at the file.
Loaded LoadLikeAStart(SettingsStore& store) {
  Loaded l;
  SettingsBatch batch(store);
  ReadBoolean(store, {kSettingsKey, "Tray Icon"}, l.tray, true);
  ReadNumber(store, {kSettingsKey, "Detection limit"}, l.limit, 80, kDetectionLimitRange);
  ReadBoolean(store, {kSettingsKey, "English"}, l.english, true);
  ReadTextValue(store, {kTextFontKey, "Name"}, l.name, "MS Sans Serif");
  ReadNumber(store, {kTextFontKey, "CharSet"}, l.charset, 1, kCharsetRange);
  ReadNumber(store, {kTextFontKey, "Size"}, l.size, 10, kFontSizeRange);
  ReadStyle(store, {kTextFontKey, "Style"}, l.style, 0);
  return l;
}

struct SettingsCase {
  const char* name;
  std::function<std::string()> file;  // the file's bytes; empty: no file
  std::function<void(const Loaded&, const std::vector<std::string>& notes,
                     const std::string& after)>
      check;
};

// Puts one value before 20,000 values the load never asks for and one after them, so a read that
// stops early loses the font size.
std::string Huge() {
  std::string text = kHeader + kSettings + "\"Detection limit\"=dword:0000005a\r\n";
  for (int i = 0; i < 20000; ++i) {
    text += "\"Extra " + std::to_string(i) + "\"=dword:00000001\r\n";
  }
  return text + kFont + "\"Size\"=dword:0000000c\r\n";
}

const SettingsCase kCases[] = {
    {"HugeFileIsReadWhole", Huge,
     [](const Loaded& l, const std::vector<std::string>& notes, const std::string& after) {
       EXPECT_EQ(l.limit, 90);
       EXPECT_EQ(l.size, 12);
       EXPECT_TRUE(notes.empty());
       EXPECT_NE(after.find("\"Extra 19999\"=dword:00000001"), std::string::npos);
     }},
    {"CutInItsLastLineKeepsEveryValueBefore",
     [] {
       return kHeader + kSettings + "\"Detection limit\"=dword:0000005f\r\n\"English\"=dword:0" +
              "";
     },
     [](const Loaded& l, const std::vector<std::string>& notes, const std::string& after) {
       EXPECT_EQ(l.limit, 95);  // kept
       EXPECT_TRUE(l.english);  // the cut value is the default, not 0
       ASSERT_FALSE(notes.empty());
       EXPECT_NE(notes[0].find("line 5"), std::string::npos) << notes[0];
       EXPECT_NE(after.find("\"Detection limit\"=dword:0000005f"), std::string::npos) << after;
     }},
    {"CutInsideAHexValue",
     [] { return kHeader + kFont + "\"Size\"=dword:0000000b\r\n\"Style\"=hex:01,\\\r\n  0"; },
     [](const Loaded& l, const std::vector<std::string>&, const std::string&) {
       EXPECT_EQ(l.size, 11);
       // The first byte, 01, is whole, but the continued line breaks off inside the second. The
       // value is dropped as one, so the default 0 is expected and not 1.
       EXPECT_EQ(l.style, 0);
     }},
    {"Utf16WithAByteOrderMarkIsReadAndWrittenBackSo",
     [] {
       return "\xFF\xFE" +
              Utf8ToUtf16Le(kHeader + kSettings + "\"Detection limit\"=dword:00000046\r\n" + kFont +
                            "\"Name\"=\"Моноширинный\"\r\n");
     },
     [](const Loaded& l, const std::vector<std::string>& notes, const std::string& after) {
       EXPECT_EQ(l.limit, 70);
       EXPECT_EQ(l.name, "\xCC\xEE\xED\xEE\xF8\xE8\xF0\xE8\xED\xED\xFB\xE9");  // Windows-1251
       EXPECT_TRUE(notes.empty());
       ASSERT_EQ(after.substr(0, 2), "\xFF\xFE");
       const std::string text = Utf16LeToUtf8(after.substr(2));
       EXPECT_NE(text.find("\"Name\"=\"Моноширинный\""), std::string::npos) << text;
       // The file had no Tray Icon, so this is the default true, written back in the file's own
       // encoding.
       EXPECT_NE(text.find("\"Tray Icon\"=dword:00000001"), std::string::npos) << text;
     }},
    {"OutOfRangeValuesTakeTheirDefaultsAndAreSaidOnce",
     [] {
       // The limit has all its bits set, which is -1 as a signed 32-bit number; 0x7fffffff is the
       // largest such number, and 0x100 is 256. Name is valid and must not suffer from its
       // neighbours.
       return kHeader + kSettings + "\"Detection limit\"=dword:ffffffff\r\n" + kFont +
              "\"Size\"=dword:7fffffff\r\n\"CharSet\"=dword:00000100\r\n\"Style\"=hex:f0\r\n"
              "\"Name\"=\"Arial\"\r\n";
     },
     [](const Loaded& l, const std::vector<std::string>& notes, const std::string& after) {
       EXPECT_EQ(l.limit, 80);
       EXPECT_EQ(l.size, 10);
       EXPECT_EQ(l.charset, 1);
       EXPECT_EQ(l.style, 0);
       EXPECT_EQ(l.name, "Arial");  // the rest is kept
       // One note for each of the four bad values, in the order of the reads and not of the file.
       ASSERT_EQ(notes.size(), 4u);
       EXPECT_NE(notes[0].find("\"Detection limit\" of Settings is -1"), std::string::npos)
           << notes[0];
       EXPECT_NE(notes[1].find("\"CharSet\""), std::string::npos) << notes[1];
       EXPECT_NE(notes[2].find("\"Size\" of Settings\\Font is 2147483647"), std::string::npos)
           << notes[2];
       // The defaults replace the bad values on disk as well: 10 is 0x0a, and 80 below is 0x50.
       EXPECT_NE(after.find("\"Size\"=dword:0000000a"), std::string::npos) << after;
       EXPECT_NE(after.find("\"Detection limit\"=dword:00000050"), std::string::npos) << after;
     }},
    {"ALimitAboveAHundredIsUsedAsItIs",
     [] { return kHeader + kSettings + "\"Detection limit\"=dword:00000096\r\n"; },
     [](const Loaded& l, const std::vector<std::string>& notes, const std::string&) {
       EXPECT_EQ(l.limit, 150);
       EXPECT_TRUE(notes.empty());
     }},
};

class SettingsFiles : public testing::TestWithParam<SettingsCase> {
 protected:
  void SetUp() override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "lumar-settings-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
  }
  void TearDown() override {
    // The error code keeps a failed clean-up from throwing out of TearDown. The mode is set back
    // before remove_all because entries can't be deleted from a folder without write permission.
    std::error_code ignored;
    ::chmod((root_ / "LUMAR").c_str(), 0700);
    std::filesystem::remove_all(root_, ignored);
  }
  std::string Folder() const { return (root_ / "LUMAR").string(); }
  std::string File() const { return Folder() + "/settings.reg"; }

  std::filesystem::path root_;
};

TEST_P(SettingsFiles, AreReadByTheStoresRules) {
  const SettingsCase& c = GetParam();
  std::filesystem::create_directories(Folder());
  { std::ofstream(File(), std::ios::binary) << c.file(); }
  std::vector<std::string> notes;
  // The callback holds notes by reference, so notes is declared first and outlives the store.
  RegistryFileStore store(Folder(), [&](const std::string& n) { notes.push_back(n); });
  const Loaded loaded = LoadLikeAStart(store);
  // The file is read before the store is destroyed, so the write-back must be on disk by the time
  // the load returns.
  c.check(loaded, notes, ReadFile(File()));
  // A second load, as the settings dialog makes, says nothing again and parses nothing
  // unless the file was replaced in between (the load's own write-back replaces it).
  const int parses = store.parse_count();
  const std::size_t said = notes.size();
  LoadLikeAStart(store);
  EXPECT_EQ(store.parse_count(), parses);
  EXPECT_EQ(notes.size(), said);
  EXPECT_LE(parses, 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsFiles, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<SettingsCase>& p) {
                           return std::string(p.param.name);
                         });

// A folder the user made read-only is left so; the program runs on the values it read,
// with one note that nothing will be saved.
TEST(SettingsFolder, ThatCannotBeWrittenIsLeftAsItIsWithANote) {
  std::string pattern = (std::filesystem::temp_directory_path() / "lumar-ro-XXXXXX").string();
  const std::string root = ::mkdtemp(pattern.data());
  const std::string folder = root + "/LUMAR";
  ::mkdir(folder.c_str(), 0700);
  {
    // Must come before the chmod, which would stop an ordinary user from creating the file. The
    // temporary stream closes it at the end of the statement.
    std::ofstream(folder + "/settings.reg", std::ios::binary)
        << kHeader + kSettings + "\"Detection limit\"=dword:00000041\r\n";
  }
  ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
  // A bind mount ignores MS_RDONLY when it is made, so the folder is first bound onto itself and
  // then remounted read-only. The flag is true if both calls succeed.
  bool mounted = false;
  if (::geteuid() == 0) {
    // Root writes into a folder of mode 0555; only a read-only mount stops it.
    mounted =
        ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
        ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
  }
  std::vector<std::string> notes;
  {
    // The inner scope ends the store before the checks, so they also cover what its destructor
    // does to the folder or says.
    RegistryFileStore store(folder, [&](const std::string& n) { notes.push_back(n); });
    const Loaded loaded = LoadLikeAStart(store);
    EXPECT_EQ(loaded.limit, 65);  // what the file holds
    EXPECT_EQ(loaded.size, 10);   // what it lacks: the default
    EXPECT_TRUE(loaded.tray);
    LoadLikeAStart(store);
  }
  struct stat info {};
  ASSERT_EQ(::stat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0555u);  // not made writable behind the user's back
  // Root without the mount can still write here, so no note can be demanded then. Two loads ran,
  // and one note is the total for both.
  if (::geteuid() != 0 || mounted) {
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("settings will not be saved"), std::string::npos) << notes[0];
  }
  if (mounted) ::umount2(folder.c_str(), MNT_DETACH);
  ::chmod(folder.c_str(), 0700);
  if (::geteuid() == 0 && !mounted) GTEST_SKIP() << "root, and no read-only mount here";
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
}

TEST(ParseRegistryText, IsLinearInTheNumberOfValues) {
  // 200,000 values in one key: a quadratic parse would take minutes.
  std::string text = kHeader + kSettings;
  for (int i = 0; i < 200000; ++i) text += "\"v" + std::to_string(i) + "\"=dword:00000001\r\n";
  const ParsedRegistryFile parsed = ParseRegistryText(text);
  ASSERT_TRUE(parsed.recognised);
  // The text has one key section, so the first entry is the key with all the values.
  const auto& key = parsed.keys.begin()->second;
  EXPECT_EQ(key.values().size(), 200000u);
  EXPECT_NE(key.Find("V199999"), nullptr);  // names ignore letter case
}

}  // namespace
}  // namespace lumar
