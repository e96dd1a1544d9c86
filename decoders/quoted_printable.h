#pragma once
#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "text/text_lines.h"

namespace lumar {

struct QuotedPrintableStep {
  char output;
  std::size_t consumed;  // 3 for an escape, else 1
  bool escape;
};

// One step on the non-empty rest of a line group (an empty rest consumes nothing).
QuotedPrintableStep QuotedPrintableStepAt(std::string_view rest);

// The quoted-printable and HTML stage over a text that comes a few whole lines at a time.
// A group of lines joined at soft breaks is judged once all its lines are in, and a group
// judged not decoded is judged again from its next line, so the lines from the group being
// judged on are held; what it gives, call after call, is what one pass over the whole text
// gives.
class QuotedDecoder {
 public:
  // `quoted_printable` and `html`: which passes run (CheckBox2, CheckBox3).
  QuotedDecoder(bool quoted_printable, bool html);
  ~QuotedDecoder();
  QuotedDecoder(const QuotedDecoder&) = delete;
  QuotedDecoder& operator=(const QuotedDecoder&) = delete;

  // Takes the text's next lines; every line of the result that is settled goes to `out`.
  void Feed(TextLines&& lines, TextLines& out);
  // The text has ended: the rest of the result goes to `out`.
  void Finish(TextLines& out);
  // The result flag: whether a group was decoded or the HTML step matched.
  bool decoded() const { return result_; }

 private:
  struct Record;  // the last group judged not decoded, for judging its later lines
  void Judge(bool at_end, TextLines& out);
  std::optional<std::size_t> TryTail(TextLines& out);
  std::optional<std::size_t> JudgeGroup(bool at_end, TextLines& out);

  bool quoted_printable_;
  bool html_;
  std::deque<std::string> lines_;  // from line `base_` of the text on
  std::size_t base_ = 0;
  std::size_t first_ = 0;     // the first line of the next group to judge
  std::size_t retry_at_ = 0;  // a group waits for this many lines of the text
  bool result_ = false;
  bool inside_tag_ = false;
  std::unique_ptr<Record> record_;
};

// The quoted-printable and HTML stage: joins soft line breaks, runs the HTML pass when
// `html` (CheckBox3) and the quoted-printable pass when `quoted_printable` (CheckBox2),
// and decides group by group whether the decoded form replaces it. Returns the result flag.
bool DecodeQuoted(TextLines& text, bool quoted_printable, bool html);

}  // namespace lumar
