#include "decoders/quoted_printable.h"

#include <algorithm>
#include <deque>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "decoders/html.h"
#include "text/code_pages.h"

namespace lumar {
namespace {

// A soft line break only counts on a line long enough to be encoded text; "ab=" stays.
constexpr std::size_t kMinSoftBreakLength = 4;
constexpr std::size_t kEscapeLength = 3;

int HexValue(char c) {
  const Byte up = RusUpCase(static_cast<Byte>(c));
  if (up >= '0' && up <= '9') return up - '0';
  if (up >= 'A' && up <= 'F') return up - 'A' + 10;
  return -1;
}

std::string_view Trimmed(std::string_view line) {
  std::size_t begin = 0;
  std::size_t end = line.size();
  while (begin < end && static_cast<Byte>(line[begin]) <= 32) ++begin;
  while (end > begin && static_cast<Byte>(line[end - 1]) <= 32) --end;
  return line.substr(begin, end - begin);
}

struct LineGroup {
  std::string joined;
  std::size_t last_line;  // index of the last line taken into the group
};

// How a group was joined: offsets[m - 1] is where line first+m begins in the joined text;
// check_lengths[m] is the joined length when the soft-break test ran after taking line
// first+m, and passed[m] whether it found a soft break there.
struct JoinTrace {
  std::vector<std::size_t> offsets;
  std::vector<std::size_t> check_lengths;
  std::vector<bool> passed;
};

// Joins the group starting on line `first` of `lines`, whose first line is line `base`
// of the text. `ran_out`: a soft break asked for a line after the last one held.
// `carried`: a group that goes on from a part already decoded (at least
// kMinSoftBreakLength characters, so every line of it is long enough for a soft break),
// and the text of it not decoded yet.
LineGroup JoinGroup(const std::deque<std::string>& lines, std::size_t base, std::size_t first,
                    JoinTrace* trace, bool& ran_out, const std::string* carried = nullptr) {
  ran_out = false;
  const std::size_t end = base + lines.size();
  LineGroup group{carried != nullptr ? *carried : std::string(), first};
  group.joined += Trimmed(lines[first - base]);
  for (;;) {
    const bool soft_break = (carried != nullptr || group.joined.size() >= kMinSoftBreakLength) &&
                            !group.joined.empty() && group.joined.back() == '=';
    if (trace) {
      trace->check_lengths.push_back(group.joined.size());
      trace->passed.push_back(soft_break);
    }
    if (!soft_break) break;
    group.joined.pop_back();
    if (group.last_line + 1 >= end) {
      ran_out = true;
      break;
    }
    ++group.last_line;
    if (trace) trace->offsets.push_back(group.joined.size());
    group.joined += Trimmed(lines[group.last_line - base]);
  }
  return group;
}

// Returns whether any step matched markup. Outside a tag only "<" and "&" can start
// markup, so the characters up to the next of them are copied as they stand.
bool RunHtmlPass(std::string& text, bool& inside_tag) {
  std::string out;
  out.reserve(text.size());
  bool matched = false;
  std::string_view rest = text;
  while (!rest.empty()) {
    if (!inside_tag) {
      const std::size_t plain = std::min(rest.find_first_of("<&"), rest.size());
      out.append(rest.substr(0, plain));
      rest.remove_prefix(plain);
      if (rest.empty()) break;
    }
    const HtmlStep step = HtmlStepAt(rest, inside_tag);
    out += step.output;
    matched = matched || step.matched;
    rest.remove_prefix(step.consumed);
  }
  text.swap(out);
  return matched;
}

struct QuotedPass {
  std::string decoded;
  std::size_t escapes = 0;
  std::size_t plain = 0;
};

// Only "=" can start an escape, so the characters up to the next one are copied as they
// stand, each counted as plain.
QuotedPass RunQuotedPass(std::string_view text, std::vector<std::size_t>* escape_starts) {
  QuotedPass pass;
  pass.decoded.reserve(text.size());
  const std::size_t size = text.size();
  while (!text.empty()) {
    const std::size_t plain = std::min(text.find('='), text.size());
    pass.decoded.append(text.substr(0, plain));
    pass.plain += plain;
    text.remove_prefix(plain);
    if (text.empty()) break;
    const QuotedPrintableStep step = QuotedPrintableStepAt(text);
    if (step.escape && escape_starts) escape_starts->push_back(size - text.size());
    pass.decoded.push_back(step.output);
    ++(step.escape ? pass.escapes : pass.plain);
    text.remove_prefix(step.consumed);
  }
  return pass;
}

bool DenseEnough(std::size_t escapes, std::size_t plain) {
  return escapes > plain / 2;
}

bool IsBreak(char c) {
  return c == '\r' || c == '\n';
}

// The part of a group's joined text that the lines still to come cannot change, decoded:
// up to the last step the whole pass takes alike, short of an "=" that the next line's
// characters may make an escape of, of a decoded break the next character may pair with,
// and of a plain "=" (a soft break would take it).
struct SettledPart {
  std::string decoded;
  std::size_t raw = 0;  // characters of the joined text it takes
  std::size_t escapes = 0;
  std::size_t plain = 0;
};

SettledPart DecodeSettled(std::string_view text) {
  SettledPart part;
  SettledPart settled;  // the counts up to the last settled step
  std::size_t settled_size = 0;
  std::size_t at = 0;
  const auto settle_here = [&] {
    if (part.decoded.empty() || IsBreak(part.decoded.back()) || text[at - 1] == '=') return;
    settled.raw = at;
    settled.escapes = part.escapes;
    settled.plain = part.plain;
    settled_size = part.decoded.size();
  };
  while (at < text.size()) {
    const std::size_t plain = std::min(text.find('=', at), text.size()) - at;
    part.decoded.append(text.substr(at, plain));
    part.plain += plain;
    at += plain;
    if (plain > 0) settle_here();
    if (at == text.size() || text.size() - at < kEscapeLength) break;
    const QuotedPrintableStep step = QuotedPrintableStepAt(text.substr(at));
    part.decoded.push_back(step.output);
    ++(step.escape ? part.escapes : part.plain);
    at += step.consumed;
    settle_here();
  }
  part.decoded.resize(settled_size);
  settled.decoded = std::move(part.decoded);
  return settled;
}

// A group that stayed undecoded while nothing was decoded yet, kept so that the groups
// starting on its later lines are judged without joining and scanning them again: a long
// run of soft-broken lines of plain text would otherwise cost the square of its length.
//
// A group starting on a later line j joins the same lines, and its text is the record's
// text from line j's offset on, unless its own shorter text fails the length test of a soft
// break where the record's passed. It has no markup (the record had none at any position,
// or it would have been decoded), and its escapes are the record's from that offset on: an
// escape's two digits are never "=", so a scan started inside an escape falls back into
// step with the record's scan after at most two plain characters.
class UndecodedRecord {
 public:
  UndecodedRecord(std::size_t first, LineGroup group, JoinTrace trace,
                  std::vector<std::size_t> escape_starts)
      : first_(first),
        last_(group.last_line),
        joined_(std::move(group.joined)),
        offsets_(std::move(trace.offsets)),
        escape_starts_(std::move(escape_starts)) {
    min_passed_length_.assign(trace.check_lengths.size() + 1,
                              std::numeric_limits<std::size_t>::max());
    for (std::size_t m = trace.check_lengths.size(); m-- > 0;) {
      const std::size_t here =
          trace.passed[m] ? trace.check_lengths[m] : std::numeric_limits<std::size_t>::max();
      min_passed_length_[m] = std::min(here, min_passed_length_[m + 1]);
    }
  }

  std::size_t last_line() const { return last_; }
  bool Covers(std::size_t line) const { return line > first_ && line <= last_; }

  // The text of the group starting on `line`, when it is a tail of the record's text.
  std::optional<std::string_view> TailGroup(std::size_t line) const {
    const std::size_t m = line - first_;
    const std::size_t offset = offsets_[m - 1];
    if (min_passed_length_[m] < offset + kMinSoftBreakLength) return std::nullopt;
    return std::string_view(joined_).substr(offset);
  }

  // Escape and plain counts of the quoted-printable pass over the tail from `offset`.
  std::pair<std::size_t, std::size_t> CountsFrom(std::size_t offset) const {
    const auto next = std::lower_bound(escape_starts_.begin(), escape_starts_.end(), offset);
    const auto escapes = static_cast<std::size_t>(escape_starts_.end() - next);
    return {escapes, joined_.size() - offset - kEscapeLength * escapes};
  }

  std::size_t OffsetOf(std::size_t line) const { return offsets_[line - first_ - 1]; }

 private:
  std::size_t first_;
  std::size_t last_;
  std::string joined_;
  std::vector<std::size_t> offsets_;
  std::vector<std::size_t> min_passed_length_;
  std::vector<std::size_t> escape_starts_;
};

}  // namespace

struct QuotedDecoder::Record : UndecodedRecord {
  using UndecodedRecord::UndecodedRecord;
};

QuotedPrintableStep QuotedPrintableStepAt(std::string_view rest) {
  if (rest.empty()) return QuotedPrintableStep{'\0', 0, false};
  if (rest.size() >= kEscapeLength && rest[0] == '=') {
    const int high = HexValue(rest[1]);
    const int low = HexValue(rest[2]);
    if (high >= 0 && low >= 0) {
      return QuotedPrintableStep{static_cast<char>(high * 16 + low), kEscapeLength, true};
    }
  }
  return QuotedPrintableStep{rest[0], 1, false};
}

// The lines are held from the first line of the group being judged on: a group judged not
// decoded is judged again from its second line.
QuotedDecoder::QuotedDecoder(bool quoted_printable, bool html, bool open_parts, bool guess)
    : quoted_printable_(quoted_printable),
      html_(html),
      open_parts_(open_parts && quoted_printable && !html),
      guess_(guess) {}

QuotedDecoder::~QuotedDecoder() = default;

void QuotedDecoder::Feed(TextLines&& lines, TextLines& out) {
  for (auto& line : lines) lines_.push_back(std::move(line));
  // An open group that is decoded part by part is never joined again: its lines are judged
  // as they come.
  const bool parts = open_parts_ && (result_ || guess_);
  if (parts || base_ + lines_.size() >= retry_at_) Judge(false, out);
  if (parts) SettleOpenGroup();
}

void QuotedDecoder::TakeOpenLine(std::string& out) {
  out += open_;
  open_.clear();
}

// Judge has left the group at first_ open: every line held from it on ends in a soft break.
void QuotedDecoder::SettleOpenGroup() {
  const std::size_t held = base_ + lines_.size();
  if (first_ >= held || guessed_wrong_) return;
  bool ran_out = false;
  const LineGroup group =
      JoinGroup(lines_, base_, first_, nullptr, ran_out, continuing_ ? &carried_ : nullptr);
  if (!ran_out) return;
  SettledPart part = DecodeSettled(group.joined);
  if (part.raw == 0 || (!continuing_ && part.raw < kMinSoftBreakLength)) return;
  if (!result_) {
    guessing_ = true;
    guessed_escapes_ += part.escapes;
    guessed_plain_ += part.plain;
  }
  open_ += part.decoded;
  carried_ = group.joined.substr(part.raw);
  continuing_ = true;
  lines_.clear();
  base_ = first_ = held;
  retry_at_ = 0;
}

// The end of a group that was given in parts: the rest of it decoded; on the guess, the
// whole group's counts tell whether it was right.
std::optional<std::size_t> QuotedDecoder::EndOpenGroup(bool at_end, TextLines& out) {
  bool ran_out = false;
  LineGroup group = JoinGroup(lines_, base_, first_, nullptr, ran_out, &carried_);
  if (ran_out && !at_end) return std::nullopt;
  QuotedPass pass = RunQuotedPass(group.joined, nullptr);
  if (guessing_) {
    guessing_ = false;
    if (DenseEnough(guessed_escapes_ + pass.escapes, guessed_plain_ + pass.plain))
      result_ = true;
    else
      guessed_wrong_ = true;
  }
  carried_.clear();
  continuing_ = false;
  // A part not taken yet (the text ended in the same call) begins the line.
  open_ += pass.decoded;
  out.push_back(std::move(open_));
  open_.clear();
  return group.last_line + 1;
}

void QuotedDecoder::Finish(TextLines& out) {
  Judge(true, out);
}

void QuotedDecoder::Judge(bool at_end, TextLines& out) {
  while (first_ < base_ + lines_.size()) {
    const std::optional<std::size_t> next = JudgeGroup(at_end, out);
    if (!next) {
      // The group goes on past the lines held: judged again once they are twice as many,
      // so that a long group is not joined again for every few lines that come.
      const std::size_t held = base_ + lines_.size();
      retry_at_ = held + (held - first_);
      return;
    }
    first_ = *next;
    while (base_ < first_) {
      lines_.pop_front();
      ++base_;
    }
  }
  retry_at_ = 0;
}

// Judges the group starting on `first_` off the record; the next line to judge, or nothing
// when the record cannot tell.
std::optional<std::size_t> QuotedDecoder::TryTail(TextLines& out) {
  const std::size_t first = first_;
  if (result_ || !record_ || !record_->Covers(first)) return std::nullopt;
  const auto tail = record_->TailGroup(first);
  if (!tail) return std::nullopt;
  if (quoted_printable_) {
    const auto [escapes, plain] = record_->CountsFrom(record_->OffsetOf(first));
    if (DenseEnough(escapes, plain)) {
      result_ = true;
      out.push_back(RunQuotedPass(*tail, nullptr).decoded);
      return record_->last_line() + 1;
    }
  }
  out.push_back(std::move(lines_[first - base_]));
  return first + 1;
}

std::optional<std::size_t> QuotedDecoder::JudgeGroup(bool at_end, TextLines& out) {
  if (continuing_) return EndOpenGroup(at_end, out);
  if (const auto next = TryTail(out)) return *next;
  const std::size_t first = first_;
  const bool keep_record = !result_ && !(record_ && record_->Covers(first));
  JoinTrace trace;
  bool ran_out = false;
  LineGroup group = JoinGroup(lines_, base_, first, keep_record ? &trace : nullptr, ran_out);
  if (ran_out && !at_end) return std::nullopt;
  if (html_ && RunHtmlPass(group.joined, inside_tag_)) result_ = true;
  const bool decoded_before = result_;
  std::vector<std::size_t> escape_starts;
  QuotedPass pass;
  if (quoted_printable_) {
    pass = RunQuotedPass(group.joined, keep_record ? &escape_starts : nullptr);
  }
  if (DenseEnough(pass.escapes, pass.plain) || decoded_before) {
    result_ = true;
    out.push_back(quoted_printable_ ? std::move(pass.decoded) : std::move(group.joined));
    return group.last_line + 1;
  }
  // The joined lines are judged again, one by one, as starts of groups.
  out.push_back(std::move(lines_[first - base_]));
  if (keep_record) {
    record_ = std::make_unique<Record>(first, std::move(group), std::move(trace),
                                       std::move(escape_starts));
  }
  return first + 1;
}

// Quoted-printable text is found by the density of its escapes; once one group qualifies, the
// rest of the text is taken to be encoded as well.
bool DecodeQuoted(TextLines& text, bool quoted_printable, bool html) {
  TextLines source;
  source.swap(text);
  text.reserve(source.size());
  QuotedDecoder decoder(quoted_printable, html);
  decoder.Feed(std::move(source), text);
  decoder.Finish(text);
  return decoder.decoded();
}

}  // namespace lumar
