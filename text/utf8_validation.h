#pragma once
// Whether bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing above
// U+10FFFF, no sequence cut short), at several gigabytes a second: a text that is already
// right is checked on its way through and must not cost more than reading it.

#include <cstddef>
#include <string_view>

namespace lumar {

// The whole text is well-formed UTF-8; the empty text is.
bool ValidateUtf8(std::string_view text);

// The same check over a text that arrives in pieces cut anywhere, even inside a character.
class Utf8Validator {
 public:
  // False once the bytes fed so far cannot begin a well-formed text.
  bool Feed(std::string_view piece);
  // True when all the bytes fed are well-formed UTF-8 and no character is left open.
  bool Finish() const { return ok_ && open_length_ == 0; }

 private:
  bool ok_ = true;
  // The start of a character that the last piece left open.
  char open_[4] = {0, 0, 0, 0};
  std::size_t open_length_ = 0;
};

// The length of `text` without a character left open at its end: the last one to three
// bytes when they start a sequence that needs more bytes than follow.
std::size_t Utf8CompletePrefix(std::string_view text);

}  // namespace lumar

namespace lumar::utf8_validation_detail {

// The portable path, which ValidateUtf8 takes on processors without AVX2; open for the tests.
bool ValidateScalar(std::string_view text);
// The AVX2 path, which ValidateUtf8 takes on processors with AVX2 but not AVX-512 VBMI (the
// portable one where AVX2 is missing too); open for the tests.
bool ValidateAvx2(std::string_view text);

}  // namespace lumar::utf8_validation_detail
