#pragma once
// The misreadings of the UTF-8 era and the way back from each. A Unicode text can be
// Russian that some program read in the wrong character set and saved again as UTF-8:
// UTF-8 bytes read as an 8-bit set ("РџСЂРёРІРµС‚"), possibly two or three times over, or
// the bytes of an 8-bit Russian text read in the wrong one of the Cyrillic code pages.
// Careless programs also dropped the bytes their set has no character for, or put "?" or
// U+FFFD in their place; where Russian allows only few letters there, the letter is put
// back, and whatever cannot be told is left as it stands.

#include <cstddef>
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

// One step back on one word. `out` is the word after the step (the word itself unless
// kUndone). `left_misread`, when given, gets the damaged places left as the misreading had
// them (lost letters the scorer could not tell, and sequences too damaged to read).
WordUndo UndoStepOnWord(const UnicodeStep& step, std::u32string_view word, WordScorer score,
                        LostLetters lost_letters, std::u32string& out,
                        std::size_t* left_misread = nullptr);

// Counts of one step back over many words.
struct StepTally {
  std::size_t undone = 0;
  std::size_t kept = 0;
  std::size_t invalid = 0;
  std::size_t unchanged = 0;
  std::size_t left_misread = 0;  // damaged places left as they stood (kKeepUnsure)
};

// One step back on a line, word by word; white space stays as it is. A word that is not
// undone stays as it stands.
StepTally UndoStepOnLine(const UnicodeStep& step, std::u32string_view line, WordScorer score,
                         LostLetters lost_letters, std::u32string& out);

// The Windows-1251 form of a word for the scorer: characters Windows-1251 lacks become the
// byte 0x98 (no character, never a letter), and punctuation at either end is cut off. Given
// the same word in another reading of equal length (a code page read as another maps
// character for character), only what is punctuation in both is cut.
std::string ScoringWord(std::u32string_view word, std::u32string_view reference = {});

// The pieces of ScoringWord: the Windows-1251 bytes of a word (0x98 for what it lacks), and
// whether a byte is punctuation that may be cut from a word's edge.
std::string WindowsBytes(std::u32string_view word);
bool IsEdgePunctuation(unsigned char b);
// ScoringWord(word) would be empty: the word is punctuation only.
bool IsOnlyPunctuation(std::u32string_view word);

}  // namespace lumar
