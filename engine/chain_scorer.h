#pragma once
// The exact count of a chain on the detection sample, word by word as the validator judges
// the converted words, and the scoring of a whole block of chains at once with tables built
// once per sample, fast enough to run all eight depths while the window stays responsive.

#include <mutex>
#include <string>
#include <vector>

#include "engine/chain_tables.h"
#include "engine/chain_word_forms.h"

namespace lumar {

struct SweepTables;
struct SweepOuter;

struct ChainScore {
  int count = 0;
  bool utf8 = false;  // the count was reached on the UTF-8 decoded words
};

// Steps 4..depth are fixed within a block of depth 4 or more.
inline constexpr int kFirstOuterStep = 3;  // index of step 4

// The chains of one depth with fixed steps from 4 upwards: all of depth 2, all of depth 3,
// and for depth 4 to 8 the 729 irreducible chains under one setting of steps 4..depth.
struct ChainBlock {
  int depth = 2;
  Chain outer{};  // steps 4..depth; the rest are 0
};

struct ChainCandidate {
  Chain chain{};
  ChainScore score;
};

class ChainScorer {
 public:
  // `allow_vector`: whether blocks may be scored with the processor's widest vector
  // instructions, where it has them (the result is the same either way).
  explicit ChainScorer(const std::vector<std::string>& sample, bool allow_vector = true);

  int WordCount() const { return static_cast<int>(words_.size()); }

  // The exact count of a chain, word by word as the validator judges the converted
  // words, and with UTF-8 the decoded words too.
  ChainScore Score(const Chain& chain, bool with_utf8) const;

  // Appends, in search order, every chain of the block whose count beats `known_best`
  // (raised by each chain appended), with its exact score. A chain left out cannot beat
  // the best count of the search as long as `known_best` is not above it.
  void ScoreBlock(const ChainBlock& block, bool with_utf8, int known_best,
                  std::vector<ChainCandidate>& out) const;

 private:
  void PrepareForms() const;
  void ScoreLowStepsFour(SweepOuter& outer, const SweepTables& tables, Chain chain, bool with_utf8,
                         int& best, std::vector<ChainCandidate>& out) const;
  void ScoreLowSteps(SweepOuter& outer, const SweepTables& tables, Chain chain, bool with_utf8,
                     int& best, std::vector<ChainCandidate>& out) const;
  bool ScoreWords(const WordForm* forms, SweepOuter& outer, const SweepTables& tables,
                  bool with_utf8, int need, ChainScore& score) const;
  bool CheckOpenWords(const WordForm* forms, SweepOuter& outer, const SweepTables& tables,
                      bool with_utf8, int need, int plain, int decoded, ChainScore& score) const;

  std::vector<std::string> words_;
  // forms_[(step2 * kPairCount + step1) * words + w].
  mutable std::vector<WordForm> forms_;
  mutable std::once_flag forms_ready_;
  bool vector_ = false;
  // four_words_[(step2 * kPairCount + step1) * groups + g], for groups of four words.
  mutable std::vector<FourWords> four_words_;
  mutable std::vector<FourTraits> four_traits_;
};

}  // namespace lumar
