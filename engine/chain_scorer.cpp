#include "engine/chain_scorer.h"

#include <algorithm>
#include <mutex>  // std::call_once
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

#include "decoders/utf8.h"
#include "engine/russian_word.h"
#include "text/letter_classes.h"

namespace lumar {
namespace {

bool IsContinuation(Byte b) {
  return b >= 0x80 && b <= 0xBF;
}

// What the validator makes of a byte: a letter, one that trimming or the cut at a space
// may drop, or one that rejects the word wherever it stands.
bool MayBeDropped(Byte b) {
  return b <= 0x20 || b == 0xA0;
}

struct HighMask {
  std::uint64_t bits[2] = {0, 0};
  void Set(Byte b) {
    const int i = b - 0x80;
    bits[i >> 6] |= std::uint64_t{1} << (i & 63);
  }
  bool Meets(const std::uint64_t (&other)[2]) const {
    return ((bits[0] & other[0]) | (bits[1] & other[1])) != 0;
  }
};

// What the bytes below 0x80 of a word say for every chain alike: no step changes them.
enum AsciiTraits : std::uint8_t {
  // Every byte is a high byte or a look-alike letter, and the word fits its form: the
  // validator then looks at the whole word, and the masks below decide its letter rules.
  kMasksDecide = 1 << 0,
  kFirstLower = 1 << 1,  // a look-alike lower-case letter comes first
  kRestUpper = 1 << 2,   // a look-alike upper-case letter comes after the first byte
  kHasVowel = 1 << 3,
  kHasConsonant = 1 << 4,
};

std::uint8_t AsciiTraitsOf(std::string_view word, std::size_t form_length) {
  std::uint8_t traits = word.size() <= form_length ? kMasksDecide : 0;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const auto b = static_cast<Byte>(word[i]);
    if (b >= 0x80) continue;
    const Byte letter = RepairLookAlike(b);
    if (letter == b) {
      traits = static_cast<std::uint8_t>(traits & ~kMasksDecide);
      continue;
    }
    if (i == 0 && IsLowerLetter(letter)) traits |= kFirstLower;
    if (i > 0 && IsUpperLetter(letter)) traits |= kRestUpper;
    traits |= IsVowel(RusUpCase(letter)) ? kHasVowel : kHasConsonant;
  }
  return traits;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define LUMAR_FOUR_WORD_TESTS 1
#define LUMAR_FOUR_WORDS_TARGET __attribute__((target("avx512f,popcnt")))
#define LUMAR_FOUR_WORDS_INLINE __attribute__((target("avx512f,popcnt"), always_inline)) inline
#endif

// One AVX-512 test looks at the masks of four words.
bool HasFourWordTests() {
#ifdef LUMAR_FOUR_WORD_TESTS
  static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("popcnt");
  return has;
#else
  return false;
#endif
}

}  // namespace

ChainScorer::ChainScorer(const std::vector<std::string>& sample, bool allow_vector)
    : words_(sample), vector_(allow_vector && HasFourWordTests()) {}

// Built when the search first goes past depth 1: an ordinary text is found before that,
// and these tables would cost more than its whole detection.
void ChainScorer::PrepareForms() const {
  std::call_once(forms_ready_, [this] {
    const std::size_t n = words_.size();
    // Counts do not depend on the order of the words, and longer words fail more often:
    // taking them first lets a chain that cannot win give up sooner.
    std::vector<const std::string*> order;
    for (const std::string& word : words_) order.push_back(&word);
    std::stable_sort(order.begin(), order.end(), [](const std::string* a, const std::string* b) {
      return a->size() > b->size();
    });
    forms_.resize(n * kPairCount * kPairCount);
    const auto& pairs = PairTables();
    for (std::size_t s2 = 0; s2 < kPairCount; ++s2) {
      for (std::size_t s1 = 0; s1 < kPairCount; ++s1) {
        for (std::size_t w = 0; w < n; ++w) {
          const std::string& word = *order[w];
          WordForm& form = forms_[(s2 * kPairCount + s1) * n + w];
          form.length = static_cast<std::uint8_t>(std::min(word.size(), form.bytes.size()));
          HighMask mask;
          for (std::size_t i = 0; i < form.length; ++i) {
            const Byte b = pairs[s2][pairs[s1][static_cast<Byte>(word[i])]];
            form.bytes[i] = b;
            if (b >= 0x80) mask.Set(b);
          }
          form.high_bits[0] = mask.bits[0];
          form.high_bits[1] = mask.bits[1];
          HighMask first;
          if (form.length > 0 && form.bytes[0] >= 0x80) first.Set(form.bytes[0]);
          form.first_bit[0] = first.bits[0];
          form.first_bit[1] = first.bits[1];
          HighMask rest;
          for (std::size_t i = 1; i < form.length; ++i) {
            if (form.bytes[i] >= 0x80) rest.Set(form.bytes[i]);
          }
          form.rest_bits[0] = rest.bits[0];
          form.rest_bits[1] = rest.bits[1];
          form.ascii = AsciiTraitsOf(word, form.bytes.size());
          // The letter rules that the masks decide are those of words of three letters or more.
          if (form.length < 3) form.ascii = static_cast<std::uint8_t>(form.ascii & ~kMasksDecide);
        }
      }
    }
    PutOftenRejectedWordsFirst();
    if (vector_) PrepareFourWords();
  });
}

ChainScore ChainScorer::Score(const Chain& chain, bool with_utf8) const {
  const ByteTable table = ChainTable(chain);
  int plain = 0;
  int decoded = 0;
  std::string converted;
  std::string utf8;
  for (const std::string& word : words_) {
    converted = word;
    for (char& c : converted) c = static_cast<char>(table[static_cast<Byte>(c)]);
    if (IsRussianWord(converted)) ++plain;
    if (with_utf8 && Utf8Decode(converted, utf8) && IsRussianWord(utf8)) ++decoded;
  }
  return decoded > plain ? ChainScore{decoded, true} : ChainScore{plain, false};
}

namespace {

// The class bits of the images of the 128 high bytes through `forth` (the high half of a
// step's table) and then the fixed steps (whose image classes are `classes`), each bit
// gathered into its 128-bit mask: two byte shuffles and sixteen tests on processors with
// AVX-512 VBMI. False elsewhere.
#ifdef LUMAR_FOUR_WORD_TESTS
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void GatherClassMasksVbmi(
    const std::uint8_t* classes, const Byte* forth, std::uint64_t* const (&masks)[8]) {
  const __m512i low = _mm512_loadu_si512(classes);
  const __m512i high = _mm512_loadu_si512(classes + 64);
  for (int half = 0; half < 2; ++half) {
    // The low seven bits of a high byte index the 128 classes.
    const __m512i index = _mm512_loadu_si512(forth + 64 * half);
    const __m512i c = _mm512_permutex2var_epi8(low, index, high);
    for (int k = 0; k < 8; ++k)
      masks[k][half] = _mm512_test_epi8_mask(c, _mm512_set1_epi8(static_cast<char>(1 << k)));
  }
}
#endif

bool GatherClassMasks(const std::uint8_t (&classes)[128], const Byte* forth,
                      std::uint64_t* const (&masks)[8]) {
#ifdef LUMAR_FOUR_WORD_TESTS
  static const bool has =
      __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512bw");
  if (has) {
    GatherClassMasksVbmi(classes, forth, masks);
    return true;
  }
#endif
  (void)classes;
  (void)forth;
  (void)masks;
  return false;
}

}  // namespace

// The high bytes whose image under the sweep's outer table is a letter, and the one whose
// image is the no-break space (the validator cuts the word there, so anything may follow).
//
// Every byte from 0xC0 up is a letter, so a converted word that holds a byte the validator
// rejects holds one of 0x80..0xBF. Its UTF-8 decoding can only be read as Russian when that
// byte ends up inside a sequence whose code point is a letter or may be dropped, and every
// such sequence starts with one of the leads C0..C3, D0, D1, E0 or F0.
//
// The letters are sorted further by the validator's letter rules (case, vowels, the letters
// that cannot begin a word), so that most words it would turn down are turned down by a
// few mask tests, without converting them.
struct ChainScorer::SweepTables {
  std::uint64_t not_letter[2] = {0, 0};
  std::uint64_t no_break_space[2] = {0, 0};
  std::uint64_t letter_lead[2] = {0, 0};
  std::uint64_t lower[2] = {0, 0};
  std::uint64_t upper[2] = {0, 0};
  std::uint64_t vowel[2] = {0, 0};
  std::uint64_t consonant[2] = {0, 0};
  std::uint64_t cannot_begin[2] = {0, 0};
  // Ё and ё, the only letters that are continuation bytes of UTF-8.
  std::uint64_t yo[2] = {0, 0};
  // No letter and no no-break space: rejects the word wherever it stands.
  std::uint64_t rejects_first[2] = {0, 0};

  // One bit per mask above, in their order, for the image byte.
  enum Class : std::uint8_t {
    kNotLetter = 1 << 0,
    kNoBreakSpace = 1 << 1,
    kLetterLead = 1 << 2,
    kLower = 1 << 3,
    kUpper = 1 << 4,
    kVowel = 1 << 5,
    kConsonant = 1 << 6,
    kCannotBegin = 1 << 7,
  };

  static std::uint8_t ClassOf(Byte image) {
    std::uint8_t c = 0;
    if (!IsLetterAfterRepair(image)) c |= kNotLetter;
    if (image == 0xA0) c |= kNoBreakSpace;
    if (IsLetterLead(image)) c |= kLetterLead;
    if (!IsRussianLetter(image)) return c;
    if (IsLowerLetter(image)) c |= kLower;
    if (IsUpperLetter(image)) c |= kUpper;
    const Byte up = RusUpCase(image);
    c |= IsVowel(up) ? kVowel : kConsonant;
    if (CannotBeginWord(up)) c |= kCannotBegin;
    return c;
  }

  static const std::array<std::uint8_t, 256>& Classes() {
    static const std::array<std::uint8_t, 256> classes = [] {
      std::array<std::uint8_t, 256> t{};
      for (std::size_t b = 0; b < t.size(); ++b) t[b] = ClassOf(static_cast<Byte>(b));
      return t;
    }();
    return classes;
  }

  // What the block's fixed steps make of each high byte, once per block: the class of its
  // image, and which bytes they turn into Ё and ё.
  struct Fixed {
    std::uint8_t classes[128];
    Byte to_upper_yo = 0, to_lower_yo = 0;

    explicit Fixed(const ByteTable& fixed) {
      const auto& all = Classes();
      for (std::size_t b = 0; b < 128; ++b) {
        const Byte image = fixed[0x80 + b];
        classes[b] = all[image];
        const auto source = static_cast<Byte>(0x80 + b);
        if (image == 0xA8) to_upper_yo = source;
        if (image == 0xB8) to_lower_yo = source;
      }
    }
  };

  // Built for every sweep, from the fixed steps and step 3 (the sweep's outer table is the
  // two together): the class of each high byte's image, then each class bit gathered into
  // its mask, sixteen bytes at a time.
  explicit SweepTables(const ByteTable& outer) : SweepTables(Fixed(outer), 0) {}

  // `step`: the pair index of step 3 (0 for none).
  SweepTables(const Fixed& fixed, std::uint8_t step) {
    const ByteTable& forth = PairTables()[step];
    const ByteTable& back = InversePairTables()[step];
    auto set = [](std::uint64_t(&mask)[2], Byte b) {
      mask[(b - 0x80) / 64] |= std::uint64_t{1} << ((b - 0x80) % 64);
    };
    set(yo, back[fixed.to_upper_yo]);
    set(yo, back[fixed.to_lower_yo]);
    std::uint64_t* masks[8] = {not_letter, no_break_space, letter_lead, lower,
                               upper,      vowel,          consonant,   cannot_begin};
    if (!GatherClassMasks(fixed.classes, forth.data() + 0x80, masks)) {
      GatherClassMasksBySixteen(fixed.classes, forth.data() + 0x80, masks);
    }
    for (int i = 0; i < 2; ++i) rejects_first[i] = not_letter[i] & ~no_break_space[i];
  }

  static void GatherClassMasksBySixteen(const std::uint8_t (&classes)[128], const Byte* forth,
                                        std::uint64_t* const (&masks)[8]) {
    alignas(16) std::uint8_t c[128];
    for (std::size_t b = 0; b < 128; ++b) c[b] = classes[forth[b] - 0x80];
    for (std::size_t chunk = 0; chunk < 8; ++chunk) {
      const std::size_t half = chunk / 4;
      const std::size_t shift = (chunk % 4) * 16;
#ifdef __SSE2__
      __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(c + 16 * chunk));
      for (int k = 7; k >= 0; --k) {
        // Bit k of every byte, in its top bit after the doublings of the rounds before.
        masks[k][half] |= static_cast<std::uint64_t>(_mm_movemask_epi8(v)) << shift;
        v = _mm_add_epi8(v, v);
      }
#else
      for (std::size_t i = 0; i < 16; ++i) {
        const std::uint8_t bits = c[16 * chunk + i];
        for (int k = 0; k < 8; ++k)
          masks[k][half] |= std::uint64_t{(bits >> k) & 1U} << (shift + i);
      }
#endif
    }
  }

  // The inverse of each pair's table (the tables are one-to-one).
  static const std::array<ByteTable, kPairCount>& InversePairTables() {
    static const std::array<ByteTable, kPairCount> inverses = [] {
      std::array<ByteTable, kPairCount> t{};
      for (std::size_t p = 0; p < kPairCount; ++p) {
        for (std::size_t b = 0; b < 256; ++b) t[p][PairTables()[p][b]] = static_cast<Byte>(b);
      }
      return t;
    }();
    return inverses;
  }

  static bool IsLetterLead(Byte b) {
    return (b >= 0xC0 && b <= 0xC3) || b == 0xD0 || b == 0xD1 || b == 0xE0 || b == 0xF0;
  }

  static bool Meets(const std::uint64_t (&word)[2], const std::uint64_t (&set)[2]) {
    return ((word[0] & set[0]) | (word[1] & set[1])) != 0;
  }
};

namespace {

struct MappedWord {
  std::array<char, 16> bytes{};
  std::size_t length = 0;
  std::string_view view() const { return {bytes.data(), length}; }
};

}  // namespace

// False when the validator must reject the converted word: a byte that is no letter, and
// for a word of three letters or more a small first letter before a capital, a first letter
// that cannot begin a word, or no vowel or no consonant at all.
// Without a branch: every test is a few bit operations, and on words of random bytes no
// branch on them could be foreseen.
inline bool ChainScorer::PlainMayPass(const WordForm& form, const SweepTables& tables) {
  using T = SweepTables;
  const bool bad = T::Meets(form.high_bits, tables.not_letter);
  const bool space = T::Meets(form.high_bits, tables.no_break_space);
  const bool decide = (form.ascii & kMasksDecide) != 0;
  const bool first_lower =
      ((form.ascii & kFirstLower) != 0) | T::Meets(form.first_bit, tables.lower);
  const bool rest_upper = ((form.ascii & kRestUpper) != 0) | T::Meets(form.rest_bits, tables.upper);
  const bool vowel = ((form.ascii & kHasVowel) != 0) | T::Meets(form.high_bits, tables.vowel);
  const bool consonant =
      ((form.ascii & kHasConsonant) != 0) | T::Meets(form.high_bits, tables.consonant);
  const bool rules_hold = !T::Meets(form.first_bit, tables.cannot_begin) &
                          !(first_lower & rest_upper) & vowel & consonant;
  return bad ? space : (!decide | rules_hold);
}

bool ChainScorer::AcceptedPlain(const WordForm& form, const ByteTable& outer) const {
  MappedWord m;
  m.length = static_cast<std::size_t>(form.length);
  for (std::size_t i = 0; i < m.length; ++i) m.bytes[i] = static_cast<char>(outer[form.bytes[i]]);
  return IsRussianWord(m.view());
}

// Walks the UTF-8 decoding of the converted word and gives up at the first decoded byte
// that must make the validator reject it; only words that may pass are decoded in full.
// plain_cache holds the plain verdict of this word (-1 when not known yet).
bool ChainScorer::AcceptedUtf8(const WordForm& form, const ByteTable& outer,
                               int& plain_cache) const {
  const std::size_t length = form.length;
  // Bytes are converted as the walk reaches them: most words fail on their first.
  auto at = [&](std::size_t i) { return outer[form.bytes[i]]; };
  bool had_sequence = false;
  bool full_check = false;
  for (std::size_t i = 0; i < length && !full_check;) {
    const Byte b1 = at(i);
    Byte out = b1;
    std::size_t used = 1;
    if (b1 >= 0xC0 && i + 1 < length) {
      const Byte b2 = at(i + 1);
      if (IsContinuation(b2)) {
        if (b1 <= 0xDF) {
          out = CodePointToWindows(static_cast<std::uint16_t>(((b1 & 0x1F) << 6) | (b2 & 0x3F)));
          used = 2;
        } else if (i + 2 < length) {
          const Byte b3 = at(i + 2);
          if (IsContinuation(b3)) {
            out = CodePointToWindows(
                static_cast<std::uint16_t>(((b1 & 0x0F) << 12) | ((b2 & 0x3F) << 6) | (b3 & 0x3F)));
            used = 3;
          }
        }
      }
    }
    if (used > 1) {
      had_sequence = true;
      if (out == 0) return false;  // the decoding fails: no UTF-8 reading of this word
    }
    i += used;
    if (IsLetterAfterRepair(out)) continue;
    if (!MayBeDropped(out)) return false;
    full_check = true;
  }
  MappedWord m;
  m.length = length;
  for (std::size_t i = 0; i < length; ++i) m.bytes[i] = static_cast<char>(at(i));
  if (!had_sequence && !full_check) {
    if (plain_cache < 0) plain_cache = IsRussianWord(m.view()) ? 1 : 0;
    return plain_cache == 1;
  }
  std::string decoded;
  return Utf8Decode(m.view(), decoded) && IsRussianWord(decoded);
}

namespace {

// For each pair, the pairs that may come before it in a chain (those that do not end where
// it starts), in increasing order.
struct Predecessors {
  std::array<std::array<std::uint8_t, kPairCount>, kPairCount> pairs{};
  std::array<std::uint8_t, kPairCount> count{};
};

const Predecessors& PredecessorsOf() {
  static const Predecessors table = [] {
    Predecessors t;
    const auto& reducible = ReducibleSteps();
    for (std::uint8_t next = 0; next < kPairCount; ++next) {
      for (std::uint8_t p = 1; p <= kLastPair; ++p) {
        if (!reducible[p][next]) t.pairs[next][t.count[next]++] = p;
      }
    }
    return t;
  }();
  return table;
}

}  // namespace

void ChainScorer::ScoreLowSteps(SweepOuter& outer, const SweepTables& tables, Chain chain,
                                bool with_utf8, int& best, std::vector<ChainCandidate>& out) const {
  if (vector_) {
    ScoreLowStepsFour(outer, tables, chain, with_utf8, best, out);
    return;
  }
  const Predecessors& before = PredecessorsOf();
  const std::size_t n = words_.size();
  const WordForm* all_forms = forms_.data();
  const int words = static_cast<int>(n);
  for (std::size_t i2 = 0; i2 < before.count[chain[2]]; ++i2) {
    const std::uint8_t s2 = before.pairs[chain[2]][i2];
    chain[1] = s2;
    const WordForm* row = all_forms + std::size_t{s2} * kPairCount * n;
    for (std::size_t i1 = 0; i1 < before.count[s2]; ++i1) {
      const std::uint8_t s1 = before.pairs[s2][i1];
      const int need = best + 1;
      if (need > words) return;
      ChainScore score;
      if (!ScoreWords(row + std::size_t{s1} * n, outer, tables, with_utf8, need, score)) continue;
      chain[0] = s1;
      out.push_back({chain, score});
      best = score.count;
    }
  }
}

namespace {

// What the masks say about one word under one chain, before the word is converted.
enum WordVerdictKind : std::uint8_t {
  kPlainMay = 1 << 0,      // the validator may accept the converted word
  kDecodedWalk = 1 << 1,   // its UTF-8 reading may pass: walk the decoding to know
  kDecodedPlain = 1 << 2,  // its UTF-8 reading passes only as the plain word does...
  kDecodedYo = 1 << 3,     // ...and only when it holds no sequence (Ё or ё may form one)
  kDecodedMay = 1 << 4,    // the UTF-8 reading may pass
};

}  // namespace

// What the masks leave open of one word under the sweep's chains.
inline std::uint8_t ChainScorer::OpenSides(const WordForm& form, const SweepTables& tables,
                                           bool with_utf8) {
  using T = SweepTables;
  if (T::Meets(form.high_bits, tables.not_letter)) {
    // A byte that is no letter, as nearly every word of a wrong chain has: the validator
    // rejects the word unless a no-break space cuts it first, and its UTF-8 reading may pass
    // only with a lead that can start a letter and a first byte that does not reject it.
    const bool space = T::Meets(form.high_bits, tables.no_break_space);
    const bool lead = T::Meets(form.high_bits, tables.letter_lead);
    const bool first_rejects = T::Meets(form.first_bit, tables.rejects_first);
    const bool walk = with_utf8 & (space | (lead & !first_rejects));
    return static_cast<std::uint8_t>((space ? kPlainMay : 0) |
                                     (walk ? kDecodedWalk | kDecodedMay : 0));
  }
  const bool plain_may = PlainMayPass(form, tables);
  std::uint8_t kind = plain_may ? kPlainMay : 0;
  if (!with_utf8) return kind;
  // Letters only: a sequence needs Ё or ё as its continuation, and without a lead that can
  // start a letter it decodes to something that is no letter. So the decoded word then
  // passes only as the plain word does, and only when it holds no sequence.
  const bool has_lead = T::Meets(form.high_bits, tables.letter_lead);
  const bool has_yo = T::Meets(form.high_bits, tables.yo);
  const bool walk = has_lead & has_yo;
  kind |=
      static_cast<std::uint8_t>(walk ? kDecodedWalk : kDecodedPlain | (has_yo ? kDecodedYo : 0));
  if (walk | plain_may) kind |= kDecodedMay;
  return kind;
}

// Scores one chain's words in two rounds. The first counts on each side (the plain words,
// their UTF-8 reading) the words that the masks leave open: a count that cannot reach `need`
// ends the chain before a single word is converted, which is the fate of nearly every chain.
// The second converts and checks the open words, each side only while its count can still
// reach `need`. False when neither does; otherwise `score` is exact.
bool ChainScorer::ScoreWords(const WordForm* forms, SweepOuter& outer, const SweepTables& tables,
                             bool with_utf8, int need, ChainScore& score) const {
  const int n = WordCount();
  int plain = 0;
  int decoded = 0;
  for (int w = 0; w < n; ++w) {
    const int left = n - w;
    if (plain + left < need && (!with_utf8 || decoded + left < need)) return false;
    const std::uint8_t kind = OpenSides(forms[w], tables, with_utf8);
    plain += kind & kPlainMay;
    decoded += (kind & kDecodedMay) != 0 ? 1 : 0;
  }
  if (plain < need && decoded < need) return false;
  return CheckOpenWords(forms, outer, tables, with_utf8, need, plain, decoded, score);
}

// The second round of ScoreWords, apart so that the first, which nearly every chain ends in,
// stays small.
bool ChainScorer::CheckOpenWords(const WordForm* forms, SweepOuter& sweep_outer,
                                 const SweepTables& tables, bool with_utf8, int need, int plain,
                                 int decoded, ChainScore& score) const {
  const ByteTable& outer = sweep_outer.Get();
  const int n = WordCount();
  // On the stack for a sample of the usual size: this runs for thousands of chains a second.
  std::uint8_t few_kinds[32];
  int few_plain[32];
  std::vector<std::uint8_t> many_kinds;
  std::vector<int> many_plain;
  std::uint8_t* kinds = few_kinds;
  int* plain_verdict = few_plain;  // -1: not known yet
  if (n > 32) {
    many_kinds.resize(static_cast<std::size_t>(n));
    many_plain.resize(static_cast<std::size_t>(n));
    kinds = many_kinds.data();
    plain_verdict = many_plain.data();
  }
  // Each side stops at the word that takes its count below `need`, so the words after it
  // are never looked at again: their masks are tested only when reached.
  constexpr std::uint8_t kUnknown = 0xFF;
  for (int w = 0; w < n; ++w) {
    kinds[w] = kUnknown;
    plain_verdict[w] = -1;
  }
  auto kind_of = [&](int w) {
    if (kinds[w] == kUnknown) {
      kinds[w] = OpenSides(forms[w], tables, with_utf8);
      if ((kinds[w] & kPlainMay) == 0) plain_verdict[w] = 0;
    }
    return kinds[w];
  };
  auto plain_of = [&](int w) {
    if ((kind_of(w) & kPlainMay) == 0) return false;
    if (plain_verdict[w] < 0) plain_verdict[w] = AcceptedPlain(forms[w], outer) ? 1 : 0;
    return plain_verdict[w] == 1;
  };
  for (int w = 0; w < n && plain >= need; ++w) {
    if ((kind_of(w) & kPlainMay) != 0 && !plain_of(w)) --plain;
  }
  for (int w = 0; w < n && with_utf8 && decoded >= need; ++w) {
    const std::uint8_t kind = kind_of(w);
    bool accepted = true;
    if ((kind & kDecodedWalk) != 0) {
      accepted = AcceptedUtf8(forms[w], outer, plain_verdict[w]);
    } else if ((kind & kDecodedPlain) != 0 && (kind & kPlainMay) != 0) {
      accepted = plain_of(w) &&
                 ((kind & kDecodedYo) == 0 || AcceptedUtf8(forms[w], outer, plain_verdict[w]));
    } else {
      continue;  // not counted in the first round
    }
    if (!accepted) --decoded;
  }
  // A side below `need` is out, so the other one is the count.
  const bool plain_alive = plain >= need;
  const bool decoded_alive = with_utf8 && decoded >= need;
  if (plain_alive && (!decoded_alive || plain >= decoded)) {
    score = {plain, false};
  } else if (decoded_alive) {
    score = {decoded, true};
  } else {
    return false;
  }
  return true;
}

// A chain gives up once too few words are left open, so the words that the masks turn down
// most often go first: counted over the chains of three steps, which behave like the deeper
// ones. Ties keep the longer word first.
void ChainScorer::PutOftenRejectedWordsFirst() const {
  const std::size_t n = words_.size();
  std::vector<int> open(n, 0);
  const auto& pairs = PairTables();
  for (std::size_t s3 = 1; s3 < kPairCount; ++s3) {
    const SweepTables tables(pairs[s3]);
    for (std::size_t combo = 0; combo < kPairCount * kPairCount; ++combo) {
      for (std::size_t w = 0; w < n; ++w) {
        if ((OpenSides(forms_[combo * n + w], tables, true) & (kPlainMay | kDecodedMay)) != 0)
          ++open[w];
      }
    }
  }
  std::vector<std::size_t> order(n);
  for (std::size_t w = 0; w < n; ++w) order[w] = w;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return open[a] < open[b]; });
  std::vector<WordForm> sorted(forms_.size());
  for (std::size_t combo = 0; combo < kPairCount * kPairCount; ++combo) {
    for (std::size_t w = 0; w < n; ++w) sorted[combo * n + w] = forms_[combo * n + order[w]];
  }
  forms_ = std::move(sorted);
}

// The masks side by side, four words at a time, in the order of forms_.
void ChainScorer::PrepareFourWords() const {
  const std::size_t n = words_.size();
  const std::size_t groups = (n + 3) / 4;
  four_words_.assign(kPairCount * kPairCount * groups, FourWords{});
  four_traits_.assign(groups, FourTraits{});
  for (std::size_t w = 0; w < n; ++w) {
    const std::size_t g = w / 4;
    const std::size_t k = w % 4;
    const auto bit = static_cast<std::uint8_t>(1U << (2 * k));
    const std::uint8_t ascii = forms_[w].ascii;  // the same under every chain
    FourTraits& t = four_traits_[g];
    t.valid |= bit;
    if ((ascii & kMasksDecide) != 0) t.decide |= bit;
    if ((ascii & kFirstLower) != 0) t.first_lower |= bit;
    if ((ascii & kRestUpper) != 0) t.rest_upper |= bit;
    if ((ascii & kHasVowel) != 0) t.vowel |= bit;
    if ((ascii & kHasConsonant) != 0) t.consonant |= bit;
    for (std::size_t combo = 0; combo < kPairCount * kPairCount; ++combo) {
      const WordForm& form = forms_[combo * n + w];
      FourWords& four = four_words_[combo * groups + g];
      for (std::size_t h = 0; h < 2; ++h) {
        four.high[2 * k + h] = form.high_bits[h];
        four.first[2 * k + h] = form.first_bit[h];
        four.rest[2 * k + h] = form.rest_bits[h];
      }
    }
  }
}

#ifdef LUMAR_FOUR_WORD_TESTS

namespace {

LUMAR_FOUR_WORDS_INLINE __m512i Broadcast(const std::uint64_t (&mask)[2]) {
  const auto low = static_cast<long long>(mask[0]);
  const auto high = static_cast<long long>(mask[1]);
  return _mm512_set4_epi64(high, low, high, low);
}

// Bit 2k: word k of the four meets the mask.
LUMAR_FOUR_WORDS_INLINE unsigned Meets4(__m512i words, __m512i mask) {
  const unsigned m = _mm512_test_epi64_mask(words, mask);
  return (m | (m >> 1)) & 0x55U;
}

}  // namespace

// ScoreLowSteps with the first round of ScoreWords four words at a time: the same tests as
// OpenSides, each on four words at once, so the same counts and the same chains.
LUMAR_FOUR_WORDS_TARGET void ChainScorer::ScoreLowStepsFour(
    SweepOuter& outer, const SweepTables& tables, Chain chain, bool with_utf8, int& best,
    std::vector<ChainCandidate>& out) const {
  const __m512i not_letter = Broadcast(tables.not_letter);
  const __m512i space = Broadcast(tables.no_break_space);
  const __m512i lead = Broadcast(tables.letter_lead);
  const __m512i rejects_first = Broadcast(tables.rejects_first);
  const __m512i yo = Broadcast(tables.yo);
  const __m512i lower = Broadcast(tables.lower);
  const __m512i upper = Broadcast(tables.upper);
  const __m512i vowel = Broadcast(tables.vowel);
  const __m512i consonant = Broadcast(tables.consonant);
  const __m512i cannot_begin = Broadcast(tables.cannot_begin);
  const unsigned utf8 = with_utf8 ? 0x55U : 0U;

  const Predecessors& before = PredecessorsOf();
  const std::size_t n = words_.size();
  const std::size_t groups = (n + 3) / 4;
  const int words = static_cast<int>(n);
  for (std::size_t i2 = 0; i2 < before.count[chain[2]]; ++i2) {
    const std::uint8_t s2 = before.pairs[chain[2]][i2];
    chain[1] = s2;
    for (std::size_t i1 = 0; i1 < before.count[s2]; ++i1) {
      const std::uint8_t s1 = before.pairs[s2][i1];
      const int need = best + 1;
      if (need > words) return;
      const std::size_t combo = std::size_t{s2} * kPairCount + s1;
      const FourWords* four = four_words_.data() + combo * groups;
      int plain = 0;
      int decoded = 0;
      bool out_of_reach = false;
      for (std::size_t g = 0; g < groups; ++g) {
        const int left = words - static_cast<int>(4 * g);
        if (plain + left < need && (!with_utf8 || decoded + left < need)) {
          out_of_reach = true;
          break;
        }
        const __m512i high = _mm512_load_si512(four[g].high);
        const __m512i first = _mm512_load_si512(four[g].first);
        const __m512i rest = _mm512_load_si512(four[g].rest);
        const FourTraits& t = four_traits_[g];
        const unsigned bad = Meets4(high, not_letter);
        const unsigned cut = Meets4(high, space);
        const unsigned leads = Meets4(high, lead);
        const unsigned first_lower = t.first_lower | Meets4(first, lower);
        const unsigned rest_upper = t.rest_upper | Meets4(rest, upper);
        const unsigned vowels = t.vowel | Meets4(high, vowel);
        const unsigned consonants = t.consonant | Meets4(high, consonant);
        const unsigned rules =
            ~Meets4(first, cannot_begin) & ~(first_lower & rest_upper) & vowels & consonants;
        const unsigned plain_may = ((bad & cut) | (~bad & (~t.decide | rules))) & t.valid;
        const unsigned decoded_may = ((bad & (cut | (leads & ~Meets4(first, rejects_first)))) |
                                      (~bad & ((leads & Meets4(high, yo)) | plain_may))) &
                                     t.valid & utf8;
        plain += __builtin_popcount(plain_may);
        decoded += __builtin_popcount(decoded_may);
      }
      if (out_of_reach || (plain < need && decoded < need)) continue;
      ChainScore score;
      const WordForm* forms = forms_.data() + combo * n;
      if (!CheckOpenWords(forms, outer, tables, with_utf8, need, plain, decoded, score)) continue;
      chain[0] = s1;
      out.push_back({chain, score});
      best = score.count;
    }
  }
}

#else

void ChainScorer::ScoreLowStepsFour(SweepOuter&, const SweepTables&, Chain, bool, int&,
                                    std::vector<ChainCandidate>&) const {}

#endif

void ChainScorer::ScoreBlock(const ChainBlock& block, bool with_utf8, int known_best,
                             std::vector<ChainCandidate>& out) const {
  if (known_best >= WordCount()) return;
  PrepareForms();
  const auto& pairs = PairTables();
  const auto& reducible = ReducibleSteps();
  Chain chain = block.outer;
  // Steps 4..depth one after the other, on the high half (no step changes the low one).
  ByteTable fixed = IdentityTable();
  ByteTable next{};
  for (int k = kFirstOuterStep; k < block.depth; ++k) {
    ComposeHigh(pairs[chain[static_cast<std::size_t>(k)]], fixed, next);
    fixed = next;
  }
  int best = known_best;
  const SweepTables::Fixed fixed_classes(fixed);
  const std::uint8_t first_s3 = block.depth >= 3 ? 1 : 0;
  const std::uint8_t last_s3 = block.depth >= 3 ? kLastPair : 0;
  for (std::uint8_t s3 = first_s3; s3 <= last_s3; ++s3) {
    if (reducible[s3][chain[kFirstOuterStep]]) continue;
    SweepOuter outer{fixed, pairs[s3]};
    const SweepTables tables(fixed_classes, s3);
    chain[2] = s3;
    ScoreLowSteps(outer, tables, chain, with_utf8, best, out);
  }
}

}  // namespace lumar
