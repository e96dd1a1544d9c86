#pragma once
// Which characters the payload of an encoded-word stands for. Mailers often label their
// words wrongly (KOI8-R bytes labelled windows-1251, UTF-8 labelled koi8-r), so for the
// program's four code pages and UTF-8 the label is only the first guess: every reading of
// the bytes in those five is scored by the letter model, and another one wins only when it
// is confirmed as Russian and clearly more likely. A label of any other charset is read as
// labelled by the system's converter.

#include <string>
#include <string_view>

namespace lumar {

enum class PayloadReading {
  kRead,
  kUnknownCharset,  // a label the system's converter does not know
  kUnreadable,      // not text in its charset, and no other reading is confirmed
};

struct WordReading {
  PayloadReading outcome = PayloadReading::kUnreadable;
  std::u32string text;
  std::string read_as;  // the charset it was read in: the label, or the name of another
  bool relabelled = false;
};

WordReading ReadEncodedPayload(std::string_view bytes, std::string_view label);

}  // namespace lumar
