#pragma once
// One value line of the registry editor's export format, read and written: "name"="text",
// "name"=dword:0000002a, "name"=hex(n):..., @ for the key's default value, "-" to delete.
// Texts are UTF-8 between quotes in the file and Windows-1251 in memory; a text holding
// control characters is written as hex(1), UTF-16LE with its terminating NUL.

#include <string>
#include <string_view>

#include "settings/registry_keys.h"

namespace lumar {

inline constexpr std::string_view kRegistryLineEnd = "\r\n";

// Spaces and tabs off the left; spaces, tabs and the CR of a CR LF off the right.
std::string_view TrimBlanksLeft(std::string_view s);
std::string_view TrimBlanksRight(std::string_view s);

// A value line: "name"=data or @=data.
// False when it does not follow the format; `erase` is set for the "-" that deletes a value.
// `whole_line` is false for a last line without its line end, where a number with fewer
// than eight digits may be one cut short.
bool ParseValueLine(std::string_view line, RegistryValue& value, bool& erase, bool whole_line);

// A hex value may run over several lines, each but the last ending in a backslash.
bool IsHexValueLine(std::string_view line);

// The value's line (or lines, for a long hex value), line ends included.
std::string FormatValue(const RegistryValue& v);

}  // namespace lumar
