/*
 * Replaces text lines that look like Base64 with the bytes they encode and passes other lines
 * through in place. A line must first have a fitting length and then decode group by group; if one
 * group fails, the whole line goes out unchanged and its partial bytes are dropped. Decoded bytes
 * gather in one open line that may span many input lines and several Feed calls, and a CR or a
 * line that is not Base64 closes it. Finish has to follow the last Feed, or that open line never
 * reaches the output.
 */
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

// After a 76-character line an 8-character one is accepted, but a second 8-character line after
// that is not, since its predecessor is then shorter than 20.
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
  // A group carrying n bytes needs n + 1 digits, so the padding is never looked up: "QQ==" reads
  // 16 and 16 and gives 16 * 4 + 16 / 16 = 65, "A".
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

}  // namespace

// LF is dropped and CR starts a new line, so CR LF and lone-CR texts keep their line breaks.
void Base64Decoder::Feed(TextLines&& lines, TextLines& out) {
  for (auto& line : lines) {
    if (!DecodeLine(line, previous_length_, scratch_)) {
      // The open line goes out before this one to keep the order, and the remembered length drops
      // to 0, so a short line after plain text is not decoded.
      EndBlock(out);
      out.push_back(std::move(line));
      continue;
    }
    decoded_ = true;
    if (!in_block_) {
      in_block_ = true;
      open_.clear();
    }
    for (const char c : scratch_) {
      if (c == '\n') continue;
      if (c == '\r') {
        out.push_back(std::move(open_));
        open_.clear();
        continue;
      }
      open_.push_back(c);
    }
    previous_length_ = line.size();
  }
}

void Base64Decoder::TakeOpenLine(std::string& out) {
  out += open_;
  open_.clear();
}

void Base64Decoder::Finish(TextLines& out) {
  EndBlock(out);
}

void Base64Decoder::EndBlock(TextLines& out) {
  previous_length_ = 0;
  if (!in_block_) return;
  in_block_ = false;
  out.push_back(std::move(open_));
  open_.clear();
}

bool DecodeBase64(TextLines& text) {
  TextLines source;
  source.swap(text);
  text.reserve(source.size());
  Base64Decoder decoder;
  decoder.Feed(std::move(source), text);
  decoder.Finish(text);
  return decoder.decoded();
}

}  // namespace lumar
