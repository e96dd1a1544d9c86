#include "engine/candidate_walk.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "engine/chain_tables.h"
#include "engine/detection_report.h"
#include "engine/russian_word.h"

namespace lumar {
namespace {

// The deepest levels hold millions of chains: the event loop gets its turn this often.
constexpr int kChainsPerPoll = 2048;

// The signs of Russian print: quotes, the ellipsis, dashes, the number sign, the bullet,
// the copyright sign, the no-break space.
constexpr std::array<bool, 256> kPrintSigns = [] {
  std::array<bool, 256> signs{};
  for (const char c : std::string_view("\x84\x85\x93\x94\xAB\xBB\x95\x96\x97\xA0\xA9\xB9"))
    signs[static_cast<Byte>(c)] = true;
  return signs;
}();

// Guillemets, and the low and the high quotes of handwriting: „…“, „…”, “…”.
constexpr Byte kLowQuote = 0x84, kLeftQuote = 0x93, kRightQuote = 0x94, kOpenGuillemet = 0xAB,
               kCloseGuillemet = 0xBB;

bool IsQuotePair(Byte opening, Byte closing) {
  return (opening == kOpenGuillemet && closing == kCloseGuillemet) ||
         (opening == kLowQuote && (closing == kLeftQuote || closing == kRightQuote)) ||
         (opening == kLeftQuote && closing == kRightQuote);
}

bool IsOpeningQuote(Byte b) {
  return b == kOpenGuillemet || b == kLowQuote || b == kLeftQuote;
}

// What one sample word read through a chain counts for. The right chain gives a typeset
// text's signs back, which the word test refuses, while a wrong one that makes them letters
// ("С" for a lone "«", "Икнопки" for "«кнопки»") has them accepted: a word of signs of
// Russian print alone ("—", "№", a lone "«") is no word at all, and a word in quotes is
// judged without them: both of a pair, or the one that opens it at its start, where a sign
// after the word split the pair ("«данных.»" gives "«данных" and "»"). A quote that closes
// nothing at the end of a word is more often a letter some chain reads so ("схем“" for
// "схемы") than a pair split before its end, so it stays a part of the word. `plain`: the
// word test on the word as it is, which the search's count is.
struct WordVerdict {
  bool signs = false;
  bool accepted = false;
  bool plain = false;
};

std::string_view WithoutQuotes(std::string_view word) {
  if (word.size() < 2) return word;
  const auto front = static_cast<Byte>(word.front());
  const auto back = static_cast<Byte>(word.back());
  if (word.size() > 2 && IsQuotePair(front, back)) return word.substr(1, word.size() - 2);
  if (IsOpeningQuote(front)) return word.substr(1);
  return word;
}

WordVerdict VerdictOf(std::string_view word) {
  WordVerdict verdict;
  verdict.plain = IsRussianWord(word);
  verdict.accepted = verdict.plain;
  const std::string_view bare = WithoutQuotes(word);
  if (bare.size() != word.size()) {
    word = bare;
    verdict.accepted = IsRussianWord(word);
  }
  verdict.signs = std::all_of(word.begin(), word.end(),
                              [](char c) { return kPrintSigns[static_cast<Byte>(c)]; });
  return verdict;
}

// In a sample of this many words or fewer, a word of signs alone is as much of the text as
// the rest: a chain that reads its one sign otherwise ("€" as "—") is a rival there, so
// the sign stays a word refused.
constexpr long long kFewestWordsToLeaveSigns = 3;

constexpr long long kFewestWords = 2;
constexpr long long kSampleShareOfWords = 3;

// Counts the words of a sample of `size` read through a chain, and tells whether the words
// accepted reach the limit (a percentage, rounded as the search rounds it) of the words that
// are words: signs alone leave the sample, and the rest is judged as a sample of its own
// size would be (6 words of 7 pass as 8 of 9 do, though 6/7 of a sample of 9 is below its
// count of 8). At least two words, and a third of the sample, must be words: a short line
// of typeset text is often more signs than words ("ошибка при копировании отношения « . »
// (из « » в « — »)").
class WordTally {
 public:
  WordTally(std::size_t size, int limit)
      : size_(static_cast<long long>(size)),
        limit_(limit),
        signs_leave_(size_ >= kFewestWordsToLeaveSigns) {}

  void Add(const WordVerdict& v) {
    ++seen_;
    if (v.plain) ++plain_;
    if (v.signs && signs_leave_) return;
    ++words_;
    if (v.accepted) ++accepted_;
  }

  // True when even every word still to come accepted cannot reach the count.
  bool Hopeless(long long remaining) const {
    return !Reaches(accepted_ + remaining, words_ + remaining);
  }
  bool Reached() const { return seen_ == size_ && Reaches(accepted_, words_); }
  // The search's count: the word test on the words as they are.
  int plain_count() const { return static_cast<int>(plain_); }

 private:
  bool Reaches(long long accepted, long long words) const {
    if (limit_ <= 0) return true;
    if (words < std::min(kFewestWords, size_) || kSampleShareOfWords * words < size_) return false;
    return DetectionPercentage(static_cast<int>(accepted), static_cast<std::size_t>(words)) >=
           limit_;
  }

  long long size_;
  int limit_;
  bool signs_leave_;
  long long seen_ = 0;
  long long words_ = 0;
  long long accepted_ = 0;
  long long plain_ = 0;
};

// What a converted byte tells of its word's verdict (kWordByteFacts), gathered as the word
// is converted: most words a wrong chain reads hold a byte that settles the verdict without
// the test. A sign of print refuses no verdict here: a word of such signs alone is counted
// apart.
constexpr std::array<std::uint8_t, 256> kByteFacts = [] {
  std::array<std::uint8_t, 256> facts = kWordByteFacts;
  for (std::size_t b = 0; b < facts.size(); ++b) {
    if (kPrintSigns[b]) facts[b] &= static_cast<std::uint8_t>(~kRefusesEveryWord);
  }
  return facts;
}();

// Sample words are at most 15 characters, so one level of the walk fits in fixed arrays.
struct ConvertedWord {
  std::array<char, 16> bytes{};
  std::size_t length = 0;
  std::uint8_t facts = 0;  // its bytes' kByteFacts put together
  std::string_view view() const { return {bytes.data(), length}; }
};

// A word that holds a byte RefusesEveryWord and no byte that may trim or cut it is refused
// by the test as it stands, and so without its quotes, which are signs of print and leave
// the byte inside; nor is it a word of signs. VerdictOf gives it nothing at all.
WordVerdict VerdictOfConverted(const ConvertedWord& word) {
  if (RefusedByItsBytes(word.facts)) return {};
  return VerdictOf(word.view());
}

// Converts `length` bytes of `from` into `to` through `table`, gathering their facts.
void ConvertWord(const char* from, std::size_t length, const ByteTable& table, ConvertedWord& to) {
  to.length = length;
  std::uint8_t facts = 0;
  for (std::size_t i = 0; i < length; ++i) {
    const Byte b = table[static_cast<Byte>(from[i])];
    to.bytes[i] = static_cast<char>(b);
    facts |= kByteFacts[b];
  }
  to.facts = facts;
}
using Level = std::vector<ConvertedWord>;

// Walks the chains step 1 first, so each level converts the words of the level below by
// one more pair instead of converting every chain from scratch.
class CandidateWalk {
 public:
  CandidateWalk(const std::vector<std::string>& sample, int max_depth, int limit,
                const std::function<bool()>& keep_going)
      : max_depth_(std::clamp(max_depth, 1, kChainSteps)),
        limit_(limit),
        keep_going_(keep_going),
        levels_(static_cast<std::size_t>(max_depth_) + 1, Level(sample.size())) {
    Level& words = levels_[0];
    const ByteTable identity = IdentityTable();
    for (std::size_t w = 0; w < sample.size(); ++w) {
      ConvertWord(sample[w].data(), std::min(sample[w].size(), words[w].bytes.size()), identity,
                  words[w]);
    }
  }

  // False when the walk was called off.
  bool Run(std::vector<ThoroughCandidate>& out) {
    out_ = &out;
    Chain chain{};
    Consider(levels_[0], chain);
    return Descend(1, chain);
  }

 private:
  bool Descend(int depth, Chain& chain) {
    const auto step = static_cast<std::size_t>(depth - 1);
    const Level& below = levels_[step];
    Level& here = levels_[step + 1];
    for (std::uint8_t pair = 1; pair <= kLastPair; ++pair) {
      if (depth > 1 && IsReducibleStep(chain[step - 1], pair)) continue;
      chain[step] = pair;
      const bool deeper = depth < max_depth_ && depth < kChainSteps;
      // The deepest level is read word by word as the count needs it: most chains there
      // fall out after a few words, and no level below needs the rest converted.
      if (deeper) {
        Convert(below, PairTables()[pair], here);
        Consider(here, chain);
      } else {
        ConsiderConverting(below, PairTables()[pair], chain);
      }
      if (++visited_ % kChainsPerPoll == 0 && keep_going_ && !keep_going_()) return false;
      if (deeper && !Descend(depth + 1, chain)) return false;
    }
    chain[step] = 0;
    return true;
  }

  static void Convert(const Level& from, const ByteTable& table, Level& to) {
    for (std::size_t w = 0; w < from.size(); ++w)
      ConvertWord(from[w].bytes.data(), from[w].length, table, to[w]);
  }

  void Consider(const Level& words, const Chain& chain) {
    const std::size_t total = words.size();
    WordTally tally(total, limit_);
    for (std::size_t w = 0; w < total; ++w) {
      if (tally.Hopeless(static_cast<long long>(total - w))) return;
      tally.Add(VerdictOfConverted(words[w]));
    }
    if (tally.Reached()) out_->push_back({chain, tally.plain_count(), 0});
  }

  // Consider for the words of `from` through `table`, each converted only when counted.
  void ConsiderConverting(const Level& from, const ByteTable& table, const Chain& chain) {
    const std::size_t total = from.size();
    WordTally tally(total, limit_);
    ConvertedWord word;
    for (std::size_t w = 0; w < total; ++w) {
      if (tally.Hopeless(static_cast<long long>(total - w))) return;
      ConvertWord(from[w].bytes.data(), from[w].length, table, word);
      tally.Add(VerdictOfConverted(word));
    }
    if (tally.Reached()) out_->push_back({chain, tally.plain_count(), 0});
  }

  int max_depth_;
  int limit_;
  const std::function<bool()>& keep_going_;
  std::vector<Level> levels_;
  std::vector<ThoroughCandidate>* out_ = nullptr;
  long long visited_ = 0;
};

// Search order: step 8 changes slowest, and a deeper chain holds a non-zero step where a
// shallower one holds 0, so comparing from step 8 down orders by depth as well.
bool EarlierInSearch(const Chain& a, const Chain& b) {
  return std::lexicographical_compare(a.rbegin(), a.rend(), b.rbegin(), b.rend());
}

}  // namespace

std::vector<ThoroughCandidate> CollectCandidates(const std::vector<std::string>& sample,
                                                 int max_depth, int limit,
                                                 const std::function<bool()>& keep_going) {
  std::vector<ThoroughCandidate> candidates;
  CandidateWalk walk(sample, max_depth, limit, keep_going);
  if (!walk.Run(candidates)) candidates.clear();
  std::sort(candidates.begin(), candidates.end(),
            [](const ThoroughCandidate& a, const ThoroughCandidate& b) {
              return EarlierInSearch(a.chain, b.chain);
            });
  return candidates;
}

}  // namespace lumar
