#include "engine/thorough_detection.h"

#include <algorithm>
#include <array>
#include <functional>

#include "engine/chain_tables.h"
#include "engine/detection_report.h"
#include "engine/detection_sample.h"
#include "engine/russian_word.h"
#include "text/letter_classes.h"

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
      Convert(below, PairTables()[pair], here);
      Consider(here, chain);
      if (++visited_ % kChainsPerPoll == 0 && keep_going_ && !keep_going_()) return false;
      const bool deeper = depth < max_depth_ && depth < kChainSteps;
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

void TakeAsBest(EngineState& state, const ThoroughCandidate& winner) {
  DetectionState& detection = state.detection;
  detection.best_chain = winner.chain;
  detection.current_chain = winner.chain;
  detection.best_count = static_cast<std::uint16_t>(winner.sample_count);
  detection.best_percentage = DetectionPercentage(winner.sample_count, detection.sample.size());
  state.utf8_source = false;
}

}  // namespace

int CountAboveLimit(int limit, std::size_t sample_size) {
  const int size = static_cast<int>(sample_size);
  for (int count = 0; count <= size; ++count) {
    if (DetectionPercentage(count, sample_size) > limit) return count;
  }
  return size + 1;
}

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

std::vector<std::string> DrawConfirmationSample(WordReader& reader, std::size_t capacity) {
  std::vector<std::string> words;
  while (words.size() < capacity) {
    std::string word = reader.NextWord();
    if (word.empty()) break;
    if (IsSampleWord(word)) words.push_back(std::move(word));
  }
  return words;
}

bool HasNaturalCase(std::string_view word) {
  for (std::size_t i = 0; i < word.size(); ++i) {
    const Byte b = RepairLookAlike(static_cast<Byte>(word[i]));
    if (!IsRussianLetter(b)) return false;
    if (i > 0 && IsUpperLetter(b)) return false;
  }
  return !word.empty();
}

int ConfirmationScore(const std::vector<std::string>& words, const Chain& chain) {
  const ByteTable table = ChainTable(chain);
  int score = 0;
  std::string converted;
  for (const std::string& word : words) {
    converted = word;
    for (char& c : converted) c = static_cast<char>(table[static_cast<Byte>(c)]);
    if (HasNaturalCase(converted) && IsRussianWord(converted)) ++score;
  }
  return score;
}

void RankCandidates(std::vector<ThoroughCandidate>& candidates) {
  std::sort(candidates.begin(), candidates.end(),
            [](const ThoroughCandidate& a, const ThoroughCandidate& b) {
              if (a.confirmation_score != b.confirmation_score)
                return a.confirmation_score > b.confirmation_score;
              if (a.sample_count != b.sample_count) return a.sample_count > b.sample_count;
              return EarlierInSearch(a.chain, b.chain);
            });
}

bool ConfirmBestChain(EngineState& state, WindowElements& window) {
  DetectionState& detection = state.detection;
  detection.thorough_runners_up.clear();
  if (!state.cfg.ThoroughDetection || state.utf8_source || detection.sample.empty()) return false;

  const int max_depth = std::min(ChainDepth(detection.best_chain) + 1, kChainSteps);
  const int min_count = CountAboveLimit(state.cfg.DetectionLimit, detection.sample.size());
  // Stop during the weighing keeps the plain search's result, which passed the limit.
  const std::function<bool()> keep_going = [&] {
    window.ProcessPendingEvents();
    return !state.stop.load();
  };
  std::vector<ThoroughCandidate> candidates =
      CollectCandidates(detection.sample, max_depth, min_count, keep_going);
  if (candidates.empty()) return false;

  WordReader reader;
  reader.ResetWordReader(state.working_text);
  const std::vector<std::string> words = DrawConfirmationSample(reader);
  for (ThoroughCandidate& candidate : candidates) {
    candidate.confirmation_score = ConfirmationScore(words, candidate.chain);
  }
  RankCandidates(candidates);

  const ThoroughCandidate winner = candidates.front();
  const std::size_t kept = std::min(candidates.size() - 1, std::size_t{kThoroughRunnersUp});
  detection.thorough_runners_up.assign(candidates.begin() + 1,
                                       candidates.begin() + static_cast<std::ptrdiff_t>(kept + 1));
  if (winner.chain == detection.best_chain) return false;
  TakeAsBest(state, winner);
  return true;
}

}  // namespace lumar
