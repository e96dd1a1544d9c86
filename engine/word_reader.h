#pragma once
// Cuts the working text into words for the detection sample. Lines are joined with a CR;
// every line but the first is read only when it has two adjacent non-space characters.

#include <cstddef>
#include <string>
#include <string_view>

#include "text/text_lines.h"

namespace lumar {

// The longest word the detection sample holds whole; a longer one is cut to this length.
inline constexpr std::size_t kSampleWordMaxLength = 15;

class WordReader {
 public:
  void ResetWordReader(const TextLines& lines);
  // False at the end of the text (c is then left as it was).
  bool NextChar(char& c);
  // The next admissible word; empty at the end of the text.
  std::string NextWord();

 private:
  const TextLines* lines_ = nullptr;
  // Wide counters: a text of more than 65,535 lines or characters is read to its end.
  std::size_t line_ = 0;
  std::size_t position_ = 1;
};

bool LineHasWord(std::string_view line);
bool HasVaryingLetters(std::string_view word);

}  // namespace lumar
