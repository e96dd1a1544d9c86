#pragma once
// The misreadings of the UTF-8 era as steps, and what a step back did to a word: the words
// every Unicode module speaks in.

#include <string>
#include <string_view>
#include <vector>

#include "text/charsets.h"

namespace lumar {

enum class UnicodeStepKind {
  kUtf8ReadAs,      // UTF-8 bytes were read as `read_as`
  kCodePageReadAs,  // bytes in the code page `written_in` were read as `read_as`
};

struct UnicodeStep {
  UnicodeStepKind kind = UnicodeStepKind::kUtf8ReadAs;
  Charset read_as = Charset::kWindows1251;
  Charset written_in = Charset::kWindows1251;  // kCodePageReadAs only

  bool operator==(const UnicodeStep&) const = default;
};
using UnicodeSteps = std::vector<UnicodeStep>;

// "UTF-8 read as Windows-1251", "KOI8-R read as Windows-1251".
std::string DescribeStep(const UnicodeStep& step);

// The sets UTF-8 is commonly misread in, and the Cyrillic code pages an 8-bit Russian text
// is written in, in the order that breaks ties.
std::vector<Charset> Utf8MisreadingCharsets();
std::vector<Charset> CyrillicCodePages();

// How one step back went on one word (a run of characters without ASCII white space).
enum class WordUndo {
  kUnchanged,  // nothing to undo: ASCII, or the step gives the same characters
  kUndone,     // the word reads differently after the step back
  kKept,       // too many lost bytes to tell: the word is left as it stands
  kInvalid,    // the word cannot have come from this misreading
};

// The log2 likelihood of a whole Windows-1251 word as Russian (higher is better); lost
// bytes are put back by it.
using WordScorer = double (*)(std::string_view word1251);

// Where a lost byte leaves a choice of letters that the scorer cannot tell apart ("этих"
// and "стих"): weighing a reading takes the likeliest, the text put right keeps what the
// misreading left there.
enum class LostLetters { kLikeliest, kKeepUnsure };

constexpr bool IsRussianCodePoint(char32_t c) {
  return (c >= 0x0410 && c <= 0x044F) || c == 0x0401 || c == 0x0451;
}

}  // namespace lumar
