#pragma once
#include "text/text_lines.h"

namespace lumar {

// Rewrites the Base64 lines of the text (judged line by line, no headers) by what they
// encode; other lines pass through. Returns whether any line was decoded. Never fails.
bool DecodeBase64(TextLines& text);

}  // namespace lumar
