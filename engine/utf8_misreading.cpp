#include "engine/utf8_misreading.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "engine/known_word_forms.h"
#include "engine/misread_bytes.h"
#include "engine/unicode_scoring_words.h"
#include "text/utf8_text.h"

namespace lumar {
namespace {

bool LosesBytes(Charset charset) {
  // Asked for every word read back: each set's answer is counted once.
  static const std::array<bool, kCharsetCount> loses = [] {
    std::array<bool, kCharsetCount> all{};
    for (std::size_t c = 0; c < kCharsetCount; ++c) {
      for (int b = 0x80; b < 0x100; ++b) {
        if (CharsetLacksByte(static_cast<Charset>(c), static_cast<Byte>(b))) all[c] = true;
      }
    }
    return all;
  }();
  return loses[static_cast<std::size_t>(charset)];
}

constexpr bool IsContinuation(std::uint16_t u) {
  return u >= 0x80 && u <= 0xBF;
}

std::size_t SequenceLength(std::uint16_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// A place where the program lost a byte after a Cyrillic lead byte, and the letters that
// can stand there.
struct LostByte {
  std::size_t position = 0;  // in the decoded word
  std::span<const char32_t> letters;
  std::u32string misread;  // what the misreading left there
};

struct Utf8Decoding {
  std::u32string text;
  std::vector<LostByte> lost;
  std::size_t sequences = 0;   // well-formed multi-byte sequences
  std::size_t kept = 0;        // damaged sequences left as they stood
  std::size_t kept_signs = 0;  // of them, signs that lost bytes (lead byte 0xE2)
  bool invalid = false;
};

// A lost byte in place of units[at]: a "?" or U+FFFD that replaced it, or nothing at all
// (the next unit is not a continuation byte).
bool IsLostPlace(const std::vector<std::uint16_t>& units, std::size_t at, bool& consumed) {
  consumed = false;
  if (at >= units.size()) return true;
  if (units[at] == kLostMark || units[at] == '?') {
    consumed = true;
    return true;
  }
  return !IsContinuation(units[at]);
}

char32_t OriginalChar(Charset charset, std::uint16_t unit) {
  if (unit == kLostMark) return kReplacement;
  return CharsetToUnicode(charset, static_cast<Byte>(unit));
}

// The letters a two-byte Cyrillic sequence can have held when its second byte was lost.
// Built once per set: the letters for each lead byte 0xC0..0xDF.
std::span<const char32_t> LettersForLostByte(Charset charset, std::uint16_t lead) {
  using Table = std::array<std::vector<char32_t>, 32>;
  static const std::array<Table, kCharsetCount> tables = [] {
    std::array<Table, kCharsetCount> all{};
    for (std::size_t c = 0; c < kCharsetCount; ++c) {
      for (std::uint16_t l = 0xC0; l <= 0xDF; ++l) {
        for (int b = 0x80; b <= 0xBF; ++b) {
          if (!CharsetLacksByte(static_cast<Charset>(c), static_cast<Byte>(b))) continue;
          const char32_t cp = static_cast<char32_t>(((l & 0x1F) << 6) | (b & 0x3F));
          if (IsRussianCodePoint(cp)) all[c][l - 0xC0].push_back(cp);
        }
      }
    }
    return all;
  }();
  if (lead < 0xC0 || lead > 0xDF) return {};
  return tables[static_cast<std::size_t>(charset)][lead - 0xC0];
}

constexpr std::uint16_t kSignsLead = 0xE2;
constexpr char32_t kSomeSign = 0x2026;

// The misread bytes as UTF-8. Where the program lost bytes, a Cyrillic letter is put back
// (its choice is left to the caller) and any other damaged sequence is kept as it stood.
// Weighing a reading (`signs_as_such`), a damaged sequence of the lead byte 0xE2 stands for
// one sign: that lead holds only signs (U+2000..U+2FFF: dashes, quotes, "…", "№", "€"), and
// what the misreading left of it ("т" in ISO 8859-5 for a dash that lost two bytes) would
// be weighed as a letter glued to the word.
void DecodeMisreadBytes(Charset charset, const std::vector<std::uint16_t>& units,
                        bool signs_as_such, Utf8Decoding& d) {
  // At most one character a unit: written in place, then cut to length.
  d.text.resize(units.size());
  std::size_t n = 0;
  const auto put = [&](char32_t c) { d.text[n++] = c; };
  d.lost.clear();
  d.sequences = 0;
  d.kept = 0;
  d.kept_signs = 0;
  d.invalid = false;
  const bool loses = LosesBytes(charset);
  std::size_t i = 0;
  while (i < units.size() && !d.invalid) {
    const std::uint16_t lead = units[i];
    if (lead < 0x80 || lead == kLostMark) {
      put(lead == kLostMark ? kReplacement : lead);
      ++i;
      continue;
    }
    const std::size_t length = SequenceLength(lead);
    if (length == 0) {
      d.invalid = true;
      break;
    }
    char bytes_buffer[4] = {static_cast<char>(lead), 0, 0, 0};
    std::size_t byte_count = 1;
    std::size_t end = i + 1;
    bool damaged = false;
    for (std::size_t k = 1; k < length; ++k) {
      bool consumed = false;
      if (end < units.size() && IsContinuation(units[end])) {
        bytes_buffer[byte_count++] = static_cast<char>(units[end]);
        ++end;
      } else if (loses && IsLostPlace(units, end, consumed)) {
        damaged = true;
        if (consumed) ++end;
      } else {
        d.invalid = true;
        break;
      }
    }
    if (d.invalid) break;
    if (!damaged && length == 2) {
      // A lead byte 0xC2..0xDF and a continuation byte always make a character (Cyrillic
      // among them): read here, the longer forms by ReadUtf8Char.
      put(static_cast<char32_t>(((lead & 0x1F) << 6) | (units[i + 1] & 0x3F)));
      ++d.sequences;
      i = end;
      continue;
    }
    if (!damaged) {
      const Utf8Char c = ReadUtf8Char(std::string_view(bytes_buffer, byte_count), 0);
      if (c.length != length) {
        d.invalid = true;
        break;
      }
      put(c.code_point);
      ++d.sequences;
      i = end;
      continue;
    }
    std::span<const char32_t> letters;
    if (length == 2 && byte_count == 1) letters = LettersForLostByte(charset, lead);
    if (!letters.empty()) {
      std::u32string misread;
      for (std::size_t k = i; k < end; ++k) misread.push_back(OriginalChar(charset, units[k]));
      d.lost.push_back({n, letters, std::move(misread)});
      put(d.lost.back().letters.front());
    } else if (signs_as_such && lead == kSignsLead) {
      put(kSomeSign);
      ++d.kept;
      ++d.kept_signs;
    } else {
      for (std::size_t k = i; k < end; ++k) put(OriginalChar(charset, units[k]));
      ++d.kept;
      d.kept_signs += lead == kSignsLead ? 1 : 0;
    }
    i = end;
  }
  d.text.resize(n);
}

double ScoreOf(std::u32string_view word, WordScorer score) {
  return score(ScoringWord(word));
}

// A lost letter is put back only where the scorer clearly prefers one choice (by this many
// bits over the whole word); two letters that both make a word ("этих" and "стих" lose the
// same byte) are left as the misreading had them.
// Ten bits (a thousand times likelier): six left no wrong letter in the tuning lines, but
// still put a wrong one into a held-out compound whose hyphen was lost, and a wrong letter
// claimed is worse than a misreading left as it came.
constexpr double kLostLetterMarginBits = 10.0;

// Each lost letter in turn takes the choice the scorer likes best with the others fixed;
// two rounds settle words with several lost letters. Returns the lost letters it could not
// tell: in a word of several lost letters, all of them. Each choice is sure only with the
// others fixed, and two wrong letters can make a word as well as two right ones
// ("Исполните" and "Выполните" lose the same two bytes as Latin-1): the weighing of the
// readings takes the likeliest letters, a repair keeps such a word's losses as they came.
std::vector<std::size_t> ChooseLostLetters(Utf8Decoding& d, WordScorer score) {
  std::vector<std::size_t> unsure;
  for (int round = 0; round < 2; ++round) {
    unsure.clear();
    for (std::size_t k = 0; k < d.lost.size(); ++k) {
      const LostByte& lost = d.lost[k];
      if (lost.letters.size() < 2) continue;
      char32_t best = lost.letters.front();
      double best_score = -1e300;
      double second = -1e300;
      for (const char32_t letter : lost.letters) {
        d.text[lost.position] = letter;
        const double s = ScoreOf(d.text, score);
        if (s > best_score) {
          second = best_score;
          best_score = s;
          best = letter;
        } else if (s > second) {
          second = s;
        }
      }
      d.text[lost.position] = best;
      if (best_score - second < kLostLetterMarginBits) unsure.push_back(k);
    }
  }
  if (d.lost.size() > 1) {
    unsure.clear();
    for (std::size_t k = 0; k < d.lost.size(); ++k) {
      if (d.lost[k].letters.size() > 1) unsure.push_back(k);
    }
  }
  return unsure;
}

// A lost letter the scorer likes best, though not by the margin, is the text's own where
// it is the one letter of all that lost this byte to make the word a Russian word form:
// of "Ёилет" and "Аилет" .. "Пилет" only "Билет" is one. Where two make one ("этих",
// "стих") or none does (a name, a word longer than the list holds), it stays unsure.
bool ConfirmedByWordForm(Utf8Decoding& d, const LostByte& lost) {
  const char32_t chosen = d.text[lost.position];
  std::size_t known = 0;
  bool chosen_known = false;
  for (const char32_t letter : lost.letters) {
    d.text[lost.position] = letter;
    if (IsKnownWordForm(ScoringWord(d.text))) {
      ++known;
      chosen_known = chosen_known || letter == chosen;
    }
  }
  d.text[lost.position] = chosen;
  return known == 1 && chosen_known;
}

// Two lost letters: the pair that makes a Russian word form is put back where the letter
// model likes it best of every pair, and better by the margin than any other pair that
// makes one ("Исполните" and "Выполните" lose the same two bytes as Latin-1: both stay as
// they came). The list takes a string of chance letters for a word now and then; such a
// pair reads far worse than the word's own letters.
bool ConfirmedPairByWordForm(Utf8Decoding& d, WordScorer score) {
  const LostByte& first = d.lost[0];
  const LostByte& second = d.lost[1];
  // The word as ScoringWord cuts it, written once: each pair only changes its two letters.
  std::string bytes = WindowsBytes(d.text);
  std::size_t begin = 0;
  std::size_t end = bytes.size();
  while (begin < end && IsEdgePunctuation(static_cast<unsigned char>(bytes[begin]))) ++begin;
  while (end > begin && IsEdgePunctuation(static_cast<unsigned char>(bytes[end - 1]))) --end;
  if (first.position < begin || second.position >= end) return false;
  const std::string_view word(bytes.data() + begin, end - begin);
  const EncodeTable& table = EncodeTableOf(Charset::kWindows1251);
  const auto byte_of = [&table](char32_t c) { return static_cast<char>(table[c]); };
  double best_any = -std::numeric_limits<double>::infinity();
  double best_known = best_any;
  double other_known = best_any;
  char32_t known_first = d.text[first.position];
  char32_t known_second = d.text[second.position];
  for (const char32_t a : first.letters) {
    bytes[first.position] = byte_of(a);
    for (const char32_t b : second.letters) {
      bytes[second.position] = byte_of(b);
      const double s = score(word);
      best_any = std::max(best_any, s);
      if (!IsKnownWordForm(word)) continue;
      if (s > best_known) {
        other_known = best_known;
        best_known = s;
        known_first = a;
        known_second = b;
      } else {
        other_known = std::max(other_known, s);
      }
    }
  }
  if (best_known < best_any || best_known - other_known < kLostLetterMarginBits) return false;
  d.text[first.position] = known_first;
  d.text[second.position] = known_second;
  return true;
}

// The letters the scorer could not tell go back to what the misreading left.
void KeepUnsureLetters(Utf8Decoding& d, const std::vector<std::size_t>& unsure) {
  for (auto k = unsure.rbegin(); k != unsure.rend(); ++k) {
    const LostByte& lost = d.lost[*k];
    d.text.replace(lost.position, 1, lost.misread);
  }
}

// How the one-pass reading of a word below ended.
enum class WholeForms {
  kRead,      // every byte was in a whole form: `text` holds the word read back
  kInvalid,   // a character has no byte in the set, or a byte begins no form: never UTF-8
  kCutShort,  // a form lacks a continuation byte: maybe one the program lost
  kOther,     // maybe a lost byte, U+FFFD, a four-byte form or one that may be malformed
};

constexpr bool IsContinuationByte(int b) {
  return b >= 0x80 && b <= 0xBF;
}

// The word back into bytes and those read as UTF-8 in one pass, where it is what the
// misreading of running text nearly always is: every character has its byte, and the bytes
// make whole forms of one, two or three bytes (never overlong nor a surrogate: lead bytes
// 0xE0 and 0xED are left to the full reading). A step back is tried on every word of every
// reading weighed, and most words are such or fail at once; whatever else the word holds
// (a byte the program lost, "?" or U+FFFD in its place) goes the full way, which tells it.
WholeForms ReadWholeForms(Charset charset, std::u32string_view word, std::u32string& text,
                          std::size_t& sequences) {
  const EncodeTable& table = EncodeTableOf(charset);
  const auto byte_of = [&table](char32_t c) -> int {
    if (c < 0x80) return static_cast<int>(c);
    return c < kEncodedRange ? table[c] : kNoByte;
  };
  text.resize(word.size());
  std::size_t n = 0;
  sequences = 0;
  const std::size_t size = word.size();
  for (std::size_t k = 0; k < size;) {
    const char32_t c = word[k];
    if (c < 0x80) {
      text[n++] = c;
      ++k;
      continue;
    }
    if (c == kReplacement) return WholeForms::kOther;
    const int lead = byte_of(c);
    if (lead == kNoByte) return WholeForms::kInvalid;
    if (lead >= 0xC2 && lead <= 0xDF) {
      const int b1 = k + 1 < size ? byte_of(word[k + 1]) : kNoByte;
      if (!IsContinuationByte(b1)) return WholeForms::kCutShort;
      text[n++] = static_cast<char32_t>(((lead & 0x1F) << 6) | (b1 & 0x3F));
      ++sequences;
      k += 2;
      continue;
    }
    if (lead >= 0xE1 && lead <= 0xEF && lead != 0xED) {
      const int b1 = k + 1 < size ? byte_of(word[k + 1]) : kNoByte;
      const int b2 = k + 2 < size ? byte_of(word[k + 2]) : kNoByte;
      if (!IsContinuationByte(b1) || !IsContinuationByte(b2)) return WholeForms::kCutShort;
      text[n++] = static_cast<char32_t>(((lead & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (b2 & 0x3F));
      ++sequences;
      k += 3;
      continue;
    }
    // A byte below 0xC2 or above 0xF4 begins no form, in any reading of the word.
    if (lead < 0x80 || (lead >= 0xE0 && lead <= 0xF4)) return WholeForms::kOther;
    return WholeForms::kInvalid;
  }
  text.resize(n);
  return WholeForms::kRead;
}

}  // namespace

WordUndo UndoUtf8Misreading(Charset charset, std::u32string_view word, WordScorer score,
                            LostLetters lost_letters, std::u32string& out,
                            std::size_t& left_misread) {
  // Scratch kept per thread: this runs for every word of every reading weighed.
  thread_local std::vector<std::uint16_t> units;
  thread_local Utf8Decoding d;
  std::size_t sequences = 0;
  switch (ReadWholeForms(charset, word, d.text, sequences)) {
    case WholeForms::kInvalid:
      return WordUndo::kInvalid;
    case WholeForms::kRead:
      // Nothing lost, nothing kept: what the full reading would give, whatever the scorer.
      if (sequences == 0 || d.text == word) return WordUndo::kUnchanged;
      out.assign(d.text);
      return WordUndo::kUndone;
    case WholeForms::kCutShort:
      // A set that lacks no byte lost none: the word was never UTF-8.
      if (!LosesBytes(charset)) return WordUndo::kInvalid;
      break;
    case WholeForms::kOther:
      break;
  }
  if (!EncodeWord(charset, word, units)) return WordUndo::kInvalid;
  DecodeMisreadBytes(charset, units, lost_letters == LostLetters::kLikeliest, d);
  if (d.invalid) return WordUndo::kInvalid;
  const std::size_t damaged = d.lost.size() + d.kept;
  // A well-formed sequence is the evidence that the word was UTF-8; where the lost bytes
  // outnumber it, the word could as well be anything.
  // One lone lead byte that lost its partner ("Ñ" for "с") is a one-letter word to tell.
  const bool lone_letter = d.sequences == 0 && d.kept == 0 && d.lost.size() == 1;
  // Putting a line right, a word whose every damaged place is a Russian letter or a sign
  // that lost bytes (the misreading of running Russian text) is read back as far as it
  // goes; other damage ("неисправна" through ISO 8859-5: lead bytes of no Russian letter)
  // says the word was never UTF-8.
  const bool lost_in_prose = lost_letters == LostLetters::kKeepUnsure && d.kept == d.kept_signs;
  if (d.sequences == 0 && !lone_letter) {
    // A word of such places only stays as the misreading left it ("ÑÑÑ" for "эту" in
    // Latin-1): nothing of it came through to read back.
    if (damaged == 0 || lost_in_prose) return WordUndo::kUnchanged;
    // Weighing a reading, such a word ("а�а�" for "КБ", "т��" for a dash through ISO
    // 8859-5) is no evidence either way: as it stands it would be charged as a broken word
    // in every reading, which no reading of the text can mend.
    if (damaged > 0 && d.kept == d.kept_signs) return WordUndo::kKept;
    return WordUndo::kInvalid;
  }
  if (damaged > 2 * d.sequences + 1) {
    left_misread += damaged;
    if (!lost_in_prose) return WordUndo::kKept;
    // Put right, the word keeps every damaged place as the misreading left it (a letter
    // goes back only where it is the one letter that lost this byte) and reads back the
    // sequences that came through whole: they are the word's own letters, exactly.
    for (auto k = d.lost.size(); k-- > 0;) {
      if (d.lost[k].letters.size() > 1) d.text.replace(d.lost[k].position, 1, d.lost[k].misread);
    }
    if (d.text == word) return WordUndo::kUnchanged;
    out.assign(d.text);
    return WordUndo::kUndone;
  }
  left_misread += d.kept;
  if (!d.lost.empty()) {
    std::vector<std::size_t> unsure;
    if (score != nullptr) {
      unsure = ChooseLostLetters(d, score);
      if (lost_letters == LostLetters::kKeepUnsure && d.lost.size() == 1 && unsure.size() == 1 &&
          ConfirmedByWordForm(d, d.lost.front()))
        unsure.clear();
      if (lost_letters == LostLetters::kKeepUnsure && d.lost.size() == 2 && unsure.size() == 2 &&
          ConfirmedPairByWordForm(d, score))
        unsure.clear();
    } else {
      for (std::size_t k = 0; k < d.lost.size(); ++k) {
        if (d.lost[k].letters.size() > 1) unsure.push_back(k);
      }
    }
    if (lost_letters == LostLetters::kKeepUnsure) KeepUnsureLetters(d, unsure);
    left_misread += unsure.size();
  }
  if (d.text == word) return WordUndo::kUnchanged;
  out.assign(d.text);
  return WordUndo::kUndone;
}

}  // namespace lumar
