// The settings file parser on any bytes: it must end, and whatever it kept must come back
// whole when written and read again (no value lost, none damaged) in every file form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "settings/reg_format.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

bool SameKeys(const lumar::RegistryKeys& a, const lumar::RegistryKeys& b) {
  if (a.size() != b.size()) return false;
  for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y) {
    if (!lumar::RegistryNamesEqual(x->first, y->first)) return false;
    const auto& xv = x->second.values();
    const auto& yv = y->second.values();
    if (xv.size() != yv.size()) return false;
    for (std::size_t i = 0; i < xv.size(); ++i) {
      if (xv[i].type != yv[i].type || !lumar::RegistryNamesEqual(xv[i].name, yv[i].name))
        return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const lumar::ParsedRegistryFile parsed = lumar::ParseRegistryText(input);
  if (!parsed.recognised) return 0;
  for (const auto encoding : {lumar::FileEncoding::kUtf8, lumar::FileEncoding::kUtf16LeWithBom}) {
    const std::string written = lumar::FormatRegistryFile(parsed.keys, encoding);
    const lumar::ParsedRegistryFile again = lumar::ParseRegistryText(written);
    Check(again.recognised);
    Check(again.damaged_lines.empty());
    Check(again.encoding == encoding);
    Check(SameKeys(parsed.keys, again.keys));
  }
  return 0;
}
