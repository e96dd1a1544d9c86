#pragma once
// What the small windows need of the main window to place themselves over it and to take
// its fonts and language.

#include <QFont>
#include <QRect>

#include "engine/settings_record.h"

class QWidget;

namespace lumar {

struct DialogHost {
  QWidget* window = nullptr;  // owner of modal dialogs
  QRect frame;                // outer geometry of the main window
  int tool_bar_height = 0;    // GroupBox3
  int text_frame_height = 0;  // GroupBox1
  QFont interface_font;
  QFont text_font;
  const TCfg* cfg = nullptr;
};

// Half of a difference, truncated toward zero.
inline int HalfOf(int difference) {
  return difference / 2;
}

}  // namespace lumar
