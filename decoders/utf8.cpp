#include "decoders/utf8.h"

#include <array>
#include <atomic>
#include <cstring>

#include "text/parallel_lines.h"

namespace lumar {
namespace {

constexpr std::uint16_t kCyrillicFirst = 0x0400;
constexpr std::uint16_t kCyrillicLast = 0x045F;

// Windows-1251 bytes of U+0400..U+045F; 0 marks the four letters the code page lacks, which
// makes a decoding fail rather than invent a letter.
constexpr std::array<Byte, 96> kCyrillicBlock{
    0x00, 0xA8, 0x80, 0x81, 0xAA, 0xBD, 0xB2, 0xAF, 0xA3, 0x8A, 0x8C, 0x8E, 0x8D, 0x00, 0xA1, 0x8F,
    0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF,
    0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF,
    0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF,
    0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF,
    0x00, 0xB8, 0x90, 0x83, 0xBA, 0xBE, 0xB3, 0xBF, 0xBC, 0x9A, 0x9C, 0x9E, 0x9D, 0x00, 0xA2, 0x9F,
};

constexpr bool IsContinuation(Byte b) {
  return (b & 0xC0) == 0x80;
}

// Every sequence starts with a byte >= 0xC0; without one the text decodes to itself.
bool HasLeadByte(std::string_view in) {
  for (const char c : in) {
    if (static_cast<Byte>(c) >= 0xC0) return true;
  }
  return false;
}

// Decodes into `out` (already cleared); adds the bytes taken by multi-byte sequences to
// `sequence_bytes`. False when a sequence gives the byte 0.
bool DecodeInto(std::string_view in, std::string& out, std::size_t& sequence_bytes) {
  const auto* s = reinterpret_cast<const Byte*>(in.data());
  const std::size_t n = in.size();
  std::size_t i = 0;
  while (i < n) {
    const Byte b1 = s[i];
    std::size_t length = 1;
    std::uint16_t code_point = 0;
    if (b1 >= 0xC0 && b1 <= 0xDF && i + 1 < n && IsContinuation(s[i + 1])) {
      code_point = static_cast<std::uint16_t>(((b1 & 0x1F) << 6) | (s[i + 1] & 0x3F));
      length = 2;
    } else if (b1 >= 0xE0 && i + 2 < n && IsContinuation(s[i + 1]) && IsContinuation(s[i + 2])) {
      // Leads from 0xF0 up are read as three-byte leads: only their low four bits count.
      code_point = static_cast<std::uint16_t>(((b1 & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) |
                                              (s[i + 2] & 0x3F));
      length = 3;
    }
    if (length == 1) {
      out.push_back(static_cast<char>(b1));
    } else {
      const Byte b = CodePointToWindows(code_point);
      if (b == 0) {
        out.clear();
        return false;
      }
      out.push_back(static_cast<char>(b));
      sequence_bytes += length;
    }
    i += length;
  }
  return true;
}

// Bytes of the form 10xxxxxx, eight at a time.
std::size_t ContinuationBytes(const Byte* s, std::size_t n) {
  constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
  std::size_t count = 0;
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, s + i, sizeof word);
    // One 0x80 bit per continuation byte; the multiply adds the eight bytes up in the top one.
    const std::uint64_t marks = (word & ~(word << 1) & kHigh) >> 7;
    count += static_cast<std::size_t>((marks * 0x0101010101010101ULL) >> 56);
  }
  for (; i < n; ++i) count += (s[i] & 0xC0) == 0x80 ? 1 : 0;
  return count;
}

// An upper bound of the bytes that the multi-byte sequences of a decoding would take, without
// decoding. A line whose sequences cover no more than half of it is not UTF-8 for the line stage,
// whatever it decodes to, so most lines of a Windows-1251 text are settled by one pass; the bound
// is exact above half of the line.
std::size_t SequenceBytes(std::string_view in) {
  const auto* s = reinterpret_cast<const Byte*>(in.data());
  const std::size_t n = in.size();
  // Every sequence holds at least one continuation byte for each two of its bytes, so a line
  // with few of them is settled by a count that the compiler turns into vector code.
  if (2 * ContinuationBytes(s, n) <= n / 2) return n / 2;
  std::size_t total = 0;
  for (std::size_t i = 0; i < n;) {
    const Byte b1 = s[i];
    if (b1 < 0xC0) {
      ++i;
    } else if (b1 <= 0xDF && i + 1 < n && IsContinuation(s[i + 1])) {
      total += 2;
      i += 2;
    } else if (b1 >= 0xE0 && i + 2 < n && IsContinuation(s[i + 1]) && IsContinuation(s[i + 2])) {
      total += 3;
      i += 3;
    } else {
      ++i;
    }
  }
  return total;
}

bool DecodeReusing(std::string_view in, std::string& out, std::size_t& sequence_bytes) {
  out.clear();
  if (!HasLeadByte(in)) {
    out.append(in);
    return true;
  }
  if (out.capacity() < in.size()) out.reserve(in.size());
  return DecodeInto(in, out, sequence_bytes);
}

}  // namespace

Byte CodePointToWindows(std::uint16_t code_point) {
  if (code_point < 256) return static_cast<Byte>(code_point);
  if (code_point >= kCyrillicFirst && code_point <= kCyrillicLast) {
    return kCyrillicBlock[code_point - kCyrillicFirst];
  }
  return '?';
}

bool Utf8Decode(std::string_view in, std::string& out) {
  std::size_t ignored = 0;
  return DecodeReusing(in, out, ignored);
}

bool Utf8TryDecode(std::string_view in, std::string& out) {
  std::size_t sequence_bytes = 0;
  if (!DecodeReusing(in, out, sequence_bytes)) return false;
  return sequence_bytes > in.size() / 2;
}

bool IsUtf8Line(std::string_view line, std::string& decoded) {
  return SequenceBytes(line) > line.size() / 2 && Utf8TryDecode(line, decoded);
}

bool DecodeUtf8Lines(TextLines& text) {
  std::atomic<bool> result{false};
  ForEachLineRange(text.size(), TextBytes(text), [&](std::size_t begin, std::size_t end) {
    std::string decoded;
    for (std::size_t i = begin; i < end; ++i) {
      std::string& line = text[i];
      if (IsUtf8Line(line, decoded)) {
        line.swap(decoded);
        result = true;
      }
    }
  });
  return result;
}

}  // namespace lumar
