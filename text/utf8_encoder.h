#pragma once
// 8-bit text to UTF-8 in one pass into a buffer the caller owns. The encoder folds a
// translation table into the UTF-8 forms of Windows-1251, so converting from a code page and
// encoding the result cost one lookup per byte.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/byte_translation.h"

namespace lumar {

class Utf8Encoder {
 public:
  // Byte b becomes the UTF-8 form of the Windows-1251 byte to_windows[b]. By default the
  // bytes are Windows-1251 already.
  explicit Utf8Encoder(const ByteTable256& to_windows = IdentityBytes());

  // Every Windows-1251 character takes at most three bytes of UTF-8.
  static constexpr std::size_t MaxOutput(std::size_t in_size) { return 3 * in_size; }

  // Writes the UTF-8 form of `in` at `out`, which has room for MaxOutput(in.size()) bytes;
  // returns the number of bytes written.
  std::size_t Encode(std::string_view in, char* out) const;

  // Appends the UTF-8 form of `in` to `out`.
  void Append(std::string_view in, std::string& out) const;

  // Encode's portable path, which it takes on processors without AVX-512 VBMI2; open for the
  // tests.
  std::size_t EncodeScalar(std::string_view in, char* out) const;

 private:
  // The form's one to three bytes in memory order, then its length in the fourth byte: storing
  // all four and moving on by the length writes the form, and the next form overwrites the
  // rest.
  std::uint32_t forms_[256];
  // The same forms as four tables of one byte each (the form's bytes, then its length), for
  // the vector path, which looks up 64 bytes at once in each.
  alignas(64) unsigned char planes_[4][256];
  bool keeps_ascii_ = true;
};

}  // namespace lumar
