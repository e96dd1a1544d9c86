#pragma once
// How decoded characters are put into a text: as UTF-8 in a text read as Unicode, or in the
// 8-bit code page the text is read in.

#include <string>
#include <string_view>

#include "text/charsets.h"

namespace lumar {

struct WrittenForm {
  bool utf8 = false;
  Charset page = Charset::kWindows1251;  // when not UTF-8
};

// Appends the character; false (nothing appended) when the code page lacks it.
bool WriteCharacter(WrittenForm form, char32_t c, std::string& out);

// All of the text or, when the code page lacks one of its characters, nothing (false).
bool WriteCharacters(WrittenForm form, std::u32string_view text, std::string& out);

}  // namespace lumar
