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
  // `quoted_printable` and `html`: which passes run (CheckBox2, CheckBox3). `open_parts`:
  // a group still open when a Feed ends is decoded as far as its lines settle it, and they
  // are let go (TakeOpenLine), where the group is decoded whatever it holds: a group was
  // decoded before it, and no HTML pass runs; so a text of soft-broken lines streams.
  // `guess`: an open group is so decoded even before any group was, on the guess that it
  // is dense enough to be; guessed_wrong() tells when, at its end, it was not (what was
  // given since is then wrong, and the text is to be decoded again without the guess).
  QuotedDecoder(bool quoted_printable, bool html, bool open_parts = false, bool guess = false);
  ~QuotedDecoder();
  QuotedDecoder(const QuotedDecoder&) = delete;
  QuotedDecoder& operator=(const QuotedDecoder&) = delete;

  // Takes the text's next lines; every line of the result that is settled goes to `out`.
  void Feed(TextLines&& lines, TextLines& out);
  // The text has ended: the rest of the result goes to `out`.
  void Finish(TextLines& out);
  // The result flag: whether a group was decoded or the HTML step matched.
  bool decoded() const { return result_; }
  // With `open_parts`: the decoded text of the group still open, as far as it is settled,
  // appended to `out`; the rest of that line comes as the next line given. It holds the
  // breaks its escapes decode to, never one at its end.
  void TakeOpenLine(std::string& out);
  bool guessed_wrong() const { return guessed_wrong_; }

 private:
  struct Record;  // the last group judged not decoded, for judging its later lines
  void Judge(bool at_end, TextLines& out);
  std::optional<std::size_t> TryTail(TextLines& out);
  std::optional<std::size_t> JudgeGroup(bool at_end, TextLines& out);
  std::optional<std::size_t> EndOpenGroup(bool at_end, TextLines& out);
  void SettleOpenGroup();

  bool quoted_printable_;
  bool html_;
  std::deque<std::string> lines_;  // from line `base_` of the text on
  std::size_t base_ = 0;
  std::size_t first_ = 0;     // the first line of the next group to judge
  std::size_t retry_at_ = 0;  // a group waits for this many lines of the text
  bool result_ = false;
  bool inside_tag_ = false;
  std::unique_ptr<Record> record_;
  bool open_parts_;
  bool guess_;
  std::string open_;                 // settled and decoded, not yet taken
  std::string carried_;              // the open group's joined text past what was decoded
  bool continuing_ = false;          // the group at first_ goes on from a decoded part
  bool guessing_ = false;            // ... decoded on the guess
  std::size_t guessed_escapes_ = 0;  // the counts of the parts decoded on the guess
  std::size_t guessed_plain_ = 0;
  bool guessed_wrong_ = false;
};

// The quoted-printable and HTML stage: joins soft line breaks, runs the HTML pass when
// `html` (CheckBox3) and the quoted-printable pass when `quoted_printable` (CheckBox2),
// and decides group by group whether the decoded form replaces it. Returns the result flag.
bool DecodeQuoted(TextLines& text, bool quoted_printable, bool html);

}  // namespace lumar
