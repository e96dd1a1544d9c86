/*
 * Picks the words on which the search scores its chains. DrawSample fills the sample with whatever
 * suits, repeats included, then reads on only while a new word could still replace a repeated or
 * one-letter one. DrawLongWordSample takes the words that DrawSample passes over as too long. Both
 * use up the reader and end at its first empty word, so a second draw needs the reader reset.
 */
#include "engine/detection_sample.h"

#include <algorithm>

#include "engine/engine_state.h"
#include "text/letter_classes.h"

namespace lumar {
namespace {

// A sample with this many one-letter words or more keeps looking for longer words.
constexpr std::size_t kSingleLetterLimit = kSampleCapacity / 2;

using Sample = std::vector<std::string>;

std::size_t SingleLetterWords(const Sample& sample) {
  return static_cast<std::size_t>(std::count_if(
      sample.begin(), sample.end(), [](const std::string& w) { return w.size() == 1; }));
}

// The lowest position whose word occurs again later, or the sample's size.
std::size_t FirstRepeatedWord(const Sample& sample) {
  for (std::size_t i = 0; i < sample.size(); ++i) {
    if (std::find(sample.begin() + static_cast<std::ptrdiff_t>(i) + 1, sample.end(), sample[i]) !=
        sample.end()) {
      return i;
    }
  }
  return sample.size();
}

// These are the conditions under which ConsiderForFullSample would stop at the next new word.
bool IsSettled(const Sample& sample) {
  return FirstRepeatedWord(sample) == sample.size() &&
         SingleLetterWords(sample) < kSingleLetterLimit;
}

enum class Outcome { kGoOn, kStop };

// The sample is full: a new word may still replace a repeated or a one-letter word.
Outcome ConsiderForFullSample(Sample& sample, const std::string& word) {
  // Skipping known words keeps a replacement from bringing in a new repeat.
  if (std::find(sample.begin(), sample.end(), word) != sample.end()) return Outcome::kGoOn;
  const std::size_t repeated = FirstRepeatedWord(sample);
  if (repeated < sample.size()) {
    // The earlier copy goes and the later one stays: "a b a" with a new "c" becomes "c b a".
    sample[repeated] = word;
    return Outcome::kGoOn;
  }
  if (SingleLetterWords(sample) < kSingleLetterLimit) return Outcome::kStop;
  // A one-letter word would gain nothing here, so it is passed over and reading goes on.
  if (word.size() > 1) {
    auto single = std::find_if(sample.begin(), sample.end(),
                               [](const std::string& w) { return w.size() == 1; });
    *single = word;
  }
  return Outcome::kGoOn;
}

bool HasSampleCharacters(std::string_view word) {
  bool has_high_byte = false;
  for (char c : word) {
    const auto b = static_cast<Byte>(c);
    if (b >= 0x80) {
      // An ASCII byte is accepted only if RepairLookAlike changes it, and a word also needs a byte
      // from 0x80 up, so pure ASCII never enters the sample.
      has_high_byte = true;
    } else if (RepairLookAlike(b) == b) {
      return false;
    }
  }
  return has_high_byte;
}

}  // namespace

bool IsSampleWord(std::string_view word) {
  return word.size() <= kSampleWordMaxLength && HasSampleCharacters(word);
}

bool IsLongSampleWord(std::string_view word) {
  return word.size() > kSampleWordMaxLength && HasSampleCharacters(word);
}

std::vector<std::string> DrawSample(WordReader& reader) {
  Sample sample;
  for (std::string word = reader.NextWord(); !word.empty(); word = reader.NextWord()) {
    if (!IsSampleWord(word)) continue;
    if (sample.size() < kSampleCapacity) {
      sample.push_back(std::move(word));
      if (sample.size() == kSampleCapacity && IsSettled(sample)) break;
      continue;
    }
    if (ConsiderForFullSample(sample, word) == Outcome::kStop) break;
  }
  return sample;
}

std::vector<std::string> DrawLongWordSample(WordReader& reader) {
  Sample sample;
  for (std::string word = reader.NextWord(); !word.empty(); word = reader.NextWord()) {
    if (!IsLongSampleWord(word)) continue;
    // The word is longer than the limit here, so this cuts and never pads.
    word.resize(kSampleWordMaxLength);
    // Compared after the cut, so long words with the same beginning count once.
    if (std::find(sample.begin(), sample.end(), word) != sample.end()) continue;
    sample.push_back(std::move(word));
    if (sample.size() == kSampleCapacity) break;
  }
  return sample;
}

}  // namespace lumar
