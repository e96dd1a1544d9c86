#pragma once
// Texts and helpers shared by the detection, run and word-list tests.

#include <string>

#include "text/code_pages.h"
#include "engine/engine_state.h"
#include "engine/headless_window.h"
#include "text/text_lines.h"
#include "text/test_text.h"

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

}  // namespace lumar::test
