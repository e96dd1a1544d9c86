/*
 * Pins the exact JSON text of a report, byte for byte. Strings are checked first, both valid UTF-8
 * and bytes that are not, because every text in a report line has to survive quoting. The line
 * tests then fill an InputReport by hand, so no conversion runs: one compares the complete line,
 * the other looks for fragments of it.
 */
#include "cli/json_report.h"

#include <gtest/gtest.h>

namespace lumar::cli {
namespace {

TEST(JsonString, EscapesWhatJsonForbids) {
  // The two inputs built with an explicit length need it for "nul\0x": without the 5, the string
  // would end at the NUL and hold only "nul".
  const std::pair<std::string, std::string> cases[] = {
      {"", "\"\""},
      {"plain", "\"plain\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"line\nnext\r\ttab", "\"line\\nnext\\r\\ttab\""},
      {std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\\u007f\""},
      {std::string("nul\0x", 5), "\"nul\\u0000x\""},
      {"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82",
       "\"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\""},  // Привет
      {"\xE2\x84\x96", "\"\xE2\x84\x96\""},                      // №
      {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},
  };
  for (const auto& [text, json] : cases) EXPECT_EQ(JsonString(text), json) << text;
}

TEST(JsonString, BytesThatAreNotUtf8BecomeReplacementCharacters) {
  // Each bad byte gives its own replacement, not each bad sequence: the two bytes C0 AF give two,
  // the three of ED A0 80 give three.
  const std::pair<std::string, std::string> cases[] = {
      {"\xF0\xF3\xF1", "\"\\ufffd\\ufffd\\ufffd\""},  // "рус" in Windows-1251
      {"a\xC0\xAF", "\"a\\ufffd\\ufffd\""},           // overlong "/"
      {"\xED\xA0\x80", "\"\\ufffd\\ufffd\\ufffd\""},  // a surrogate
      {"\xD0", "\"\\ufffd\""},                        // cut short
  };
  for (const auto& [text, json] : cases) EXPECT_EQ(JsonString(text), json);
}

TEST(JsonReportLine, ExplicitSourceGivesNullsAndOneLine) {
  InputReport r;
  r.input = "in\n.txt";
  r.source = "KOI-8";
  r.target = "UTF-8";
  r.source_charset = "KOI8-R";
  r.target_charset = "UTF-8";
  r.chain = {{"KOI-8", "Windows"}};
  r.report = {"UTF-8 converted."};
  r.status = "Completed.";
  const std::string line = JsonReportLine(r);
  EXPECT_EQ(line.find('\n'), std::string::npos);
  // Comparing the whole line also fixes the key order and the form of unset fields: detected and
  // percent become null, lists become [], sample_size becomes 0. A key added or moved in
  // JsonReportLine must be changed here too.
  EXPECT_EQ(
      line,
      "{\"file\":\"in\\n.txt\",\"input\":\"8-bit\",\"source\":\"KOI-8\",\"target\":"
      "\"UTF-8\",\"source_charset\":\"KOI8-R\",\"target_charset\":\"UTF-8\",\"detected\":null,"
      "\"percent\":null,\"chain\":[[\"KOI-8\",\"Windows\"]],\"unicode_steps\":[],"
      "\"utf8_source\":false,"
      "\"base64\":false,\"quoted_printable\":false,\"utf8_lines\":false,"
      "\"encoded_words\":false,\"percent_escapes\":false,\"escapes\":false,"
      "\"encoded_word_notes\":[],\"sample_size\":0,"
      "\"sample\":[],\"recognised\":[],\"unknown\":[],\"report\":[\"UTF-8 converted.\"],"
      "\"status\":\"Completed.\"}");
}

TEST(JsonReportLine, DetectionGivesItsResult) {
  InputReport r;
  // False and 0 are results here, so they must be printed as such and not as the null of a field
  // never set.
  r.detected = false;
  r.percent = 0;
  r.sample = {"a", "b"};
  r.sample_size = 2;
  const std::string line = JsonReportLine(r);
  EXPECT_NE(line.find("\"detected\":false,\"percent\":0,\"chain\":[]"), std::string::npos);
  EXPECT_NE(line.find("\"source_charset\":null"), std::string::npos);  // not known
  EXPECT_NE(line.find("\"sample_size\":2,\"sample\":[\"a\",\"b\"]"), std::string::npos);
}

}  // namespace
}  // namespace lumar::cli
