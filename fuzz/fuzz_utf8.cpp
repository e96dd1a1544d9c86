// UTF-8 decoding against a plain byte-by-byte reading of the same rules: same output, same
// verdicts, never longer than the input, and the line stage replaces a line only by its
// decoded form.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "decoders/utf8.h"

namespace {

// The outcome of the plain reading. sequence_bytes counts the input bytes that belonged to
// multibyte sequences, and a refused string leaves out empty and the count at zero.
struct Reference {
  bool ok = true;
  std::string out;
  std::size_t sequence_bytes = 0;
};

bool Continues(unsigned char b) {
  return b >= 0x80 && b <= 0xBF;
}

// Reads sequences of two or three bytes; a byte that starts no complete sequence is copied as it
// stands. For example, D0 9F gives (0x10 << 6) + 0x1F = 0x41F.
Reference Decode(std::string_view s) {
  Reference r;
  for (std::size_t i = 0; i < s.size();) {
    const auto b1 = static_cast<unsigned char>(s[i]);
    const std::size_t left = s.size() - i;
    unsigned code_point = 0;
    std::size_t length = 1;
    if (left >= 2 && b1 >= 0xC0 && b1 <= 0xDF && Continues(static_cast<unsigned char>(s[i + 1]))) {
      code_point = ((b1 & 0x1Fu) << 6) + (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
      length = 2;
    } else if (left >= 3 && b1 >= 0xE0 && Continues(static_cast<unsigned char>(s[i + 1])) &&
               Continues(static_cast<unsigned char>(s[i + 2]))) {
      // Leads from F0 up come here too. The mask keeps four bits of the lead, so the code point
      // always fits the 16 bits it is cast to below.
      code_point = ((b1 & 0x0Fu) << 12) + ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6) +
                   (static_cast<unsigned char>(s[i + 2]) & 0x3Fu);
      length = 3;
    }
    if (length == 1) {
      r.out += s[i];
    } else {
      const lumar::Byte b = lumar::CodePointToWindows(static_cast<std::uint16_t>(code_point));
      // One character without a Windows byte refuses the whole string, and what was decoded so far
      // is dropped.
      if (b == 0) return Reference{false, {}, 0};
      r.out += static_cast<char>(b);
      r.sequence_bytes += length;
    }
    i += length;
  }
  return r;
}

// The caller's buffer arrives with the previous result still in it, so leftovers would show up as
// a difference. After a refusal it must be empty, like ref.out.
void CheckString(std::string_view s, std::string& reused) {
  const Reference ref = Decode(s);
  const bool ok = lumar::Utf8Decode(s, reused);
  if (ok != ref.ok || reused != ref.out) __builtin_trap();
  if (reused.size() > s.size()) __builtin_trap();

  // No sequence can start below 0xC0, so such a string must succeed and come back unchanged.
  bool has_lead = false;
  for (const char c : s) has_lead = has_lead || static_cast<unsigned char>(c) >= 0xC0;
  if (!has_lead && (!ok || reused != s)) __builtin_trap();

  std::string tried;
  const bool looks = lumar::Utf8TryDecode(s, tried);
  if (tried != ref.out) __builtin_trap();
  // More than half of the bytes must lie in sequences: 2 of 4 is not enough, 3 of 5 is. The text
  // in tried must match whatever the verdict.
  if (looks != (ref.ok && ref.sequence_bytes > s.size() / 2)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string reused;
  reused.reserve(64);
  CheckString(bytes, reused);

  lumar::TextLines lines;
  for (std::size_t start = 0;;) {
    const std::size_t end = bytes.find('\n', start);
    // A count of npos takes the rest, so input ending in LF still yields a last, empty line.
    lines.emplace_back(bytes.substr(start, end == std::string_view::npos ? end : end - start));
    CheckString(lines.back(), reused);  // the same buffer, shrinking and growing
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  const lumar::TextLines before = lines;
  const bool any = lumar::DecodeUtf8Lines(lines);
  bool changed = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == before[i]) continue;
    const Reference ref = Decode(before[i]);
    if (!ref.ok || lines[i] != ref.out) __builtin_trap();
    changed = true;
  }
  // This holds one way only: a true result with no line changed is accepted.
  if (changed && !any) __builtin_trap();
  return 0;
}
