// Every table is one-to-one: a trip X -> Windows -> X gives back each input byte, and no
// conversion changes the length of a text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "text/code_pages.h"

namespace {

// Unlike assert, this still stops the run when NDEBUG is defined.
void Check(bool ok) {
  if (!ok) std::abort();
}

// Were two bytes of the page to share one Windows byte, the way back could restore only one of
// them, and an input holding the other would fail. The same trip is then made with prebuilt
// tables, which must agree with ConvertText.
void CheckRoundTrip(std::string_view input, lumar::CodePageId page) {
  const std::string windows = lumar::ConvertText(input, page, lumar::kWindows);
  Check(windows.size() == input.size());
  Check(lumar::ConvertText(windows, lumar::kWindows, page) == input);

  lumar::TranslationTable there;
  lumar::TranslationTable back;
  lumar::BuildTranslationTable(there, page, lumar::kWindows);
  lumar::BuildTranslationTable(back, lumar::kWindows, page);
  std::string text(input);
  lumar::TranslateInPlace(there, text);
  Check(text == windows);
  Check(lumar::TranslateText(back, text) == input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  for (lumar::CodePageId page : {lumar::kDos, lumar::kKoi8, lumar::kIso}) {
    CheckRoundTrip(input, page);
  }
  // Each ordered pair is tried, a page with itself and kAuto on either side included; here only
  // the length is held to.
  for (lumar::CodePageId source = lumar::kAuto; source <= lumar::kIso; ++source) {
    for (lumar::CodePageId target = lumar::kAuto; target <= lumar::kIso; ++target) {
      Check(lumar::ConvertText(input, source, target).size() == size);
    }
  }
  return 0;
}
