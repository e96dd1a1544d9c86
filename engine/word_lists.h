#pragma once
// The recognised and the unknown words of the last detection's sample, for the popup that
// shows while the report pane is pressed.

#include <string>

#include "engine/engine_state.h"

namespace lumar {

struct WordLists {
  std::string recognised;  // each word followed by one space
  std::string unknown;
  std::string count_line;  // "25 words used for detection" / "Для распознания ..."
};

// The words after the best chain alone (and UTF-8 when the best count was reached on
// decoded words), as detection scored them. Texts are Windows-1251.
WordLists BuildWordLists(const EngineState& state);

}  // namespace lumar
