#pragma once
// The commonest words of Bulgarian and Macedonian that no Russian text holds ("може", "ако",
// "са", "ги"): lines of those languages are written in Russian letters alone more
// often than not, and the letter model of Russian reads them as Russian. Built from the
// message catalogues and the Russian dictionary by scripts/build_near_language_words.py.

#include <string_view>

namespace lumar {

// True when `word` (Unicode, any case, signs at its edges aside) is one of those words.
bool IsNearLanguageWord(std::u32string_view word);

// The same of a Windows-1251 word (signs at its edges aside).
bool IsNearLanguageWord1251(std::string_view word1251);

}  // namespace lumar
