#include "text/utf8_encoder.h"

#include <cstring>

#include "text/windows1251.h"

namespace lumar {
namespace {

constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// The UTF-8 bytes of a code point below U+10000, in memory order.
std::size_t Utf8Bytes(char32_t cp, unsigned char (&bytes)[4]) {
  if (cp < 0x80) {
    bytes[0] = static_cast<unsigned char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    bytes[0] = static_cast<unsigned char>(0xC0 | (cp >> 6));
    bytes[1] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
    return 2;
  }
  bytes[0] = static_cast<unsigned char>(0xE0 | (cp >> 12));
  bytes[1] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
  bytes[2] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
  return 3;
}

}  // namespace

Utf8Encoder::Utf8Encoder(const ByteTable256& to_windows) {
  for (std::size_t b = 0; b < 256; ++b) {
    unsigned char bytes[4] = {0, 0, 0, 0};
    bytes[3] = static_cast<unsigned char>(Utf8Bytes(Windows1251ToUnicode(to_windows[b]), bytes));
    std::memcpy(&forms_[b], bytes, 4);
    if (b < 0x80 && to_windows[b] != b) keeps_ascii_ = false;
  }
}

std::size_t Utf8Encoder::Encode(std::string_view in, char* out) const {
  const auto* s = reinterpret_cast<const unsigned char*>(in.data());
  const std::size_t n = in.size();
  char* put = out;
  // The length sits in the form's fourth byte, wherever memory puts it.
  auto length_of = [](std::uint32_t form) {
    unsigned char bytes[4];
    std::memcpy(bytes, &form, 4);
    return bytes[3];
  };
  // Storing a whole four-byte form needs a byte of room past the form; MaxOutput leaves it
  // for every input byte but the last.
  std::size_t i = 0;
  for (; i + 8 < n; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, s + i, 8);
    if (keeps_ascii_ && (word & kHighBits) == 0) {
      std::memcpy(put, &word, 8);
      put += 8;
      continue;
    }
    for (std::size_t k = 0; k < 8; ++k) {
      const std::uint32_t form = forms_[s[i + k]];
      std::memcpy(put, &form, 4);
      put += length_of(form);
    }
  }
  for (; i < n; ++i) {
    const std::uint32_t form = forms_[s[i]];
    const unsigned char length = length_of(form);
    std::memcpy(put, &form, length);
    put += length;
  }
  return static_cast<std::size_t>(put - out);
}

void Utf8Encoder::Append(std::string_view in, std::string& out) const {
  const std::size_t start = out.size();
  out.resize(start + MaxOutput(in.size()));
  out.resize(start + Encode(in, out.data() + start));
}

}  // namespace lumar
