#pragma once
// Texts and helpers shared by the detection, run and word-list tests.

#include <cstdint>
#include <initializer_list>
#include <string>

#include "engine/chain_tables.h"
#include "engine/engine_state.h"
#include "engine/headless_window.h"
#include "text/code_pages.h"
#include "text/test_text.h"
#include "text/text_lines.h"

namespace lumar::test {

// Ordinary Russian prose: nearly every word passes the word test.
inline std::string RussianProse() {
  return W(
      "Вечером мы пошли гулять по набережной, смотрели на корабли и говорили о "
      "будущем. Город был тихим, только ветер шумел в листве старых деревьев. Над "
      "рекой кружили чайки, а вдали горели огни маяка.");
}

inline TextLines InCodePage(const std::string& windows_text, CodePageId code_page) {
  return {ConvertText(windows_text, kWindows, code_page)};
}

// The settings of an English system, scoring on the calling thread.
inline void UseEnglishDefaults(EngineState& state) {
  state.cfg.DetectionLimit = 80;
  state.cfg.English = true;
  state.detection_threads = 1;
}

// A chain written as its step numbers, first step first.
inline Chain Steps(std::initializer_list<std::uint8_t> steps) {
  Chain chain{};
  std::size_t k = 0;
  for (auto s : steps) chain[k++] = s;
  return chain;
}

// The text as the chain's wrong conversions leave it.
inline std::string Apply(const Chain& chain, const std::string& text) {
  const ByteTable table = ChainTable(chain);
  std::string out = text;
  for (char& c : out) c = static_cast<char>(table[static_cast<Byte>(c)]);
  return out;
}

}  // namespace lumar::test
