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

#include "engine/unicode_steps.h"

namespace lumar {

// One step back on one word. `out` is the word after the step (the word itself unless
// kUndone). `left_misread`, when given, gets the damaged places left as the misreading had
// them (sequences too damaged to read) and the lost letters the scorer could not tell
// (kept as they came, or guessed with kLikeliest).
WordUndo UndoStepOnWord(const UnicodeStep& step, std::u32string_view word, WordScorer score,
                        LostLetters lost_letters, std::u32string& out,
                        std::size_t* left_misread = nullptr);

// Counts of one step back over many words.
struct StepTally {
  std::size_t undone = 0;
  std::size_t kept = 0;
  std::size_t invalid = 0;
  std::size_t unchanged = 0;
  std::size_t left_misread = 0;  // damaged places left as they stood, lost letters not told
};

// One step back on a line, word by word; white space stays as it is. A word that is not
// undone stays as it stands.
StepTally UndoStepOnLine(const UnicodeStep& step, std::u32string_view line, WordScorer score,
                         LostLetters lost_letters, std::u32string& out);

}  // namespace lumar
