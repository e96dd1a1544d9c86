#pragma once
// A Unicode word back into the bytes the misreading program saw: each character to its byte
// in the set it was read as, through one table a set.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "text/charsets.h"

namespace lumar {

inline constexpr char32_t kReplacement = 0xFFFD;
// The sets of Charset, each with its tables.
inline constexpr std::size_t kCharsetCount = 7;

// Every character of the seven sets lies below U+2600 (box drawing and ■ are the highest).
inline constexpr char32_t kEncodedRange = 0x2600;
inline constexpr std::int16_t kNoByte = -1;

using EncodeTable = std::array<std::int16_t, kEncodedRange>;

// Each character of the set below kEncodedRange to its byte, kNoByte where it has none.
const EncodeTable& EncodeTableOf(Charset charset);

// A byte of the misread text: 0..255, or a mark where the program left U+FFFD.
inline constexpr std::uint16_t kLostMark = 0x100;

// The word as the bytes the misreading program saw; false when a character has no byte.
bool EncodeWord(Charset charset, std::u32string_view word, std::vector<std::uint16_t>& bytes);

}  // namespace lumar
