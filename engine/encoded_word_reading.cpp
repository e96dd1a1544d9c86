#include "engine/encoded_word_reading.h"

#include <array>
#include <optional>
#include <vector>

#include "engine/reading_choice.h"
#include "text/charsets.h"
#include "text/code_page_names.h"
#include "text/system_charsets.h"
#include "text/utf8_text.h"
#include "text/windows1251.h"

namespace lumar {
namespace {

constexpr std::array<NamedCharset, 5> kOwnCharsets = {
    NamedCharset{kWindows, false}, NamedCharset{kKoi8, false}, NamedCharset{kDos, false},
    NamedCharset{kIso, false}, NamedCharset{kWindows, true}};

// Windows-1251 has no character at 0x98: it stands in for anything the code page lacks, so
// a reading full of box-drawing signs scores as the foreign letters they are.
constexpr Byte kNoSuchLetter = 0x98;

bool EndsWord(char32_t c) {
  if (c <= U' ') return true;
  if (c < 0x80)
    return !((c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') ||
             c == U'`');
  return c == 0xA0 || c == 0xAB || c == 0xBB || (c >= 0x2000 && c <= 0x206F);
}

// The words of a reading that hold a letter outside ASCII, in Windows-1251.
std::vector<std::string> SampleOf(std::u32string_view text) {
  std::vector<std::string> words;
  std::string word;
  bool beyond_ascii = false;
  const auto close = [&] {
    if (beyond_ascii) words.push_back(word);
    word.clear();
    beyond_ascii = false;
  };
  for (const char32_t c : text) {
    if (EndsWord(c)) {
      close();
      continue;
    }
    Byte b = kNoSuchLetter;
    if (!UnicodeToWindows1251(c, b)) b = kNoSuchLetter;
    word += static_cast<char>(b);
    beyond_ascii = beyond_ascii || c >= 0x80;
  }
  close();
  return words;
}

// The program's own tables: the system's converter costs tens of microseconds to open.
std::optional<std::u32string> ReadIn(NamedCharset charset, std::string_view bytes) {
  std::u32string text;
  if (charset.utf8) {
    if (!DecodeUtf8(bytes, text)) return std::nullopt;
    return text;
  }
  const Charset page = CharsetOfCodePage(charset.code_page);
  text.reserve(bytes.size());
  for (const char c : bytes) text += CharsetToUnicode(page, static_cast<Byte>(c));
  return text;
}

bool AllAscii(std::string_view bytes) {
  for (const char c : bytes)
    if (static_cast<Byte>(c) >= 0x80) return false;
  return true;
}

struct Reading {
  std::string name;
  std::u32string text;
};

// The five readings, the labelled one first; only a confirmed reading wins, and any other
// than the labelled one has to beat it by the price of a step.
std::optional<std::size_t> ConfirmedAmong(const std::vector<Reading>& readings,
                                          bool first_is_labelled) {
  std::vector<ReadingCandidate> candidates;
  for (std::size_t k = 0; k < readings.size(); ++k)
    candidates.push_back({k == 0 && first_is_labelled ? 0u : 1u, SampleOf(readings[k].text), 0});
  return ChooseReading(candidates).winner;
}

WordReading Chosen(const Reading& reading, bool relabelled) {
  return {PayloadReading::kRead, reading.text, reading.name, relabelled};
}

WordReading AmongOwnCharsets(std::string_view bytes, std::string_view label,
                             std::optional<NamedCharset> labelled) {
  std::vector<Reading> readings;
  std::optional<std::u32string> as_labelled;
  if (labelled) as_labelled = ReadIn(*labelled, bytes);
  if (as_labelled) readings.push_back({std::string(label), *as_labelled});
  if (as_labelled && AllAscii(bytes)) return Chosen(readings.front(), false);
  for (const NamedCharset charset : kOwnCharsets) {
    if (labelled && charset == *labelled) continue;
    if (auto text = ReadIn(charset, bytes))
      readings.push_back({std::string(IconvName(charset)), std::move(*text)});
  }
  const std::optional<std::size_t> winner = ConfirmedAmong(readings, as_labelled.has_value());
  if (winner) return Chosen(readings[*winner], !as_labelled || *winner != 0);
  if (as_labelled) return Chosen(readings.front(), false);
  return {};
}

}  // namespace

WordReading ReadEncodedPayload(std::string_view bytes, std::string_view label) {
  const std::optional<NamedCharset> own = CharsetFromName(label);
  if (own) return AmongOwnCharsets(bytes, label, own);
  std::u32string text;
  switch (DecodeWithSystemCharset(label, bytes, text)) {
    case SystemDecoding::kDecoded:
      return {PayloadReading::kRead, std::move(text), std::string(label), false};
    case SystemDecoding::kUnknownCharset:
      return {PayloadReading::kUnknownCharset, {}, {}, false};
    case SystemDecoding::kInvalidBytes:
      break;
  }
  // Known but wrong ("us-ascii" on 8-bit bytes): only a confirmed reading is taken.
  return AmongOwnCharsets(bytes, label, std::nullopt);
}

}  // namespace lumar
