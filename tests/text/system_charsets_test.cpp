/*
 * Decodes short byte strings by charset name and checks both the status and the text that comes
 * out. One output string is passed to call after call, so a result left over from an earlier call
 * would show up in the next check. Failures are told apart as an unknown name or as bytes the
 * charset does not allow.
 */
#include "text/system_charsets.h"

#include <gtest/gtest.h>

#include <string>

namespace lumar {
namespace {

TEST(SystemCharsets, ReadsWhatTheConverterKnows) {
  std::u32string text;
  EXPECT_EQ(DecodeWithSystemCharset("iso-8859-1", "caf\xE9", text), SystemDecoding::kDecoded);
  EXPECT_EQ(text, U"caf\u00E9");
  EXPECT_EQ(DecodeWithSystemCharset("GB2312", "\xC4\xE3\xBA\xC3", text), SystemDecoding::kDecoded);
  EXPECT_EQ(text, U"\u4F60\u597D");
  EXPECT_EQ(DecodeWithSystemCharset("koi8-u", "\xA4", text), SystemDecoding::kDecoded);
  EXPECT_EQ(text, U"\u0454");
  EXPECT_EQ(DecodeWithSystemCharset("utf-8", "", text), SystemDecoding::kDecoded);
  // The string still held U+0454 from the call before, so empty input has to clear it.
  EXPECT_TRUE(text.empty());
}

TEST(SystemCharsets, UnknownNamesAndInvalidBytesGiveNothing) {
  std::u32string text = U"old";
  EXPECT_EQ(DecodeWithSystemCharset("x-no-such-set", "abc", text), SystemDecoding::kUnknownCharset);
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(DecodeWithSystemCharset("", "abc", text), SystemDecoding::kUnknownCharset);
  // A "/" would ask the converter for transliteration; a label never means that.
  EXPECT_EQ(DecodeWithSystemCharset("utf-8//TRANSLIT", "abc", text),
            SystemDecoding::kUnknownCharset);
  EXPECT_EQ(DecodeWithSystemCharset("us-ascii", "\xF0\xD2", text), SystemDecoding::kInvalidBytes);
  EXPECT_EQ(DecodeWithSystemCharset("utf-8", "\xD0", text), SystemDecoding::kInvalidBytes);
  // These three bytes would spell U+D800, a surrogate, which UTF-8 does not allow.
  EXPECT_EQ(DecodeWithSystemCharset("utf-8", "\xED\xA0\x80", text), SystemDecoding::kInvalidBytes);
  EXPECT_TRUE(text.empty());
}

}  // namespace
}  // namespace lumar
