#include "engine/chain_scorer.h"

#include <mutex>  // std::call_once

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

#include "decoders/utf8.h"
#include "engine/chain_sweep_tables.h"
#include "engine/chain_word_verdicts.h"
#include "engine/russian_word.h"

namespace lumar {
namespace {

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
    forms_ = BuildWordForms(words_);
    PutOftenRejectedWordsFirst(forms_, words_.size());
    if (vector_) BuildFourWords(forms_, words_.size(), four_words_, four_traits_);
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
    std::uint8_t facts = 0;
    for (char& c : converted) {
      c = static_cast<char>(table[static_cast<Byte>(c)]);
      facts |= kWordByteFacts[static_cast<Byte>(c)];
    }
    const bool russian = !RefusedByItsBytes(facts) && IsRussianWord(converted);
    if (russian) ++plain;
    if (!with_utf8 || !Utf8Decode(converted, utf8)) continue;
    // Each sequence decoded takes at least one byte less: a decoding as long as the word
    // decoded none and is the word itself, whose test was just made.
    if (utf8.size() == converted.size() ? russian : IsRussianWord(utf8)) ++decoded;
  }
  return decoded > plain ? ChainScore{decoded, true} : ChainScore{plain, false};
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
