#pragma once
// The readings of a Unicode text's sample: the text as it stands and every way back worth
// weighing (UTF-8 read as an 8-bit set, up to three times over; a code page read as
// another), first tried on a few words, the best few then over the whole sample, and the
// sample of each put into Windows-1251 for the one choice among readings.

#include <cstddef>
#include <string>
#include <vector>

#include "engine/reading_choice.h"
#include "engine/unicode_readings.h"

namespace lumar {

// A reading of the sample: its words after the steps.
// A text misread several times over went through every misreading as a whole: a word
// that one step back does not undo takes no further steps.
struct SampleReading {
  UnicodeSteps steps;
  std::vector<std::u32string> words;
  std::vector<bool> open;     // the word took every step so far
  std::vector<bool> kept;     // too many bytes lost to read the word back: it stands as it came
  std::vector<bool> guessed;  // a lost letter of the word is the scorer's likeliest guess
  std::vector<std::u32string> dropped;  // words left out of the weighing (see below)
  // The text's lone signs (words of punctuation alone as it stands, never weighed) as this
  // reading reads them: "‚" is Mac Cyrillic "В" read as Windows-1251.
  std::vector<std::u32string> lone;
  // Words inside a sentence written in the case the dictionary writes them in, where a twin
  // reading writes them otherwise ("название языка", not "название Языка"): see
  // CountWordsInDictionaryCase.
  std::size_t words_in_dictionary_case = 0;
  double first_look = 0;
};

// Mac Cyrillic and Windows-1251 place the small letters а..ю alike.
bool KeepsSmallLetters(const UnicodeStep& step);

// Every reading worth weighing, tried on the first words of the sample: the best few.
// `memo`, when given, keeps the facts of the words weighed for the choice after it.
std::vector<SampleReading> FirstLook(const std::vector<std::u32string>& words,
                                     WordFactsMemo* memo = nullptr);

// The finalist's steps over the whole sample.
SampleReading WholeSample(const UnicodeSteps& steps, const std::vector<std::u32string>& words);

// WholeSample of each of `each`, in order: a reading whose steps begin with another's is
// read on from that one (UTF-8 misread twice from UTF-8 misread once), not from the start.
std::vector<SampleReading> WholeSamples(const std::vector<UnicodeSteps>& each,
                                        const std::vector<std::u32string>& words);

// A word that one reading reads as mere punctuation ("«") and another as letters ("З") is
// weighed in neither: the letters would be charged as a word and the sign as a foreign
// character, which says nothing about which reading is right.
// Only the text as it stands and the two best-looking readings count here: among many
// readings of garbled text some always turn a word into signs.
// So is a word that one of them could not read back for its lost bytes (kept as it came).
// The words dropped go to each reading's `dropped`, so that readings can still be told apart;
// `open` then holds the words weighed only.
void DropPunctuationPositions(std::vector<SampleReading>& readings);

// The sample of every reading, in Windows-1251. Readings that map character for character
// (the text as it stands, a code page read as another) cut a word's edge only where all of
// them have punctuation there: a letter that one of them turns into a dash ("Ф" into "”")
// must cost that reading, not shorten the word for another.
std::vector<ReadingCandidate> ToCandidates(const std::vector<SampleReading>& readings);

}  // namespace lumar
