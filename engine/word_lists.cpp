/*
 * Sorts the sampled words of the last detection into recognised and unknown ones and phrases their
 * count. Each word passes through the best chain's byte table, then UTF-8 decoding if the state
 * asks for it, before IsRussianWord picks its list.
 */
#include "engine/word_lists.h"

#include "decoders/utf8.h"
#include "engine/chain_tables.h"
#include "engine/russian_word.h"

namespace lumar {
namespace {

// Russian counts its words: 1, 21 "слово"; 2-4, 22-24 "слова"; 5-20, 25 "слов".
std::string RussianCountEnding(std::size_t n) {
  // Tested before the last digit: 11 would otherwise take the ending of 21, and 12 to 14 that of
  // 22.
  if (n >= 10 && n <= 20) return "";
  switch (n % 10) {
    case 1:
      return "\xEE";
    case 2:
    case 3:
    case 4:
      return "\xE0";
    default:
      return "";
  }
}

std::string CountLine(std::size_t n, bool english) {
  if (english) return std::to_string(n) + " words used for detection";
  return "\xC4\xEB\xFF \xF0\xE0\xF1\xEF\xEE\xE7\xED\xE0\xED\xE8\xFF "
         "\xE8\xF1\xEF\xEE\xEB\xFC\xE7\xF3\xE5\xF2\xF1\xFF " +
         std::to_string(n) + " \xF1\xEB\xEE\xE2" + RussianCountEnding(n);
}

}  // namespace

WordLists BuildWordLists(const EngineState& state) {
  const DetectionState& detection = state.detection;
  const ByteTable chain = ChainTable(detection.best_chain);
  WordLists lists;
  std::string decoded;
  for (const std::string& word : detection.sample) {
    std::string shown = word;
    for (char& c : shown) c = static_cast<char>(chain[static_cast<Byte>(c)]);
    // A word that does not decode stays as the chain left it.
    if (state.utf8_source && Utf8Decode(shown, decoded)) shown = decoded;
    std::string& list = IsRussianWord(shown) ? lists.recognised : lists.unknown;
    list += shown;
    list += ' ';
  }
  lists.count_line = CountLine(detection.sample.size(), state.cfg.English);
  return lists;
}

}  // namespace lumar
