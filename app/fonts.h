#pragma once
// The two fonts of the settings record as Qt fonts.

#include <QFont>

#include "engine/settings_record.h"

namespace lumar {

// The font of the text pane and of the word-list popup.
QFont TextFont(const TCfg& cfg);
// The font of the windows' own texts.
QFont InterfaceFont(const TCfg& cfg);

}  // namespace lumar
