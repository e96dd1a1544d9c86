#include "engine/claim_checks.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "engine/known_word_forms.h"
#include "engine/near_language_words.h"
#include "engine/russian_model.h"
#include "text/letter_classes.h"
#include "text/text_lines.h"

namespace lumar {
namespace {

// A letter that makes no word a word form is put to the test against the chains of up to
// this many steps that read it otherwise.
constexpr int kLetterChainSteps = 4;
// Quotes and the ellipsis cling to the ends of words; other signs stand apart.
constexpr std::string_view kClingingBytes = "\x84\x85\x93\x94\xAB\xBB";
// Capitals throughout in more than this share of the words, after two steps or more.
constexpr int kMostWordsPercent = 50;
constexpr std::size_t kDeepChainSteps = 2;
// A Russian text may hold the odd word in mixed case ("ВКонтакте") or glued to a sign: one
// in this many.
constexpr int kWordsPerMixedWord = 100;
constexpr int kWordsPerBrokenWord = 100;
// A retouch keeps at least this share of the clean reading's letters (a repair between
// code pages moves nearly all of them); it is claimed only when it reads at least this
// much better per trigram than the clean reading. Over the tuning lines, the best retouch
// of a Cyrillic text of another language into Russian gained 1.0 bits per trigram at most;
// no Russian line damaged by one conversion was refused for it (their damaged form reads
// far worse than that, mostly for its mixed case).
constexpr int kRetouchKeptDivisor = 3;
// The clean reading is the text as it is, or after one step (a text of another language
// that went through one wrong conversion): a reading of several steps that comes near the
// winner is a near miss of the Russian text, not another language.
constexpr std::size_t kRetouchedSteps = 1;
constexpr double kRetouchGainBits = 1.1;
// One or two words gain more by chance: over the tuning words, a Cyrillic word of another
// language retouched gained up to 5.8 bits per trigram, 1.3 in the 95th hundredth.
constexpr double kShortRetouchGainBits = 3.0;

// A table, not a search: it goes into each byte's facts for every chain checked.
constexpr std::array<bool, 256> kClinging = [] {
  std::array<bool, 256> clinging{};
  for (const char c : kClingingBytes) clinging[static_cast<Byte>(c)] = true;
  return clinging;
}();

// The letters of the other Cyrillic alphabets, the single guillemets, the currency sign,
// the broken bar and the one byte Windows-1251 leaves empty: what a wrong step leaves in
// Russian text where a letter or a quote stood.
constexpr std::string_view kOtherSigns = "\x8B\x9B\xA4\xA6\x98";

bool IsForeignByte(Byte b) {
  return IsOtherCyrillicLetter(b) ||
         kOtherSigns.find(static_cast<char>(b)) != std::string_view::npos;
}

// Cyrillic letters, Russian or of another alphabet.
bool IsCyrillicLetter(Byte b) {
  return IsRussianLetter(b) || IsOtherCyrillicLetter(b);
}

enum class PieceKind { kNoRussian, kWord, kBroken };

enum class CharClass { kRussian, kLatin, kDigit, kSign };

CharClass ClassOf(Byte b) {
  if (b >= 0x80) return IsRussianLetter(b) ? CharClass::kRussian : CharClass::kSign;
  if (b >= '0' && b <= '9') return CharClass::kDigit;
  return CharClass::kLatin;
}

// What the check of a text's words needs of one of its bytes, as it stands and as the chain
// reads it, as bits of one lookup: the text is read through the chain without being
// converted, and a piece's facts are the bits of its bytes put together.
enum PieceBit : std::uint16_t {
  kSeparator = 1 << 0,  // the byte as it stands ends a piece
  kUnsampled = 1 << 1,  // above ASCII, and in no sample word
  kDigit = 1 << 2,
  kReadRussian = 1 << 3,  // the rest: of the byte the chain reads
  kReadLatin = 1 << 4,
  kReadSign = 1 << 5,
  kReadUpper = 1 << 6,
  kReadLower = 1 << 7,
  kReadClinging = 1 << 8,
};
using PieceBytes = std::array<std::uint16_t, 256>;

std::uint16_t ClassBits(Byte read) {
  switch (ClassOf(read)) {
    case CharClass::kRussian:
      return kReadRussian;
    case CharClass::kLatin:
      return kReadLatin;
    case CharClass::kSign:
      return kReadSign;
    case CharClass::kDigit:
      break;
  }
  return 0;
}

PieceBytes ClassifyBytes(const std::vector<std::string>& sample_words, const ByteTable& table) {
  std::array<bool, 256> sampled{};
  for (const std::string& word : sample_words) {
    for (const char c : word) sampled[static_cast<Byte>(c)] = true;
  }
  PieceBytes bytes{};
  for (std::size_t b = 0; b < bytes.size(); ++b) {
    const Byte out = table[b];
    unsigned bits = ClassBits(out);
    if (IsSeparator(static_cast<Byte>(b))) bits |= kSeparator;
    if (b >= 0x80 && !sampled[b]) bits |= kUnsampled;
    if (b >= '0' && b <= '9') bits |= kDigit;
    if (IsUpperLetter(out)) bits |= kReadUpper;
    if (IsLowerLetter(out)) bits |= kReadLower;
    if (kClinging[out]) bits |= kReadClinging;
    bytes[b] = static_cast<std::uint16_t>(bits);
  }
  return bytes;
}

// A piece of a word between separators, read through the chain. Broken: a sign or a
// letter of another alphabet glued to Russian letters (quotes and the ellipsis at its
// ends aside), a lone Russian letter glued to Latin ones, or a capital after a small
// letter. A Russian word glued to a Latin one ("ФАЙЛWAL") is how placeholders are written.
PieceKind KindOf(std::string_view piece, const PieceBytes& bytes) {
  const auto of = [&](char c) { return bytes[static_cast<Byte>(c)]; };
  while (!piece.empty() && (of(piece.front()) & kReadClinging) != 0) piece.remove_prefix(1);
  while (!piece.empty() && (of(piece.back()) & kReadClinging) != 0) piece.remove_suffix(1);
  bool russian = false;
  for (std::size_t i = 0; i < piece.size();) {
    if ((of(piece[i]) & kReadRussian) == 0) {
      ++i;
      continue;
    }
    russian = true;
    const std::size_t begin = i;
    bool lower_seen = false;
    for (; i < piece.size(); ++i) {
      const unsigned b = of(piece[i]);
      if ((b & kReadRussian) == 0) break;
      if ((b & kReadUpper) != 0 && lower_seen) return PieceKind::kBroken;
      if ((b & kReadLower) != 0) lower_seen = true;
    }
    const bool lone = i - begin == 1;
    for (const std::size_t at : {begin, i + 1}) {
      if (at == 0 || at > piece.size()) continue;
      const unsigned beside = of(piece[at - 1]);
      if ((beside & kReadSign) != 0 || (lone && (beside & kReadLatin) != 0))
        return PieceKind::kBroken;
    }
  }
  return russian ? PieceKind::kWord : PieceKind::kNoRussian;
}

}  // namespace

bool BreaksUnsampledWords(const TextLines& text, const std::vector<std::string>& sample_words,
                          const ByteTable& table) {
  const PieceBytes bytes = ClassifyBytes(sample_words, table);
  std::size_t seen = 0;
  int pieces = 0;
  int broken = 0;
  for (const std::string& line : text) {
    std::size_t i = 0;
    while (i < line.size()) {
      while (i < line.size() && (bytes[static_cast<Byte>(line[i])] & kSeparator) != 0) ++i;
      const std::size_t begin = i;
      unsigned piece = 0;  // the bits of its bytes
      for (; i < line.size(); ++i) {
        const unsigned b = bytes[static_cast<Byte>(line[i])];
        if ((b & kSeparator) != 0) break;
        piece |= b;
      }
      // A number with its unit ("25°С", "10км") is no word; a piece the chain reads no
      // Russian letter in is none either.
      if (i == begin || (piece & kDigit) != 0 || (piece & kReadRussian) == 0) continue;
      const PieceKind kind = KindOf(std::string_view(line).substr(begin, i - begin), bytes);
      if (kind == PieceKind::kNoRussian) continue;
      ++pieces;
      if (kind == PieceKind::kBroken) {
        if ((piece & kUnsampled) != 0) return true;
        ++broken;
      }
    }
    seen += line.size();
    if (seen >= kTextLookBytes) break;
  }
  return broken * kWordsPerBrokenWord > pieces;
}

namespace {

// A confirmation word that holds a byte, as it stands and read through the chain.
struct WordHolding {
  const std::string* word;
  std::string read;
};

std::vector<WordHolding> WordsHolding(const std::vector<std::string>& words, Byte b,
                                      const ByteTable& table) {
  std::vector<WordHolding> holding;
  for (const std::string& word : words) {
    if (word.find(static_cast<char>(b)) == std::string::npos) continue;
    WordHolding& h = holding.emplace_back(WordHolding{&word, word});
    for (char& c : h.read) c = static_cast<char>(table[static_cast<Byte>(c)]);
  }
  return holding;
}

// Whether `letter` in the places of `b` makes each word of Russian letters a word form that
// reads better to the letter model than it did; there must be such a word.
bool ReadsRightWith(const std::vector<WordHolding>& holding, Byte b, Byte letter) {
  bool covered = false;
  std::string after;
  for (const WordHolding& h : holding) {
    const std::string_view before = WithoutNeutralEnds(h.read);
    if (!IsCoveredWord(before)) continue;
    covered = true;
    after = h.read;
    for (std::size_t i = 0; i < after.size(); ++i) {
      if (static_cast<Byte>((*h.word)[i]) == b) after[i] = static_cast<char>(letter);
    }
    const std::string_view fixed = WithoutNeutralEnds(after);
    if (!IsListedWordForm(fixed) || ScoreWordLetters(fixed).bits <= ScoreWordLetters(before).bits)
      return false;
  }
  return covered;
}

// Whether some chain of up to kLetterChainSteps steps reads `b` as `letter` and every other
// byte above ASCII the text holds as `table` does.
bool SomeChainReadsOtherwiseAt(const TextByteCounts& text, const ByteTable& table, Byte b,
                               Byte letter) {
  std::vector<Byte> others;
  for (int v = 0x80; v < 256; ++v) {
    if (v != b && text.Held(static_cast<Byte>(v))) others.push_back(static_cast<Byte>(v));
  }
  const auto& pairs = PairTables();
  const auto read = [&](const Chain& chain, Byte x) {
    for (const std::uint8_t step : chain) {
      if (step == 0) break;
      x = pairs[step][x];
    }
    return x;
  };
  Chain chain{};
  while (NextIrreducibleChain(chain, kLetterChainSteps)) {
    if (read(chain, b) != letter) continue;
    if (std::all_of(others.begin(), others.end(),
                    [&](Byte x) { return read(chain, x) == table[x]; }))
      return true;
  }
  return false;
}

}  // namespace

bool MisreadsLetterOfNoWord(const TextByteCounts& text, const std::vector<std::string>& words,
                            const ByteTable& table) {
  // The bytes read as letters that no word read so far makes a word form: after the first
  // words only the rare ones (mostly capitals) are left, and only the words that hold one
  // are looked up.
  std::array<bool, 256> open{};
  std::size_t open_count = 0;
  for (int v = 0x80; v < 256; ++v) {
    const auto b = static_cast<Byte>(v);
    if (text.Held(b) && IsRussianLetter(table[b])) {
      open[b] = true;
      ++open_count;
    }
  }
  std::array<bool, 256> in_words{};
  std::string read;
  for (const std::string& word : words) {
    if (open_count == 0) return false;
    bool holds_open = false;
    for (const char c : word) {
      in_words[static_cast<Byte>(c)] = true;
      holds_open = holds_open || open[static_cast<Byte>(c)];
    }
    if (!holds_open) continue;
    read = word;
    for (char& c : read) c = static_cast<char>(table[static_cast<Byte>(c)]);
    if (!IsListedWordForm(WithoutNeutralEnds(read))) continue;
    for (const char c : word) {
      if (open[static_cast<Byte>(c)]) {
        open[static_cast<Byte>(c)] = false;
        --open_count;
      }
    }
  }
  for (int v = 0x80; v < 256; ++v) {
    const auto b = static_cast<Byte>(v);
    if (!open[b] || !in_words[b]) continue;
    const Byte letter = table[b];
    const std::vector<WordHolding> holding = WordsHolding(words, b, table);
    for (int o = 0xC0; o < 256; ++o) {
      const auto other = static_cast<Byte>(o);
      if (other == letter || IsUpperLetter(other) != IsUpperLetter(letter)) continue;
      if (ReadsRightWith(holding, b, other) && SomeChainReadsOtherwiseAt(text, table, b, other))
        return true;
    }
  }
  return false;
}

bool MakesWordFormsOfNoWords(const std::vector<std::string>& clean,
                             const std::vector<std::string>& reading) {
  if (clean.size() != reading.size()) return false;
  bool changed = false;
  for (std::size_t w = 0; w < clean.size(); ++w) {
    const std::string_view before = WithoutNeutralEnds(clean[w]);
    const std::string_view after = WithoutNeutralEnds(reading[w]);
    if (before == after) continue;
    if (!IsWordFormCovered(before.size()) || IsKnownWordForm(before) || !IsListedWordForm(after))
      return false;
    changed = true;
  }
  return changed;
}

bool ForeignSignReading(const TextByteCounts& text, const ByteTable& table) {
  for (int b = 0x80; b < 256; ++b) {
    if (text.Held(static_cast<Byte>(b)) && IsForeignByte(table[static_cast<std::size_t>(b)]))
      return true;
  }
  return false;
}

namespace {

constexpr Byte kLowQuote = 0x84;
constexpr Byte kLeftQuote = 0x93;
constexpr Byte kRightQuote = 0x94;
constexpr Byte kOpeningGuillemet = 0xAB;
constexpr Byte kClosingGuillemet = 0xBB;

// How often the text read through the chain holds each byte, and whether the chain made
// an opening or a closing quote of a byte that stood for another character.
struct QuotesRead {
  std::array<std::size_t, 256> read{};
  bool made_opening = false;
  bool made_closing = false;
};

QuotesRead ReadQuotes(const TextByteCounts& text, const ByteTable& table) {
  QuotesRead q;
  for (std::size_t b = 0; b < table.size(); ++b) {
    const std::size_t count = text.of[b];
    if (count == 0) continue;
    const Byte out = table[b];
    q.read[out] += count;
    if (out == b) continue;
    q.made_opening = q.made_opening || out == kLowQuote || out == kOpeningGuillemet;
    q.made_closing =
        q.made_closing || out == kClosingGuillemet || out == kLeftQuote || out == kRightQuote;
  }
  return q;
}

bool OpensMoreThanCloses(const std::array<std::size_t, 256>& read) {
  return read[kLowQuote] > read[kLeftQuote] + read[kRightQuote] ||
         read[kOpeningGuillemet] > read[kClosingGuillemet];
}

// "“" closes a "„" or opens a "”"; "”" closes either.
bool ClosesMoreThanOpens(const std::array<std::size_t, 256>& read) {
  return read[kClosingGuillemet] > read[kOpeningGuillemet] ||
         read[kRightQuote] > read[kLeftQuote] + read[kLowQuote] ||
         read[kLeftQuote] > read[kLowQuote] + read[kRightQuote];
}

}  // namespace

bool OpensQuotesItNeverCloses(const TextByteCounts& text, const ByteTable& table) {
  const QuotesRead q = ReadQuotes(text, table);
  return q.made_opening && OpensMoreThanCloses(q.read);
}

bool ClosesQuotesItNeverOpens(const TextByteCounts& text, const ByteTable& table) {
  const QuotesRead q = ReadQuotes(text, table);
  return q.made_closing && ClosesMoreThanOpens(q.read);
}

bool LeavesQuotesUnpaired(const TextByteCounts& text) {
  return OpensMoreThanCloses(text.of) || ClosesMoreThanOpens(text.of);
}

bool InNearLanguage(const ReadingCandidate& reading) {
  std::size_t near = 0;
  for (const std::string& word : reading.sample) near += IsNearLanguageWord1251(word) ? 1 : 0;
  return near > 0 && near * kWordsPerNearLanguageWord >= reading.sample.size();
}

bool WrongCaseReading(const ReadingCandidate& reading, const ReadingScore& score) {
  if (reading.steps == 0) return false;
  if (score.mixed_words * kWordsPerMixedWord > score.letter_words) return true;
  return reading.steps >= kDeepChainSteps &&
         score.capital_words * 100 > kMostWordsPercent * score.letter_words;
}

namespace {

// A capital after a small letter inside a word that the reading makes small: no text of any
// language is written "приЁма" or "максималЯное", so a reading one step away that holds such
// a word is Russian with a letter misread, not clean text of another language.
bool PutsRightMisreadCapital(const std::string& before, const std::string& after, std::size_t i) {
  const auto b = static_cast<Byte>(before[i]);
  return i > 0 && IsUpperLetter(b) && IsRussianLetter(b) &&
         IsLowerLetter(RepairLookAlike(static_cast<Byte>(before[i - 1]))) &&
         IsLowerLetter(RepairLookAlike(static_cast<Byte>(after[i])));
}

}  // namespace

bool RetouchesCleanReading(const ReadingCandidate& reading, const ReadingScore& score,
                           const ReadingCandidate& clean, const ReadingScore& clean_score,
                           bool short_text) {
  if (clean.steps >= reading.steps || clean.steps > kRetouchedSteps ||
      reading.sample.size() != clean.sample.size())
    return false;
  int letters = 0;
  int kept = 0;
  for (std::size_t w = 0; w < clean.sample.size(); ++w) {
    const std::string& before = clean.sample[w];
    const std::string& after = reading.sample[w];
    if (before.size() != after.size()) return false;
    for (std::size_t i = 0; i < before.size(); ++i) {
      const auto b = static_cast<Byte>(before[i]);
      const bool letter = IsRussianLetter(RepairLookAlike(b));
      if (b >= 0x80 && !IsCyrillicLetter(b) && !IsNeutralCharacter(before[i])) return false;
      if (!letter) continue;
      ++letters;
      if (before[i] == after[i]) {
        ++kept;
      } else if (PutsRightMisreadCapital(before, after, i)) {
        return false;
      }
    }
  }
  if (letters == 0 || kept == letters || kept * kRetouchKeptDivisor < letters) return false;
  const double gain = score.bits_per_trigram - clean_score.bits_per_trigram;
  if (short_text && gain >= kRetouchGainBits &&
      MakesWordFormsOfNoWords(clean.sample, reading.sample))
    return false;
  return gain < (short_text ? kShortRetouchGainBits : kRetouchGainBits);
}

}  // namespace lumar
