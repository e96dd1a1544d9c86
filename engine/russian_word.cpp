#include "engine/russian_word.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "text/letter_classes.h"

namespace lumar {
namespace {

// The rules below look at each byte through three lenses: the byte after the look-alike
// repair (with the no-break space read as a space), its upper case, and its letter class.
// All three are folded into tables over the raw byte, so the test never copies the word
// and never allocates, however long the input.

constexpr Byte kSpace = 0x20;
constexpr Byte kNoBreakSpace = 0xA0;

constexpr ByteMap MakeRepaired() {
  ByteMap map = kLookAlikeRepair;
  map[kNoBreakSpace] = kSpace;
  return map;
}
constexpr ByteMap kRepaired = MakeRepaired();

constexpr ByteMap MakeUpperRepaired() {
  ByteMap map{};
  for (std::size_t b = 0; b < map.size(); ++b) map[b] = RusUpCase(kRepaired[b]);
  return map;
}
constexpr ByteMap kUpperRepaired = MakeUpperRepaired();

// What the one-pass rules need of a raw byte, in one lookup.
struct ByteClass {
  Byte up = 0;           // upper-cased after the repair
  bool letter = false;   // a Russian letter after the repair
  bool capital = false;  // an upper-case one
  bool vowel = false;
};

constexpr std::array<ByteClass, 256> MakeByteClasses() {
  std::array<ByteClass, 256> classes{};
  for (std::size_t b = 0; b < classes.size(); ++b) {
    classes[b] = {kUpperRepaired[b], IsRussianLetter(kRepaired[b]), IsUpperLetter(kRepaired[b]),
                  IsVowel(kUpperRepaired[b])};
  }
  return classes;
}
constexpr std::array<ByteClass, 256> kByteClasses = MakeByteClasses();

// Windows-1251 upper-case letters, written below as readable UTF-8 Cyrillic.
constexpr Byte UpperLetterFromUtf8(char8_t lead, char8_t trail) {
  const int code_point = ((lead & 0x1F) << 6) | (trail & 0x3F);
  if (code_point == 0x401) return 0xA8;  // Ё
  if (code_point >= 0x410 && code_point <= 0x42F) return static_cast<Byte>(code_point - 0x350);
  throw "not an upper-case Russian letter";
}

// The 33 upper-case letters numbered 0..32 (А..Я, then Ё), for the pair tables.
constexpr std::size_t kLetterCount = 33;
constexpr std::size_t LetterIndex(Byte upper) {
  return upper == 0xA8 ? kLetterCount - 1 : static_cast<std::size_t>(upper - 0xC0);
}

// Row: first letter; bit: second letter.
using PairSet = std::array<std::uint64_t, kLetterCount>;

constexpr void AddPair(PairSet& set, Byte first, Byte second) {
  set[LetterIndex(first)] |= std::uint64_t{1} << LetterIndex(second);
}

constexpr bool HasPair(const PairSet& set, Byte first, Byte second) {
  return (set[LetterIndex(first)] >> LetterIndex(second) & 1U) != 0;
}

// A space-separated list of two-letter upper-case words.
constexpr PairSet PairsOf(std::u8string_view list) {
  PairSet set{};
  for (std::size_t i = 0; i + 3 < list.size(); i += 5) {
    AddPair(set, UpperLetterFromUtf8(list[i], list[i + 1]),
            UpperLetterFromUtf8(list[i + 2], list[i + 3]));
  }
  return set;
}

constexpr std::size_t CountPairs(const PairSet& set) {
  std::size_t n = 0;
  for (std::uint64_t row : set) {
    for (; row != 0; row &= row - 1) ++n;
  }
  return n;
}

constexpr PairSet kTwoLetterWords = PairsOf(
    u8"ОН МЫ ИХ ИМ НА ИЗ ВЫ ОТ ТЫ НЕ НО ТО ДО АХ УХ ЭХ ОХ ЗА КО ПО ДА ЖЕ ЛИ СО НУ ИВ ОС ЛА "
    u8"ЕЙ БЫ НИ ТА ТЕ ЕЕ ЕЁ ЁЖ ЕЖ ЕЛ КА ВО ОЙ АЙ ЭЙ УЖ ЛЯ ОБ СМ ТУ ЛЬ ЮГ ЮН АД ПР ЯД ПН ВТ СР "
    u8"ЧТ ПТ СБ ВС КВ УЛ РФ");
constexpr PairSet kForbiddenPairs = PairsOf(u8"ЖЫ ШЫ ЧЫ ЩЫ ЬЬ ЪЪ ЪЬ ЬЪ ЫЫ ЙЙ ЙЬ ЙЪ ШЪ ЩЪ ЧЪ ЖЪ ЁЙ");
// The only admissible beginnings of a longer word whose first two letters are vowels.
constexpr PairSet kTwoVowelOpenings = PairsOf(u8"АО ИЮ АЭ АУ АИ ЕЕ ЕЁ");

static_assert(CountPairs(kTwoLetterWords) == 64);
static_assert(CountPairs(kForbiddenPairs) == 17);
static_assert(CountPairs(kTwoVowelOpenings) == 7);

constexpr Byte kLetterV = 0xC2;       // В
constexpr Byte kLetterG = 0xC3;       // Г
constexpr Byte kLetterD = 0xC4;       // Д
constexpr Byte kLetterYe = 0xC5;      // Е
constexpr Byte kLetterZh = 0xC6;      // Ж
constexpr Byte kLetterZ = 0xC7;       // З
constexpr Byte kLetterShortI = 0xC9;  // Й
constexpr Byte kLetterK = 0xCA;       // К
constexpr Byte kLetterL = 0xCB;       // Л
constexpr Byte kLetterO = 0xCE;       // О
constexpr Byte kLetterR = 0xD0;       // Р
constexpr Byte kLetterS = 0xD1;       // С
constexpr Byte kLetterT = 0xD2;       // Т
constexpr Byte kHardSign = 0xDA;      // Ъ
constexpr Byte kSoftSign = 0xDC;      // Ь

// The word left after the repair, the trimming and the cut at the first inner space.
class Word {
 public:
  Word(const char* data, std::size_t size) : data_(data), size_(size) {}
  std::size_t size() const { return size_; }
  // The word's own letter, case kept.
  Byte Own(std::size_t i) const { return kRepaired[Raw(i)]; }
  // The upper-cased word.
  Byte Up(std::size_t i) const { return kUpperRepaired[Raw(i)]; }
  bool VowelAt(std::size_t i) const { return IsVowel(Up(i)); }
  const ByteClass& Class(std::size_t i) const { return kByteClasses[Raw(i)]; }

 private:
  Byte Raw(std::size_t i) const { return static_cast<Byte>(data_[i]); }
  const char* data_;
  std::size_t size_;
};

Word TrimmedWord(std::string_view text) {
  auto repaired = [&](std::size_t i) { return kRepaired[static_cast<Byte>(text[i])]; };
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && repaired(begin) <= kSpace) ++begin;
  while (end > begin && repaired(end - 1) <= kSpace) --end;
  std::size_t cut = begin;
  while (cut < end && repaired(cut) != kSpace) ++cut;
  return Word(text.data() + begin, cut - begin);
}

bool AllRussianLetters(const Word& w) {
  for (std::size_t i = 0; i < w.size(); ++i) {
    if (!IsRussianLetter(w.Own(i))) return false;
  }
  return true;
}

bool HasBadOpening(const Word& w) {
  const Byte first = w.Up(0);
  const Byte second = w.Up(1);
  if (CannotBeginWord(first)) return true;
  if (first == kLetterShortI) {
    const Byte third = w.Up(2);
    const bool yod_or_yog = second == kLetterO && (third == kLetterD || third == kLetterG);
    const bool york =
        second == kLetterO && third == kLetterR && w.size() >= 4 && w.Up(3) == kLetterK;
    if (!yod_or_yog && !york) return true;
  }
  if (w.VowelAt(0) && w.VowelAt(1) && !HasPair(kTwoVowelOpenings, first, second)) return true;
  if (first == second && first != kLetterV && first != kLetterYe && first != kLetterZh &&
      first != kLetterS) {
    return true;
  }
  return false;
}

// Four consonants in a row are admissible only around "СТ" or a soft sign, or as "ВЗГЛ".
bool IsAdmissibleConsonantRun(const Word& w, std::size_t start) {
  for (std::size_t i = start; i < start + 4; ++i) {
    if (w.Up(i) == kSoftSign) return true;
    if (i + 1 < start + 4 && w.Up(i) == kLetterS && w.Up(i + 1) == kLetterT) return true;
  }
  return w.Up(start) == kLetterV && w.Up(start + 1) == kLetterZ && w.Up(start + 2) == kLetterG &&
         w.Up(start + 3) == kLetterL;
}

// A word of three letters or more, in one pass over it: Russian letters only; after a
// small first letter no capital (a capital first letter may be followed by any mix of
// cases); no forbidden pair, and no soft or hard sign straight after a vowel; a vowel and
// a consonant at least; no four vowels in a row, nor four consonants but the admissible.
bool IsRussianLongWord(const Word& w) {
  const bool small_first = IsLowerLetter(w.Own(0));
  const std::size_t n = w.size();
  std::size_t vowels = 0;
  unsigned last_four = 0;  // a bit for each vowel among the last four letters
  Byte before = 0;
  bool vowel_before = false;
  for (std::size_t i = 0; i < n; ++i) {
    const ByteClass c = w.Class(i);
    if (!c.letter) return false;
    if (i > 0 && small_first && c.capital) return false;
    const Byte up = c.up;
    vowels += c.vowel ? 1 : 0;
    if (i > 0) {
      if (HasPair(kForbiddenPairs, before, up)) return false;
      if ((up == kSoftSign || up == kHardSign) && vowel_before) return false;
    }
    last_four = ((last_four << 1) | (c.vowel ? 1U : 0U)) & 0xFU;
    if (i >= 3) {
      if (last_four == 0xFU) return false;
      if (last_four == 0 && !IsAdmissibleConsonantRun(w, i - 3)) return false;
    }
    before = up;
    vowel_before = c.vowel;
  }
  return vowels != 0 && vowels != n && !HasBadOpening(w);
}

}  // namespace

bool IsRussianWord(std::string_view word) {
  const Word w = TrimmedWord(word);
  if (w.size() == 0) return true;
  if (w.size() > 2) return IsRussianLongWord(w);  // its letters are checked on the way
  if (!AllRussianLetters(w)) return false;
  if (w.size() == 1) return IsSingleLetterWord(w.Up(0));
  return HasPair(kTwoLetterWords, w.Up(0), w.Up(1));
}

}  // namespace lumar
