#include "text/utf8_text.h"

#include <cstdint>
#include <cstring>

namespace lumar {
namespace {

using Byte = unsigned char;

constexpr bool IsContinuation(Byte b) {
  return (b & 0xC0) == 0x80;
}

// Eight bytes at once: a run of ASCII (most of any text, all of an English one) costs one
// test per word.
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// Above this many bytes DecodeUtf8 counts the characters before it makes room for them.
constexpr std::size_t kCountedDecodingBytes = 4096;

std::size_t SkipAscii(const Byte* s, std::size_t i, std::size_t n) {
  while (i + 8 <= n) {
    std::uint64_t word;
    std::memcpy(&word, s + i, 8);
    if (word & kHighBits) break;
    i += 8;
  }
  while (i < n && s[i] < 0x80) ++i;
  return i;
}

}  // namespace

Utf8Char ReadUtf8Char(std::string_view text, std::size_t i) {
  const auto* s = reinterpret_cast<const Byte*>(text.data());
  const std::size_t n = text.size();
  const Byte b0 = s[i];
  if (b0 < 0x80) return {b0, 1};
  auto cont = [&](std::size_t k) { return i + k < n && IsContinuation(s[i + k]); };
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    if (!cont(1)) return {};
    return {static_cast<char32_t>(((b0 & 0x1F) << 6) | (s[i + 1] & 0x3F)), 2};
  }
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    if (!cont(1) || !cont(2)) return {};
    const Byte b1 = s[i + 1];
    if (b0 == 0xE0 && b1 < 0xA0) return {};   // overlong
    if (b0 == 0xED && b1 >= 0xA0) return {};  // surrogate
    return {static_cast<char32_t>(((b0 & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (s[i + 2] & 0x3F)), 3};
  }
  if (b0 >= 0xF0 && b0 <= 0xF4) {
    if (!cont(1) || !cont(2) || !cont(3)) return {};
    const Byte b1 = s[i + 1];
    if (b0 == 0xF0 && b1 < 0x90) return {};   // overlong
    if (b0 == 0xF4 && b1 >= 0x90) return {};  // above U+10FFFF
    return {static_cast<char32_t>(((b0 & 0x07) << 18) | ((b1 & 0x3F) << 12) |
                                  ((s[i + 2] & 0x3F) << 6) | (s[i + 3] & 0x3F)),
            4};
  }
  return {};
}

bool HasNonAscii(std::string_view text) {
  const auto* s = reinterpret_cast<const Byte*>(text.data());
  return SkipAscii(s, 0, text.size()) < text.size();
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

void AppendUtf8(std::string& out, std::u32string_view text) {
  // Sized once and written in place: a repaired line goes out a character at a time otherwise.
  std::size_t bytes = 0;
  for (const char32_t cp : text) bytes += cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
  const std::size_t at = out.size();
  out.resize(at + bytes);
  char* to = out.data() + at;
  for (const char32_t cp : text) {
    if (cp < 0x80) {
      *to++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
      *to++ = static_cast<char>(0xC0 | (cp >> 6));
      *to++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      *to++ = static_cast<char>(0xE0 | (cp >> 12));
      *to++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      *to++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      *to++ = static_cast<char>(0xF0 | (cp >> 18));
      *to++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      *to++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      *to++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
}

std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  AppendUtf8(out, text);
  return out;
}

bool DecodeUtf8(std::string_view text, std::u32string& out) {
  const auto* s = reinterpret_cast<const Byte*>(text.data());
  const std::size_t n = text.size();
  // At most one character a byte: written in place, then cut to length. A large text is
  // first counted (a character begins at every byte that is no continuation byte), so as
  // not to hold four bytes a byte; a word or a line is not worth the pass.
  std::size_t room = n;
  if (n > kCountedDecodingBytes) {
    room = 0;
    for (std::size_t i = 0; i < n; ++i) room += IsContinuation(s[i]) ? 0 : 1;
  }
  out.resize(room);
  char32_t* to = out.data();
  for (std::size_t i = 0; i < n;) {
    // ASCII, the two-byte forms (Cyrillic among them) and the three-byte ones (the signs
    // of print, and what a misreading makes of Cyrillic) make up nearly every text: they
    // are read here, the rest by ReadUtf8Char.
    const Byte b0 = s[i];
    if (b0 < 0x80) {
      *to++ = b0;
      ++i;
      continue;
    }
    if (b0 >= 0xC2 && b0 <= 0xDF && i + 1 < n && IsContinuation(s[i + 1])) {
      *to++ = static_cast<char32_t>(((b0 & 0x1F) << 6) | (s[i + 1] & 0x3F));
      i += 2;
      continue;
    }
    if (b0 >= 0xE1 && b0 <= 0xEF && b0 != 0xED && i + 2 < n && IsContinuation(s[i + 1]) &&
        IsContinuation(s[i + 2])) {
      *to++ =
          static_cast<char32_t>(((b0 & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F));
      i += 3;
      continue;
    }
    const Utf8Char c = ReadUtf8Char(text, i);
    if (c.length == 0) {
      out.clear();
      return false;
    }
    *to++ = c.code_point;
    i += c.length;
  }
  out.resize(static_cast<std::size_t>(to - out.data()));
  return true;
}

}  // namespace lumar
