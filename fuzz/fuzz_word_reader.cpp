// Lines from the input: the reader must reach the end, every word it gives must respect the
// length limit and the repeated-letter test, and the word test must be deterministic.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/russian_word.h"
#include "text/text_lines.h"
#include "engine/word_reader.h"
#include "fuzz/fuzz_lines.h"

namespace {

using lumar::fuzz::SplitAtNewlines;

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const lumar::TextLines lines = SplitAtNewlines(input);
  lumar::WordReader reader;
  reader.ResetWordReader(lines);
  // Every call either returns a word of at least one input byte or ends the text.
  std::size_t budget = size + 1;
  for (std::string word = reader.NextWord(); !word.empty(); word = reader.NextWord()) {
    Check(word.size() <= 255);
    Check(lumar::HasVaryingLetters(word));
    Check(lumar::IsRussianWord(word) == lumar::IsRussianWord(word));
    Check(budget-- > 0);
  }
  Check(lumar::IsRussianWord(input) == lumar::IsRussianWord(std::string(input)));
  return 0;
}
