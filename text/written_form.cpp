/*
 * Appends decoded characters one by one, as UTF-8 or through the code page.
 */
#include "text/written_form.h"

#include "text/utf8_text.h"

namespace lumar {

bool WriteCharacter(WrittenForm form, char32_t c, std::string& out) {
  if (form.utf8) {
    AppendUtf8(out, c);
    return true;
  }
  Byte b = 0;
  if (!UnicodeToCharset(form.page, c, b)) return false;
  out += static_cast<char>(b);
  return true;
}

bool WriteCharacters(WrittenForm form, std::u32string_view text, std::string& out) {
  const std::size_t before = out.size();
  for (const char32_t c : text) {
    if (!WriteCharacter(form, c, out)) {
      // Characters before the missing one are already written, so out is cut back to its length on
      // entry.
      out.resize(before);
      return false;
    }
  }
  return true;
}

}  // namespace lumar
