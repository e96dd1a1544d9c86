/*
 * Settles the words that the masks leave open by converting them through the sweep's outer table,
 * and ranks the words by how often they are left open. AcceptedPlain validates the converted bytes
 * themselves, while AcceptedUtf8 walks their decoding and stops at the first hopeless byte. Where
 * decoding would change nothing, it falls back on the plain verdict, kept in the caller's cache.
 * The ranking uses the mask tests alone and converts no word.
 */
#include "engine/chain_word_verdicts.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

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

// A form holds at most 15 bytes, so the word fits without a heap allocation. The view points into
// this object and must not outlive it.
struct MappedWord {
  std::array<char, 16> bytes{};
  std::size_t length = 0;
  std::string_view view() const { return {bytes.data(), length}; }
};

}  // namespace

bool AcceptedPlain(const WordForm& form, const ByteTable& outer) {
  MappedWord m;
  m.length = static_cast<std::size_t>(form.length);
  for (std::size_t i = 0; i < m.length; ++i) m.bytes[i] = static_cast<char>(outer[form.bytes[i]]);
  return IsRussianWord(m.view());
}

// The cached verdict depends on both the word and the outer table, so the caller must reset
// plain_cache to -1 when either changes.
bool AcceptedUtf8(const WordForm& form, const ByteTable& outer, int& plain_cache) {
  const std::size_t length = form.length;
  // Bytes are converted as the walk reaches them: most words fail on their first.
  auto at = [&](std::size_t i) { return outer[form.bytes[i]]; };
  bool had_sequence = false;
  bool full_check = false;
  for (std::size_t i = 0; i < length && !full_check;) {
    const Byte b1 = at(i);
    Byte out = b1;
    std::size_t used = 1;
    // A lead whose continuation bytes are absent stands for itself: out stays b1 and one byte is
    // used.
    if (b1 >= 0xC0 && i + 1 < length) {
      const Byte b2 = at(i + 1);
      if (IsContinuation(b2)) {
        if (b1 <= 0xDF) {
          // For example D0 90 gives 0x10 << 6 | 0x10 = 0x410, the capital А, which Windows-1251
          // holds as 0xC0.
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
    // Trimming or the cut at a space may drop what follows, so later bytes can no longer reject
    // the word here; the validator has to see it whole.
    full_check = true;
  }
  MappedWord m;
  m.length = length;
  for (std::size_t i = 0; i < length; ++i) m.bytes[i] = static_cast<char>(at(i));
  // Every byte stood for itself and was a letter, so the decoded word equals the plain one and
  // shares its verdict.
  if (!had_sequence && !full_check) {
    if (plain_cache < 0) plain_cache = IsRussianWord(m.view()) ? 1 : 0;
    return plain_cache == 1;
  }
  std::string decoded;
  return Utf8Decode(m.view(), decoded) && IsRussianWord(decoded);
}

void PutOftenRejectedWordsFirst(std::vector<WordForm>& forms, std::size_t n) {
  std::vector<int> open(n, 0);
  const auto& pairs = PairTables();
  for (std::size_t s3 = 1; s3 < kPairCount; ++s3) {
    const SweepTables tables(pairs[s3]);
    for (std::size_t combo = 0; combo < kPairCount * kPairCount; ++combo) {
      for (std::size_t w = 0; w < n; ++w) {
        // A word left open on both sides still counts once per chain. All combinations are
        // counted, reducible ones too, since the totals serve only to rank the words.
        if ((OpenSides(forms[combo * n + w], tables, true) & (kPlainMay | kDecodedMay)) != 0)
          ++open[w];
      }
    }
  }
  std::vector<std::size_t> order(n);
  for (std::size_t w = 0; w < n; ++w) order[w] = w;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return open[a] < open[b]; });
  std::vector<WordForm> sorted(forms.size());
  for (std::size_t combo = 0; combo < kPairCount * kPairCount; ++combo) {
    // The same order goes into every row, which keeps each word in one column as BuildFourWords
    // needs.
    for (std::size_t w = 0; w < n; ++w) sorted[combo * n + w] = forms[combo * n + order[w]];
  }
  forms = std::move(sorted);
}

}  // namespace lumar
