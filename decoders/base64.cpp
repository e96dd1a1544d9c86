#include "decoders/base64.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace lumar {
namespace {

constexpr int kNoValue = -1;
constexpr std::size_t kMinLine = 4;
constexpr std::size_t kMaxLine = 76;
// A short line is only trusted as Base64 when it ends a run of full-sized lines.
constexpr std::size_t kMinTrusted = 20;

constexpr std::array<int, 256> MakeAlphabet() {
  std::array<int, 256> values{};
  for (auto& v : values) v = kNoValue;
  for (int i = 0; i < 26; ++i) {
    values['A' + i] = i;
    values['a' + i] = 26 + i;
  }
  for (int i = 0; i < 10; ++i) values['0' + i] = 52 + i;
  values['+'] = 62;
  values['/'] = 63;
  return values;
}
constexpr std::array<int, 256> kAlphabet = MakeAlphabet();

bool HasBase64Shape(std::size_t length, std::size_t previous_length) {
  return length >= kMinLine && length <= kMaxLine && length % 4 == 0 &&
         (length >= kMinTrusted || previous_length >= kMinTrusted);
}

// Padding only counts in the last group; anywhere else "=" is simply not in the alphabet.
std::size_t BytesInGroup(std::string_view group, bool last) {
  if (!last) return 3;
  if (group[2] == '=' && group[3] == '=') return 1;
  if (group[3] == '=') return 2;
  return 3;
}

bool DecodeGroup(std::string_view group, bool last, std::string& out) {
  const std::size_t carried = BytesInGroup(group, last);
  std::array<int, 4> v{0, 0, 0, 0};
  for (std::size_t i = 0; i < carried + 1; ++i) {
    v[i] = kAlphabet[static_cast<unsigned char>(group[i])];
    if (v[i] == kNoValue) return false;
  }
  const std::array<char, 3> bytes{static_cast<char>((v[0] * 4 + v[1] / 16) & 0xFF),
                                  static_cast<char>((v[1] * 16 + v[2] / 4) & 0xFF),
                                  static_cast<char>((v[2] * 64 + v[3]) & 0xFF)};
  out.append(bytes.data(), carried);
  return true;
}

bool DecodeLine(std::string_view line, std::size_t previous_length, std::string& out) {
  out.clear();
  if (!HasBase64Shape(line.size(), previous_length)) return false;
  for (std::size_t at = 0; at < line.size(); at += 4) {
    const bool last = at + 4 == line.size();
    if (!DecodeGroup(line.substr(at, 4), last, out)) return false;
  }
  return true;
}

// LF is dropped and CR starts a new line, so CR LF and lone-CR texts keep their line breaks.
void AppendDecoded(TextLines& text, std::string_view decoded, std::size_t previous_length) {
  if (text.empty() || previous_length == 0) text.emplace_back();
  for (const char c : decoded) {
    if (c == '\n') continue;
    if (c == '\r') {
      text.emplace_back();
      continue;
    }
    text.back().push_back(c);
  }
}

}  // namespace

bool DecodeBase64(TextLines& text) {
  TextLines source;
  source.swap(text);
  text.reserve(source.size());
  bool result = false;
  std::size_t previous_length = 0;
  std::string decoded;
  for (auto& line : source) {
    if (DecodeLine(line, previous_length, decoded)) {
      result = true;
      AppendDecoded(text, decoded, previous_length);
      previous_length = line.size();
    } else {
      previous_length = 0;
      text.push_back(std::move(line));
    }
  }
  return result;
}

}  // namespace lumar
