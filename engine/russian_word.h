#pragma once
#include <string_view>

namespace lumar {

// The rule-based test of one Windows-1251 word: Cyrillic letters only (Latin look-alikes
// count as their Cyrillic twins), a normal case pattern, and none of the spelling rules of
// Russian broken. Pure; knows no dictionary.
bool IsRussianWord(std::string_view word);

}  // namespace lumar
