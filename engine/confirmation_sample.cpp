#include "engine/confirmation_sample.h"

#include <algorithm>
#include <string_view>

#include "engine/detection_sample.h"
#include "engine/word_reader.h"
#include "text/letter_classes.h"

namespace lumar {
namespace {

// A text this short is read whole and thinned evenly.
constexpr std::size_t kWholeTextBytes = 64 * 1024;
// The end of a longer text is read from this far before its end.
constexpr std::size_t kEndWindowBytes = 16 * 1024;

struct Position {
  std::size_t line = 0;
  std::size_t offset = 0;
};

// Reads the words of the text from `from` on, at most `limit` of them (0: no limit),
// and says where reading stopped.
class WordScan {
 public:
  WordScan(const TextLines& lines, SampleCoverage* coverage, bool long_words = false)
      : lines_(lines), coverage_(coverage), long_words_(long_words) {}

  Position Collect(Position from, std::size_t limit, std::vector<std::string_view>& out) const {
    std::size_t taken = 0;
    for (std::size_t l = from.line; l < lines_.size(); ++l) {
      const std::string_view line = lines_[l];
      std::size_t i = l == from.line ? from.offset : 0;
      while (i < line.size()) {
        while (i < line.size() && IsSeparator(static_cast<Byte>(line[i]))) ++i;
        const std::size_t begin = i;
        while (i < line.size() && !IsSeparator(static_cast<Byte>(line[i]))) ++i;
        if (i == begin) continue;
        const std::string_view word = line.substr(begin, i - begin);
        if (coverage_ && CountsAsWord(word)) ++coverage_->words;
        const bool sampled = long_words_ ? IsLongSampleWord(word) : IsSampleWord(word);
        if (!sampled || !HasVaryingLetters(word)) continue;
        if (coverage_) ++coverage_->sample_words;
        out.push_back(word);
        if (limit != 0 && ++taken == limit) return {l, i};
      }
    }
    return {lines_.size(), 0};
  }

  // The first word boundary at or after byte `target` of the text (lines counted
  // without their breaks), never before `not_before`.
  Position Seek(std::size_t target, Position not_before) const {
    std::size_t seen = 0;
    for (std::size_t l = 0; l < lines_.size(); ++l) {
      const std::size_t size = lines_[l].size();
      if (seen + size > target) {
        Position p{l, target - seen};
        const std::string_view line = lines_[l];
        while (p.offset < size && !IsSeparator(static_cast<Byte>(line[p.offset]))) ++p.offset;
        return Later(p, not_before);
      }
      seen += size;
    }
    return Later({lines_.size(), 0}, not_before);
  }

 private:
  static Position Later(Position a, Position b) {
    if (a.line != b.line) return a.line > b.line ? a : b;
    return a.offset >= b.offset ? a : b;
  }

  // Digits and lone signs are no words; a lone letter is.
  static bool CountsAsWord(std::string_view word) {
    if (word.size() >= 2) return true;
    const Byte b = static_cast<Byte>(word[0]);
    return b >= 0x80 || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
  }

  const TextLines& lines_;
  SampleCoverage* coverage_;
  bool long_words_;
};

std::size_t TotalBytes(const TextLines& lines) {
  std::size_t total = 0;
  for (const auto& line : lines) total += line.size();
  return total;
}

// The words are copied only once chosen: a text of 64 KB has thousands of them.
std::vector<std::string> EvenlyThinned(const std::vector<std::string_view>& words,
                                       std::size_t limit) {
  if (words.size() <= limit) return {words.begin(), words.end()};
  std::vector<std::string> kept;
  kept.reserve(limit);
  for (std::size_t k = 0; k < limit; ++k) kept.emplace_back(words[k * words.size() / limit]);
  return kept;
}

}  // namespace

std::vector<std::string> DrawConfirmationSample(const TextLines& lines, std::size_t limit,
                                                SampleCoverage* coverage) {
  if (coverage) *coverage = {};
  if (limit == 0) return {};
  std::vector<std::string_view> words;
  const WordScan scan(lines, coverage);
  const std::size_t total = TotalBytes(lines);
  if (total <= kWholeTextBytes) {
    scan.Collect({}, 0, words);
    // A text of words too long for the detection sample alone is confirmed on those words.
    if (words.empty()) {
      if (coverage) *coverage = {};
      WordScan(lines, coverage, true).Collect({}, 0, words);
    }
    return EvenlyThinned(words, limit);
  }
  const std::size_t third = std::max<std::size_t>(1, limit / 3);
  Position at = scan.Collect({}, third, words);
  at = scan.Collect(scan.Seek(total / 2, at), third, words);
  std::vector<std::string_view> end;
  scan.Collect(scan.Seek(total - kEndWindowBytes, at), 0, end);
  const std::size_t wanted = limit - words.size();
  const std::size_t skip = end.size() > wanted ? end.size() - wanted : 0;
  words.insert(words.end(), end.begin() + static_cast<std::ptrdiff_t>(skip), end.end());
  return {words.begin(), words.end()};
}

}  // namespace lumar
