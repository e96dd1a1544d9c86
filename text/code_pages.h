#pragma once
// The four 8-bit Cyrillic code pages and the conversions between them. Every conversion
// passes through Windows-1251, the program's working code page.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace lumar {

using Byte = unsigned char;

// Code page identifier; as a source, 0 asks for detection, as a conversion step it means
// "no table".
using CodePageId = std::uint8_t;
inline constexpr CodePageId kAuto = 0;
inline constexpr CodePageId kWindows = 1;
inline constexpr CodePageId kDos = 2;
inline constexpr CodePageId kKoi8 = 3;
inline constexpr CodePageId kIso = 4;

// A 128-entry table indexed by (byte - 0x80).
using HighTable = std::array<Byte, 128>;

// The six fixed tables; bytes below 0x80 are never converted.
const HighTable& DosToWindowsTable();
const HighTable& Koi8ToWindowsTable();
const HighTable& IsoToWindowsTable();
const HighTable& WindowsToDosTable();
const HighTable& WindowsToKoi8Table();
const HighTable& WindowsToIsoTable();

Byte ConvertChar(Byte b, CodePageId source, CodePageId target);
std::string ConvertText(std::string_view text, CodePageId source, CodePageId target);

// The one 256-byte table of the current conversion: entry b is what byte b becomes.
// It lives in the engine state; entries below 0x80 always hold their own index.
class TranslationTable {
 public:
  TranslationTable();
  const Byte& operator[](std::size_t b) const { return map_[b]; }
  Byte& operator[](std::size_t b) { return map_[b]; }
  const std::array<Byte, 256>& bytes() const { return map_; }
  void SetIdentity();

 private:
  std::array<Byte, 256> map_;
};

void BuildTranslationTable(TranslationTable& table, CodePageId source, CodePageId target);
std::string TranslateText(const TranslationTable& table, std::string_view text);
// In place, for whole texts: one lookup per byte.
void TranslateInPlace(const TranslationTable& table, std::string& text);

// Only the first character counts: W/w, D/d/Д/д, K/k/К/к, I/i; anything else (and "") is 0.
CodePageId CodePageFromName(std::string_view name);
// "Windows", "Dos", "KOI-8", "ISO 8859-5" for 1..4; "" for anything else.
std::string_view CodePageName(CodePageId id);

// Upper case of Windows-1251 for Latin and Russian letters, ё to Ё; nothing else changes.
constexpr Byte RusUpCase(Byte b) {
  if ((b >= 0x61 && b <= 0x7A) || b >= 0xE0) return static_cast<Byte>(b - 0x20);
  if (b == 0xB8) return 0xA8;
  return b;
}
std::string RusUpperCase(std::string_view text);

}  // namespace lumar
