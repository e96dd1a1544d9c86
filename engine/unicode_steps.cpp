/*
 * Puts a step into words and supplies the character sets that candidate steps are built from.
 */
#include "engine/unicode_steps.h"

namespace lumar {

std::string DescribeStep(const UnicodeStep& step) {
  const std::string misread = std::string(CharsetName(step.read_as));
  if (step.kind == UnicodeStepKind::kUtf8ReadAs) return "UTF-8 read as " + misread;
  return std::string(CharsetName(step.written_in)) + " read as " + misread;
}

std::vector<Charset> Utf8MisreadingCharsets() {
  // FirstLook sorts stably, so on equal scores the set listed earlier stays ahead.
  return {Charset::kWindows1251, Charset::kWindows1252, Charset::kLatin1,     Charset::kKoi8R,
          Charset::kCp866,       Charset::kIso88595,    Charset::kMacCyrillic};
}

std::vector<Charset> CyrillicCodePages() {
  // CodePageSteps adds two sets as `read_as` only, giving 5 * 6 = 30 steps.
  return {Charset::kWindows1251, Charset::kKoi8R, Charset::kCp866, Charset::kIso88595,
          Charset::kMacCyrillic};
}

}  // namespace lumar
