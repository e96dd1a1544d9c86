#include "engine/unicode_scoring_words.h"

#include <algorithm>

#include "engine/misread_bytes.h"

namespace lumar {
namespace {

// Punctuation around a word is not part of it: ASCII signs and digits, and the dashes,
// quotes, dots, "№" and the like of Windows-1251.
bool EdgePunctuation(Byte b) {
  if (b < 0x80) return !((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'));
  switch (b) {
    case 0x82:
    case 0x84:
    case 0x85:
    case 0x8B:
    case 0x91:
    case 0x92:
    case 0x93:
    case 0x94:
    case 0x95:
    case 0x96:
    case 0x97:
    case 0x9B:
    case 0xA0:
    case 0xA6:
    case 0xA7:
    case 0xAB:
    case 0xB0:
    case 0xB1:
    case 0xB7:
    case 0xB9:
    case 0xBB:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool IsEdgePunctuation(unsigned char b) {
  return EdgePunctuation(b);
}

bool IsOnlyPunctuation(std::u32string_view word) {
  const EncodeTable& table = EncodeTableOf(Charset::kWindows1251);
  for (const char32_t c : word) {
    if (c >= kEncodedRange || table[c] == kNoByte) return false;
    if (!EdgePunctuation(static_cast<Byte>(table[c]))) return false;
  }
  return true;
}

bool IsLatinWordInSigns(std::u32string_view word) {
  const auto ascii_letter = [](char32_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  };
  // Asked of every word of the sample: most hold no ASCII letter at all.
  const auto first = std::find_if(word.begin(), word.end(), ascii_letter);
  if (first == word.end()) return false;
  const auto last = std::find_if(word.rbegin(), word.rend(), ascii_letter).base();
  if (first == word.begin() && last == word.end()) return false;
  if (!std::all_of(first, last, ascii_letter)) return false;
  const auto punctuation = [](char32_t c) { return IsOnlyPunctuation(std::u32string_view(&c, 1)); };
  return std::all_of(word.begin(), first, punctuation) &&
         std::all_of(last, word.end(), punctuation);
}

std::string WindowsBytes(std::u32string_view word) {
  const EncodeTable& table = EncodeTableOf(Charset::kWindows1251);
  std::string bytes(word.size(), kNoWindowsByte);
  for (std::size_t k = 0; k < word.size(); ++k) {
    const char32_t c = word[k];
    if (c < kEncodedRange && table[c] != kNoByte) bytes[k] = static_cast<char>(table[c]);
  }
  return bytes;
}

std::string ScoringWord(std::u32string_view word, std::u32string_view reference) {
  std::string bytes;
  ScoringWordInto(word, reference, bytes);
  return bytes;
}

void ScoringWordInto(std::u32string_view word, std::u32string_view reference, std::string& out) {
  // The bytes are looked up where needed, without a copy of the word or of the reference in
  // bytes.
  const EncodeTable& table = EncodeTableOf(Charset::kWindows1251);
  const auto byte_of = [&table](char32_t c) {
    return c < kEncodedRange && table[c] != kNoByte ? static_cast<Byte>(table[c])
                                                    : static_cast<Byte>(kNoWindowsByte);
  };
  // Character for character with the reference, an edge is cut only where both have
  // punctuation: a letter that a reading turns into a dash stays in the word and costs.
  const bool aligned = !reference.empty() && reference.size() == word.size();
  const auto edge = [&](std::size_t k) {
    return EdgePunctuation(byte_of(word[k])) &&
           (!aligned || EdgePunctuation(byte_of(reference[k])));
  };
  std::size_t begin = 0;
  std::size_t end = word.size();
  while (begin < end && edge(begin)) ++begin;
  while (end > begin && edge(end - 1)) --end;
  out.resize(end - begin);
  for (std::size_t k = begin; k < end; ++k) out[k - begin] = static_cast<char>(byte_of(word[k]));
}

}  // namespace lumar
