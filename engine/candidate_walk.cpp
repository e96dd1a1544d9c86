#include "engine/candidate_walk.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/chain_tables.h"
#include "engine/russian_word.h"

namespace lumar {
namespace {

// The deepest levels hold millions of chains: the event loop gets its turn this often.
constexpr int kChainsPerPoll = 2048;

// Sample words are at most 15 characters, so one level of the walk fits in fixed arrays.
struct ConvertedWord {
  std::array<char, 16> bytes{};
  std::size_t length = 0;
  std::string_view view() const { return {bytes.data(), length}; }
};
using Level = std::vector<ConvertedWord>;

// Walks the chains step 1 first, so each level converts the words of the level below by
// one more pair instead of converting every chain from scratch.
class CandidateWalk {
 public:
  CandidateWalk(const std::vector<std::string>& sample, int max_depth, int min_count,
                const std::function<bool()>& keep_going)
      : max_depth_(std::clamp(max_depth, 1, kChainSteps)),
        min_count_(min_count),
        keep_going_(keep_going),
        levels_(static_cast<std::size_t>(max_depth_) + 1, Level(sample.size())) {
    Level& words = levels_[0];
    for (std::size_t w = 0; w < sample.size(); ++w) {
      words[w].length = std::min(sample[w].size(), words[w].bytes.size());
      std::copy_n(sample[w].begin(), words[w].length, words[w].bytes.begin());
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
    for (std::size_t w = 0; w < from.size(); ++w) {
      to[w].length = from[w].length;
      for (std::size_t i = 0; i < from[w].length; ++i) {
        to[w].bytes[i] = static_cast<char>(table[static_cast<Byte>(from[w].bytes[i])]);
      }
    }
  }

  void Consider(const Level& words, const Chain& chain) {
    const int total = static_cast<int>(words.size());
    int count = 0;
    for (int w = 0; w < total; ++w) {
      if (count + (total - w) < min_count_) return;
      if (IsRussianWord(words[static_cast<std::size_t>(w)].view())) ++count;
    }
    if (count >= min_count_) out_->push_back({chain, count, 0});
  }

  // Consider for the words of `from` through `table`, each converted only when counted.
  void ConsiderConverting(const Level& from, const ByteTable& table, const Chain& chain) {
    const int total = static_cast<int>(from.size());
    int count = 0;
    ConvertedWord word;
    for (int w = 0; w < total; ++w) {
      if (count + (total - w) < min_count_) return;
      const ConvertedWord& source = from[static_cast<std::size_t>(w)];
      word.length = source.length;
      for (std::size_t i = 0; i < source.length; ++i)
        word.bytes[i] = static_cast<char>(table[static_cast<Byte>(source.bytes[i])]);
      if (IsRussianWord(word.view())) ++count;
    }
    if (count >= min_count_) out_->push_back({chain, count, 0});
  }

  int max_depth_;
  int min_count_;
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
                                                 int max_depth, int min_count,
                                                 const std::function<bool()>& keep_going) {
  std::vector<ThoroughCandidate> candidates;
  CandidateWalk walk(sample, max_depth, min_count, keep_going);
  if (!walk.Run(candidates)) candidates.clear();
  std::sort(candidates.begin(), candidates.end(),
            [](const ThoroughCandidate& a, const ThoroughCandidate& b) {
              return EarlierInSearch(a.chain, b.chain);
            });
  return candidates;
}

}  // namespace lumar
