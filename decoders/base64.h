#pragma once
#include <cstddef>
#include <string>

#include "text/text_lines.h"

namespace lumar {

// The Base64 stage over a text that comes a few whole lines at a time: each line is judged
// by its length, its characters and whether the line before it was Base64, so only that
// line's length and the decoded line still growing are carried from one call to the next.
// What it gives, call after call, is what one pass over the whole text gives.
class Base64Decoder {
 public:
  // Decodes `lines` (the text's next lines); every line of the result that can no longer
  // grow is appended to `out`.
  void Feed(TextLines&& lines, TextLines& out);
  // The text has ended: the decoded line still open is appended to `out`.
  void Finish(TextLines& out);
  // The decoded line still growing, as far as it has grown, appended to `out` and no
  // longer held: what Feed and Finish give next for that line is the rest of it. A text
  // encoded over many Base64 lines whose decoded lines end in LF alone is one line, which
  // is thus handed on in pieces instead of held whole.
  void TakeOpenLine(std::string& out);
  // Whether any line was decoded so far.
  bool decoded() const { return decoded_; }

 private:
  void EndBlock(TextLines& out);

  std::size_t previous_length_ = 0;  // of the line before, when it was Base64
  bool in_block_ = false;            // the lines before were Base64: `open_` may grow
  std::string open_;
  std::string scratch_;
  bool decoded_ = false;
};

// Rewrites the Base64 lines of the text (judged line by line, no headers) by what they
// encode; other lines pass through. Returns whether any line was decoded. Never fails.
bool DecodeBase64(TextLines& text);

}  // namespace lumar
