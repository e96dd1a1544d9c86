#pragma once
// Base64 written the plain way (RFC 4648, with padding), for building the fixtures of the
// decoders' tests from readable text. Header-only and standard C++ alone, so that the tests
// of every floor and the fuzzers can include it; no product code does.

#include <algorithm>
#include <string>
#include <string_view>

namespace lumar::test {

// `bytes` in Base64 as one run of characters, padded with "=".
inline std::string Base64(std::string_view bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string encoded;
  encoded.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t at = 0; at < bytes.size(); at += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - at);
    unsigned value = 0;
    for (std::size_t k = 0; k < 3; ++k)
      value = value << 8 | (k < n ? static_cast<unsigned char>(bytes[at + k]) : 0U);
    for (std::size_t k = 0; k < 4; ++k)
      encoded += k <= n ? kAlphabet[(value >> (18 - 6 * k)) & 63] : '=';
  }
  return encoded;
}

// `bytes` in Base64 lines of 76 characters (the last one shorter), each ended by `end`, as
// a mailer writes them.
inline std::string Base64Lines(std::string_view bytes, std::string_view end) {
  const std::string encoded = Base64(bytes);
  std::string text;
  for (std::size_t at = 0; at < encoded.size(); at += 76) {
    text += encoded.substr(at, 76);
    text += end;
  }
  return text;
}

}  // namespace lumar::test
