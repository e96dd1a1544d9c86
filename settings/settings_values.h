#pragma once
// Reading one stored value into a field of the settings record, by the store's rules: a
// number or a Boolean must be a REG_DWORD, a text REG_SZ or REG_EXPAND_SZ, a style one
// byte of REG_BINARY; anything else gives the default, written back at once. A number is
// also held to its range: one outside it (a font of 2147483647 points blanks every text, a
// limit of ffffffff reads as -1) is replaced by its default, written back, and said once.
// Each step opens its key, reads and closes it; a key that cannot be opened leaves the
// field as it was.

#include <cstdint>
#include <string>
#include <string_view>

#include "settings/settings_store.h"

namespace lumar {

struct NumberRange {
  std::int32_t lowest;
  std::int32_t highest;
};

// A percentage that may stand above 100 (it is then never reached), never below 0.
inline constexpr NumberRange kDetectionLimitRange{0, 0x7FFFFFFF};
// Points: beyond these a font shows nothing readable.
inline constexpr NumberRange kFontSizeRange{1, 400};
// Only the low byte of a character set has a meaning.
inline constexpr NumberRange kCharsetRange{0, 255};
// Bold, italic, underline, strike-out.
inline constexpr std::uint8_t kStyleBits = 0x0F;

// Identifies a value in notes: the key below the product key and the value's name.
struct ValueName {
  std::string_view key;
  std::string_view name;
};

void ReadNumber(SettingsStore& store, ValueName value, std::int32_t& field, std::int32_t fallback,
                NumberRange range);
void ReadBoolean(SettingsStore& store, ValueName value, bool& field, bool fallback);
// An absent text reads as empty and writes nothing; only another type brings the default.
void ReadTextValue(SettingsStore& store, ValueName value, std::string& field,
                   const std::string& fallback);
// A style is one byte of known bits; an empty or absent one leaves the field as it was.
void ReadStyle(SettingsStore& store, ValueName value, std::uint8_t& field, std::uint8_t fallback);

}  // namespace lumar
