#include "engine/typographic_reading.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/chain_tables.h"
#include "text/letter_classes.h"
#include "text/text_lines.h"

namespace lumar {
namespace {

// The signs Russian text holds beyond ASCII, in Windows-1251: dashes, quotes, the
// ellipsis, the number sign, the bullet, the copyright sign and the no-break space.
constexpr std::array<Byte, 12> kTypographicSigns = {0x97, 0x96, 0xAB, 0xBB, 0x84, 0x93,
                                                    0x94, 0x85, 0xB9, 0x95, 0xA9, 0xA0};
// A chain more steps than this longer than the winner says nothing about the signs: at
// five steps scores of chains read the same letters and between them turn an odd byte (a
// letter the tables do not carry, "І" of ISO 8859-5 at 0xA6) into nearly every sign there
// is, a dash among them. So a far chain's signs only tell that the winner's are in doubt.
constexpr std::size_t kSignStepsBeyondWinner = 1;

bool IsTypographicSign(Byte b) {
  return std::find(kTypographicSigns.begin(), kTypographicSigns.end(), b) !=
         kTypographicSigns.end();
}

// Each byte above ASCII the text holds, once, in the order of its value.
std::vector<Byte> HighBytes(const TextByteCounts& text) {
  std::vector<Byte> high;
  for (int b = 0x80; b < 256; ++b) {
    if (text.Held(static_cast<Byte>(b))) high.push_back(static_cast<Byte>(b));
  }
  return high;
}

// What a chain makes of the text's bytes above ASCII, and whether every one of them that
// comes out as no Russian letter is a sign Russian text uses.
struct SignReading {
  std::string characters;
  bool typographic = true;
};

SignReading ReadSigns(const Chain& chain, const std::vector<Byte>& high) {
  const ByteTable table = ChainTable(chain);
  SignReading signs;
  for (const Byte b : high) {
    const Byte out = table[b];
    signs.characters.push_back(static_cast<char>(out));
    if (IsRussianLetter(RepairLookAlike(out))) continue;
    if (!IsTypographicSign(out)) signs.typographic = false;
  }
  return signs;
}

// The chains that SignRepairs gives, built a step at a time: what each chain so far makes
// of the bytes `high` is the row of its depth.
class SignRepairWalk {
 public:
  SignRepairWalk(std::vector<Byte> high, int steps)
      : high_(std::move(high)),
        steps_(steps),
        rows_(static_cast<std::size_t>(steps) + 1, high_),
        pairs_(PairTables()) {}

  std::vector<Chain> Walk() {
    if (steps_ > 0) Descend(0);
    return std::move(repairs_);
  }

 private:
  // Whether a chain that makes `read(i)` of each byte changes signs alone, and changes one.
  template <typename Read>
  bool ChangesSignsAlone(const Read& read) const {
    bool changes = false;
    for (std::size_t i = 0; i < high_.size(); ++i) {
      const Byte out = read(i);
      if (out == high_[i]) continue;
      if (!IsTypographicSign(out)) return false;
      changes = true;
    }
    return changes;
  }

  void Descend(int depth) {
    const std::vector<Byte>& out = rows_[static_cast<std::size_t>(depth)];
    const auto at = static_cast<std::size_t>(depth);
    const bool last = depth + 1 == steps_;
    for (std::uint8_t pair = 1; pair <= kLastPair; ++pair) {
      if (depth > 0 && IsReducibleStep(chain_[at - 1], pair)) continue;
      chain_[at] = pair;
      const ByteTable& step = pairs_[pair];
      // The last step is read byte by byte: most chains fail on the first bytes.
      if (ChangesSignsAlone([&](std::size_t i) { return step[out[i]]; }))
        repairs_.push_back(chain_);
      if (last) continue;
      std::vector<Byte>& next = rows_[at + 1];
      for (std::size_t i = 0; i < high_.size(); ++i) next[i] = step[out[i]];
      Descend(depth + 1);
    }
    chain_[at] = 0;
  }

  const std::vector<Byte> high_;
  const int steps_;
  std::vector<std::vector<Byte>> rows_;
  const std::array<ByteTable, kPairCount>& pairs_;
  Chain chain_{};
  std::vector<Chain> repairs_;
};

}  // namespace

std::vector<Chain> SignRepairs(const TextByteCounts& text, int steps) {
  std::vector<Chain> repairs = SignRepairWalk(HighBytes(text), std::min(steps, kChainSteps)).Walk();
  // In the search's order: depth by depth, the first step changing fastest.
  std::sort(repairs.begin(), repairs.end(), [](const Chain& a, const Chain& b) {
    const std::size_t da = ChainSteps(a);
    const std::size_t db = ChainSteps(b);
    if (da != db) return da < db;
    return std::lexicographical_compare(a.rbegin(), a.rend(), b.rbegin(), b.rend());
  });
  return repairs;
}

std::string LettersOnly(const ReadingCandidate& reading) {
  std::string letters;
  for (const std::string& word : reading.sample) {
    for (const char c : word) {
      const Byte b = RepairLookAlike(static_cast<Byte>(c));
      if (IsRussianLetter(b)) letters.push_back(static_cast<char>(RusUpCase(b)));
    }
    letters.push_back(' ');
  }
  return letters;
}

const std::string& ReadingLetters::Of(std::size_t reading) {
  std::optional<std::string>& letters = letters_[reading];
  if (!letters) letters = LettersOnly(readings_[reading]);
  return *letters;
}

bool ReadsTypographicSigns(const TextByteCounts& text, const Chain& chain) {
  return ReadSigns(chain, HighBytes(text)).typographic;
}

std::optional<std::size_t> TypographicReading(const TextByteCounts& text,
                                              const std::vector<ThoroughCandidate>& chains,
                                              ReadingLetters& letters, const ReadingChoice& choice,
                                              std::size_t best) {
  const std::vector<Byte> high = HighBytes(text);
  const SignReading best_signs = ReadSigns(chains[best].chain, high);
  if (best_signs.typographic) return best;
  const std::size_t longest_for_signs = ChainSteps(chains[best].chain) + kSignStepsBeyondWinner;
  bool differ = false;
  std::optional<std::size_t> typographic;
  for (std::size_t i = 0; i < chains.size(); ++i) {
    if (i == best || letters.Of(i) != letters.Of(best)) continue;
    const SignReading signs = ReadSigns(chains[i].chain, high);
    if (signs.characters == best_signs.characters) continue;
    differ = true;
    if (signs.typographic && ChainSteps(chains[i].chain) <= longest_for_signs &&
        (!typographic || choice.scores[i].choice_bits > choice.scores[*typographic].choice_bits))
      typographic = i;
  }
  if (!differ) return best;
  return typographic;
}

}  // namespace lumar
