#pragma once
// UTF-8 read as an 8-bit set, undone on one word: the characters back into the bytes the
// program saw, and those read as UTF-8. Where the program dropped the bytes its set has no
// character for, or put "?" or U+FFFD there, a Cyrillic letter is put back when Russian
// allows only few there and the scorer clearly prefers one.

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/unicode_steps.h"

namespace lumar {

// `out` is the word after the step (kUndone only); `left_misread` gets the damaged places
// left as the misreading had them, and the lost letters the scorer could not tell (kept as
// they came with kKeepUnsure, its likeliest guess with kLikeliest).
WordUndo UndoUtf8Misreading(Charset charset, std::u32string_view word, WordScorer score,
                            LostLetters lost_letters, std::u32string& out,
                            std::size_t& left_misread);

}  // namespace lumar
