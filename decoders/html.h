#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace lumar {

struct HtmlStep {
  std::string output;    // possibly empty
  std::size_t consumed;  // at least 1 on a non-empty rest
  bool matched;
};

// One step of the HTML pass on the non-empty rest of a line group; `inside_tag` carries a
// tag left open at the end of the previous group. An empty rest consumes nothing.
HtmlStep HtmlStepAt(std::string_view rest, bool& inside_tag);

}  // namespace lumar
