/*
 * Checks single-byte conversion between the Windows, Dos, KOI-8 and ISO 8859-5 code pages, along
 * with page names and Russian upper case. Each of the other three pages has a pair of 128-entry
 * tables to and from Windows, and the parameterised tests check that one table undoes the other.
 * The later tests pin known letters, then try whole texts and a prebuilt table, which must agree
 * with ConvertChar byte for byte.
 */
#include "text/code_pages.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace lumar {
namespace {

struct TablePair {
  const char* name;
  // Entry i stands for byte 0x80 + i; ASCII has no entry. This table leads to Windows, and out_of
  // leads back from it.
  const HighTable& into;
  const HighTable& out_of;
  CodePageId id;
};

class CodePageTables : public ::testing::TestWithParam<TablePair> {};

TEST_P(CodePageTables, AreOneToOneHighAndExactInverses) {
  const auto& p = GetParam();
  std::set<Byte> seen_into, seen_out;
  for (int i = 0; i < 128; ++i) {
    EXPECT_GE(p.into[i], 0x80) << p.name;
    EXPECT_GE(p.out_of[i], 0x80) << p.name;
    seen_into.insert(p.into[i]);
    seen_out.insert(p.out_of[i]);
    // For ISO, byte 0xA1 is i = 33: into[33] is 0xA8, and out_of[0xA8 - 0x80] must give 0xA1 back.
    EXPECT_EQ(p.out_of[p.into[i] - 0x80], 0x80 + i) << p.name << " byte " << i;
  }
  EXPECT_EQ(seen_into.size(), 128u);
  EXPECT_EQ(seen_out.size(), 128u);
}

TEST_P(CodePageTables, RoundTripThroughWindowsRestoresEveryByte) {
  const auto id = GetParam().id;
  for (int b = 0; b < 256; ++b) {
    const auto w = ConvertChar(static_cast<Byte>(b), id, kWindows);
    EXPECT_EQ(ConvertChar(w, kWindows, id), b);
    EXPECT_EQ(ConvertChar(static_cast<Byte>(b), id, id), b);
  }
}

INSTANTIATE_TEST_SUITE_P(
    All, CodePageTables,
    ::testing::Values(TablePair{"Dos", DosToWindowsTable(), WindowsToDosTable(), kDos},
                      TablePair{"KOI-8", Koi8ToWindowsTable(), WindowsToKoi8Table(), kKoi8},
                      TablePair{"ISO", IsoToWindowsTable(), WindowsToIsoTable(), kIso}),
    [](const auto& param_info) {
      // A gtest parameter name can't hold a hyphen, so "KOI-8" from the pair can't be used here.
      return std::string(param_info.param.id == kDos    ? "Dos"
                         : param_info.param.id == kKoi8 ? "Koi8"
                                                        : "Iso");
    });

TEST(ConvertChar, AsciiPassesEveryConversionUnchanged) {
  for (CodePageId s = 0; s <= kIso; ++s)
    for (CodePageId t = 0; t <= kIso; ++t)
      for (int b = 0; b < 0x80; ++b) EXPECT_EQ(ConvertChar(static_cast<Byte>(b), s, t), b);
}

TEST(ConvertChar, NamedBytes) {
  // byte, source, target, expected
  const std::tuple<Byte, CodePageId, CodePageId, Byte> cases[] = {
      {0x80, kDos, kKoi8, 0xE1},      // Dos А -> KOI-8 А
      {0xC1, kKoi8, kWindows, 0xE0},  // KOI-8 а -> Windows а
      {0xA8, kWindows, kDos, 0xF0},   // Windows Ё -> Dos Ё
      // ISO 8859-5 keeps Ё at 0xA1 and ё at 0xF1: they must land on Windows Ё/ё.
      {0xA1, kIso, kWindows, 0xA8},
      {0xF1, kIso, kWindows, 0xB8},
      {0xA8, kIso, kWindows, 0xA1},
      {0xF8, kIso, kWindows, 0xB1},
      {0xA8, kWindows, kIso, 0xA1},
      {0xB8, kWindows, kIso, 0xF1},
      {0xB0, kIso, kWindows, 0xC0},  // А
      {0xA8, kWindows, kKoi8, 0xB3},
      {0xB8, kWindows, kKoi8, 0xA3},
  };
  for (const auto& [b, s, t, want] : cases) {
    EXPECT_EQ(ConvertChar(b, s, t), want) << std::hex << int(b) << " " << int(s) << "->" << int(t);
  }
}

TEST(ConvertText, KeepsLengthAndConvertsThroughWindows) {
  const std::string koi = "\xF0\xD2\xC9\xD7\xC5\xD4";  // "Привет" in KOI-8
  // П is 0xF0 in KOI-8, 0xCF in Windows and 0x8F in Dos; six bytes go in and six come out.
  EXPECT_EQ(ConvertText(koi, kKoi8, kWindows), "\xCF\xF0\xE8\xE2\xE5\xF2");
  EXPECT_EQ(ConvertText(koi, kKoi8, kDos), "\x8F\xE0\xA8\xA2\xA5\xE2");
}

TEST(TranslationTable, BuiltTableMatchesConvertCharAndTranslates) {
  TranslationTable table;
  BuildTranslationTable(table, kKoi8, kWindows);
  for (int b = 0; b < 256; ++b)
    EXPECT_EQ(table[b], ConvertChar(static_cast<Byte>(b), kKoi8, kWindows));
  EXPECT_EQ(TranslateText(table, "a\xC1\n"), "a\xE0\n");
}

TEST(CodePageFromName, FirstCharacterRule) {
  // The first character decides, in either case and in Latin or Russian: 0xC4 and 0xE4 are Д and д
  // in Windows-1251. An empty name or another first letter, as in "utf-8", gives kAuto.
  const std::pair<const char*, CodePageId> cases[] = {
      {"Auto", kAuto},         {"Windows", kWindows}, {"Dos", kDos},          {"KOI-8", kKoi8},
      {"ISO 8859-5", kIso},    {"", kAuto},           {"windows", kWindows},  {"dos", kDos},
      {"koi8", kKoi8},         {"iso", kIso},         {"\xC4\xEE\xF1", kDos}, {"\xE4", kDos},
      {"\xCA\xCE\xC8", kKoi8}, {"\xEA", kKoi8},       {"utf-8", kAuto},       {"x", kAuto}};
  for (const auto& [name, id] : cases) EXPECT_EQ(CodePageFromName(name), id) << name;
}

TEST(CodePageName, NamesOneToFour) {
  EXPECT_EQ(CodePageName(kWindows), "Windows");
  EXPECT_EQ(CodePageName(kDos), "Dos");
  EXPECT_EQ(CodePageName(kKoi8), "KOI-8");
  EXPECT_EQ(CodePageName(kIso), "ISO 8859-5");
  EXPECT_EQ(CodePageName(kAuto), "");
  EXPECT_EQ(CodePageName(5), "");
}

TEST(RusUpCase, LatinAndRussianOnly) {
  // ё lies 0x10 above Ё, while the other Russian letters, such as я at 0xFF, lie 0x20 above their
  // capitals.
  EXPECT_EQ(RusUpCase(0xB8), 0xA8);
  EXPECT_EQ(RusUpCase(0xFF), 0xDF);
  EXPECT_EQ(RusUpCase('a'), 'A');
  EXPECT_EQ(RusUpCase('z'), 'Z');
  // 0xA2, 0xB3, 0xBA and 0xBF are small Cyrillic letters outside Russian and stay as they are;
  // 0x60 and 0x7B sit just outside a to z.
  for (Byte kept : {Byte{0xA8}, Byte{0xC0}, Byte{0xA2}, Byte{0xB3}, Byte{0xBA}, Byte{0xBF},
                    Byte{'A'}, Byte{'1'}, Byte{0x7B}, Byte{0x60}})
    EXPECT_EQ(RusUpCase(kept), kept) << int(kept);
  EXPECT_EQ(RusUpperCase("\xEC\xE8\xF0 abc \xB8"), "\xCC\xC8\xD0 ABC \xA8");
}

}  // namespace
}  // namespace lumar
