#pragma once
// The working text: an ordered list of 8-bit lines without line-break characters (the HTML
// line-break tag may leave the pair LF CR inside a line until the text passes the pane).

#include <string>
#include <vector>

namespace lumar {

using TextLines = std::vector<std::string>;

}  // namespace lumar
