/*
 * Checks the mapping between charset names and the four code pages plus UTF-8, from name to
 * charset and back. One list of spellings fixes what is accepted, a second fixes what is refused,
 * and the iconv names are fed back through CharsetFromName so that the two directions can't drift
 * apart.
 */
#include "text/code_page_names.h"

#include <gtest/gtest.h>

namespace lumar {
namespace {

TEST(CharsetFromName, IconvNamesAliasesAndBoxNamesInAnyCase) {
  // UTF-8 has no page of its own here: it is kWindows with the second member true.
  const std::pair<const char*, NamedCharset> cases[] = {
      {"windows-1251", {kWindows, false}},
      {"WINDOWS-1251", {kWindows, false}},
      {"cp1251", {kWindows, false}},
      {"Windows", {kWindows, false}},
      {"ibm866", {kDos, false}},
      {"CP866", {kDos, false}},
      {"866", {kDos, false}},
      {"Dos", {kDos, false}},
      {"\xC4\xEE\xF1", {kDos, false}},  // Дос
      {"KOI8-R", {kKoi8, false}},
      {"koi8", {kKoi8, false}},
      {"KOI-8", {kKoi8, false}},
      {"\xCA\xCE\xC8-8", {kKoi8, false}},  // КОИ-8
      {"ISO-8859-5", {kIso, false}},
      {"iso8859-5", {kIso, false}},
      {"ISO 8859-5", {kIso, false}},
      {"UTF-8", {kWindows, true}},
      {"utf8", {kWindows, true}},
  };
  for (const auto& [name, charset] : cases) {
    const auto found = CharsetFromName(name);
    ASSERT_TRUE(found.has_value()) << name;
    EXPECT_EQ(*found, charset) << name;
  }
}

TEST(CharsetFromName, OtherNamesAreNotOurs) {
  // The match is on the whole name: "w" is too short, "koi8-u" merely starts like an accepted
  // name, and the spaces in "koi8-r " and " dos" are not trimmed.
  for (const char* name : {"", "w", "windows-1252", "cp1252", "iso-8859-1", "koi8-u", "ibm855",
                           "utf-16", "auto", "koi8-r ", " dos"}) {
    EXPECT_FALSE(CharsetFromName(name).has_value()) << name;
  }
}

TEST(IconvName, TheNamesIconvTakes) {
  EXPECT_EQ(IconvName(kWindows), "windows-1251");
  EXPECT_EQ(IconvName(kDos), "IBM866");
  EXPECT_EQ(IconvName(kKoi8), "KOI8-R");
  EXPECT_EQ(IconvName(kIso), "ISO-8859-5");
  EXPECT_EQ(IconvName(NamedCharset{kWindows, true}), "UTF-8");
  // Every iconv name reads back as itself.
  for (const NamedCharset c :
       {NamedCharset{kWindows, false}, NamedCharset{kDos, false}, NamedCharset{kKoi8, false},
        NamedCharset{kIso, false}, NamedCharset{kWindows, true}}) {
    EXPECT_EQ(CharsetFromName(IconvName(c)), c) << IconvName(c);
  }
}

TEST(AcceptedCharsetNames, OneLinePerCodePage) {
  const std::string without = AcceptedCharsetNames(false);
  const std::string with = AcceptedCharsetNames(true);
  // Each line ends in a newline, so this counts lines; passing true adds the one for UTF-8.
  EXPECT_EQ(std::count(without.begin(), without.end(), '\n'), 4);
  EXPECT_EQ(std::count(with.begin(), with.end(), '\n'), 5);
  EXPECT_EQ(without.find("utf-8"), std::string::npos);
  EXPECT_NE(with.find("utf-8, utf8"), std::string::npos);
}

}  // namespace
}  // namespace lumar
