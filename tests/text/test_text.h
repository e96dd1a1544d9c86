#pragma once
// Fixtures are written as readable UTF-8 Russian; the engine works on Windows-1251 bytes.

#include <string>
#include <string_view>

#include "text/windows1251.h"

namespace lumar::test {

// Windows-1251 bytes of a UTF-8 literal ("?" for characters Windows-1251 lacks).
inline std::string W(std::string_view utf8) {
  return Utf8ToWindows1251(utf8);
}

}  // namespace lumar::test
