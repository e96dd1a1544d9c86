#include "text/charsets.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>

#include "text/test_text.h"

namespace lumar {
namespace {

using test::W;

// The clipboard holds Unicode; these are Unicode texts as other programs showed them.
struct MojibakeCase {
  const char* name;
  std::u32string shown;
  std::string original;
};

// Test names carry the case's name, not a dump of its bytes.
void PrintTo(const MojibakeCase& c, std::ostream* out) { *out << c.name; }

class ClipboardMojibake : public testing::TestWithParam<MojibakeCase> {};

TEST_P(ClipboardMojibake, PastesBackAsTheMisreadBytes) {
  EXPECT_EQ(ClipboardTextToBytes(GetParam().shown), GetParam().original);
}

INSTANTIATE_TEST_SUITE_P(
    Charsets, ClipboardMojibake,
    testing::Values(
        // Windows-1251 bytes read as Windows-1252.
        MojibakeCase{"Windows1252", U"\u00CF\u00F0\u00E8\u00E2\u00E5\u00F2", W("Привет")},
        // UTF-8 bytes read as KOI8-R: "Если" in UTF-8.
        MojibakeCase{"Koi8R", U"\u043F\u2219\u044F\u2502\u043F\u2569\u043F\u2566",
                     "\xD0\x95\xD1\x81\xD0\xBB\xD0\xB8"},
        // Windows-1251 bytes read as CP866.
        MojibakeCase{"Cp866", U"\u2567\u0401\u0448\u0442\u0445\u0404", W("Привет")},
        // Plain Russian goes to Windows-1251 first, although KOI8-R holds it too.
        MojibakeCase{"PlainRussian", U"Съешь же ещё этих мягких булок",
                     W("Съешь же ещё этих мягких булок")},
        MojibakeCase{"Ascii", U"Hello, world\t1", "Hello, world\t1"},
        MojibakeCase{"Empty", U"", ""}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(Charsets, TextFromThePaneComesBackUnchanged) {
  // Every byte the pane can show, as the pane shows it (0x98 as U+0098).
  std::u32string shown;
  std::string bytes;
  for (int b = 1; b < 256; ++b) {
    shown.push_back(CharsetToUnicode(Charset::kWindows1251, static_cast<Byte>(b)));
    bytes.push_back(static_cast<char>(b));
  }
  EXPECT_EQ(ClipboardTextToBytes(shown), bytes);
}

TEST(Charsets, MixedTextFallsBackCharacterByCharacter) {
  // Cyrillic (Windows-1251), "é" (Windows-1252 only), U+00FF is 0xFF in both, so the
  // Cyrillic wins there; U+0100 lies beyond every set; the CJK character too.
  const std::u32string shown = U"Да\u00E9\u0100\u4E2D\U0001F600";
  EXPECT_EQ(ClipboardTextToBytes(shown), W("Да") + "\xE9???");
}

TEST(Charsets, CodePointBelow256WithoutAByteInEitherSetIsItsOwnByte) {
  // U+0080 and U+009F are C1 controls that neither Windows-1251 nor Windows-1252 holds
  // (1252 has the euro sign and Y-diaeresis there); the box-drawing character forces the
  // per-character rule and has no byte anywhere on that road.
  EXPECT_EQ(ClipboardTextToBytes(U"\u00C6\u0080\u2567\u009F"), "\xC6\x80?\x9F");
}

TEST(Charsets, EveryTableRoundTripsAllBytes) {
  for (Charset charset : kClipboardCharsets) {
    for (int b = 0; b < 256; ++b) {
      const char32_t cp = CharsetToUnicode(charset, static_cast<Byte>(b));
      Byte back = 0;
      ASSERT_TRUE(UnicodeToCharset(charset, cp, back)) << static_cast<int>(charset) << " " << b;
      EXPECT_EQ(back, b) << static_cast<int>(charset);
    }
  }
}

TEST(Charsets, KnownLetters) {
  EXPECT_EQ(CharsetToUnicode(Charset::kKoi8R, 0xC1), U'\u0430');  // а
  EXPECT_EQ(CharsetToUnicode(Charset::kKoi8R, 0xB3), U'\u0401');  // Ё
  EXPECT_EQ(CharsetToUnicode(Charset::kCp866, 0x80), U'\u0410');  // А
  EXPECT_EQ(CharsetToUnicode(Charset::kCp866, 0xF1), U'\u0451');  // ё
  EXPECT_EQ(CharsetToUnicode(Charset::kIso88595, 0xB0), U'\u0410');
  EXPECT_EQ(CharsetToUnicode(Charset::kIso88595, 0xF0), U'\u2116');  // №
  EXPECT_EQ(CharsetToUnicode(Charset::kWindows1252, 0x80), U'\u20AC');
  EXPECT_EQ(CharsetToUnicode(Charset::kWindows1252, 0x81), U'\u0081');
  Byte b = 0;
  EXPECT_FALSE(UnicodeToCharset(Charset::kKoi8R, U'\u0404', b));  // Є is not KOI8-R
  EXPECT_FALSE(UnicodeToCharset(Charset::kCp866, U'\u00E9', b));
  EXPECT_FALSE(UnicodeToCharset(Charset::kWindows1252, U'\U0001F600', b));
}

}  // namespace
}  // namespace lumar
