#include "engine/unicode_readings.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "engine/misread_bytes.h"
#include "engine/utf8_misreading.h"

namespace lumar {
namespace {

constexpr bool IsRussianCapital(char32_t c) {
  return (c >= 0x0410 && c <= 0x042F) || c == 0x0401;
}
constexpr bool IsRussianSmall(char32_t c) {
  return (c >= 0x0430 && c <= 0x044F) || c == 0x0451;
}

// A capital right after small letters; after a sign ("Фу.Тухлая") a new word may begin.
bool HasCapitalAfterSmall(std::u32string_view word) {
  bool small = false;
  for (const char32_t c : word) {
    if (small && IsRussianCapital(c)) return true;
    small = IsRussianSmall(c);
  }
  return false;
}

// Each byte of a set to its character, for every set: a step back between code pages reads
// every character of every word it is tried on.
using DecodeTable = std::array<char32_t, 256>;

const DecodeTable& DecodeTableOf(Charset charset) {
  static const std::array<DecodeTable, kCharsetCount> tables = [] {
    std::array<DecodeTable, kCharsetCount> all{};
    for (std::size_t c = 0; c < kCharsetCount; ++c) {
      for (std::size_t b = 0; b < 256; ++b)
        all[c][b] = CharsetToUnicode(static_cast<Charset>(c), static_cast<Byte>(b));
    }
    return all;
  }();
  return tables[static_cast<std::size_t>(charset)];
}

WordUndo UndoCodePageMisreading(const UnicodeStep& step, std::u32string_view word,
                                std::u32string& out) {
  // Each character to its byte in the set it was read as, and that byte to its character in
  // the page it was written in, in one pass.
  const EncodeTable& encode = EncodeTableOf(step.read_as);
  const DecodeTable& decode = DecodeTableOf(step.written_in);
  out.resize(word.size());
  bool same = true;
  for (std::size_t k = 0; k < word.size(); ++k) {
    const char32_t c = word[k];
    std::size_t b = c;
    if (c >= 0x80) {
      // A character the set lacks, or U+FFFD for a byte lost: not this misreading.
      if (c >= kEncodedRange || encode[c] == kNoByte) return WordUndo::kInvalid;
      b = static_cast<std::size_t>(encode[c]);
    }
    out[k] = decode[b];
    // The text was Russian in its code page: a Cyrillic letter outside Russian (і, ґ, ў)
    // cannot have been in it, so the word was not this misreading.
    if (out[k] >= 0x0400 && out[k] <= 0x04FF && !IsRussianCodePoint(out[k]) && out[k] != c)
      return WordUndo::kInvalid;
    same = same && out[k] == c;
  }
  if (same) return WordUndo::kUnchanged;
  // Nor can a word of natural case come out with a capital after small letters
  // ("финоМу" from Serbian "финоћу"), unless it stood so already.
  if (HasCapitalAfterSmall(out) && !HasCapitalAfterSmall(word)) return WordUndo::kInvalid;
  return WordUndo::kUndone;
}

constexpr bool IsAsciiSpace(char32_t c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

WordUndo UndoStepOnWord(const UnicodeStep& step, std::u32string_view word, WordScorer score,
                        LostLetters lost_letters, std::u32string& out, std::size_t* left_misread) {
  // Nearly every word weighed holds a character above ASCII, most often its first.
  if (std::none_of(word.begin(), word.end(), [](char32_t c) { return c >= 0x80; }))
    return WordUndo::kUnchanged;
  if (step.kind == UnicodeStepKind::kCodePageReadAs) return UndoCodePageMisreading(step, word, out);
  std::size_t left = 0;
  const WordUndo undo = UndoUtf8Misreading(step.read_as, word, score, lost_letters, out, left);
  if (left_misread != nullptr) *left_misread += left;
  return undo;
}

StepTally UndoStepOnLine(const UnicodeStep& step, std::u32string_view line, WordScorer score,
                         LostLetters lost_letters, std::u32string& out) {
  StepTally tally;
  out.clear();
  out.reserve(line.size());
  thread_local std::u32string undone;  // kept from call to call: one a line
  std::size_t i = 0;
  while (i < line.size()) {
    if (IsAsciiSpace(line[i])) {
      out.push_back(line[i++]);
      continue;
    }
    std::size_t end = i;
    while (end < line.size() && !IsAsciiSpace(line[end])) ++end;
    const std::u32string_view word = line.substr(i, end - i);
    switch (UndoStepOnWord(step, word, score, lost_letters, undone, &tally.left_misread)) {
      case WordUndo::kUndone:
        ++tally.undone;
        out += undone;
        break;
      case WordUndo::kKept:
        ++tally.kept;
        out += word;
        break;
      case WordUndo::kInvalid:
        ++tally.invalid;
        out += word;
        break;
      case WordUndo::kUnchanged:
        ++tally.unchanged;
        out += word;
        break;
    }
    i = end;
  }
  return tally;
}

}  // namespace lumar
