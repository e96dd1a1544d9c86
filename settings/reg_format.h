#pragma once
// The export format of the Windows registry editor, which the settings file is written
// in, so that the same keys, value names and types can be read, edited by hand, or
// imported into a real registry.
//
// Texts are kept as UTF-8 between quotes ("Name"="MS Sans Serif"); a text holding control
// characters is written as hex(1), UTF-16LE with its terminating NUL, as the registry
// editor writes it. Both read back byte for byte as Windows-1251. A whole file may also be
// UTF-16LE with a byte order mark, as the registry editor exports it; it is written back
// the way it came.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/registry_keys.h"

namespace lumar {

enum class FileEncoding { kUtf8, kUtf8WithBom, kUtf16LeWithBom };

struct ParsedRegistryFile {
  bool recognised = false;  // false: not this format at all (no header)
  RegistryKeys keys;
  FileEncoding encoding = FileEncoding::kUtf8;
  // The lines (counted from 1) that could not be read and were left out: damaged by hand,
  // or the last line of a file cut short. Every other value is kept.
  std::vector<std::size_t> damaged_lines;
};

// One pass over the text, in time linear in its length.
ParsedRegistryFile ParseRegistryText(std::string_view text);
// The keys of a text that follows the format whole; none otherwise.
std::optional<RegistryKeys> ParseRegistryFile(std::string_view text);
std::string FormatRegistryFile(const RegistryKeys& keys,
                               FileEncoding encoding = FileEncoding::kUtf8);

}  // namespace lumar
