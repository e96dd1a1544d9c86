/*
 * Finds the encoded-words and the extended parameter values of one line and decodes each to raw
 * bytes with the name of its charset; converting those bytes is left to the caller. A search moves
 * from one "=?" or "*" to the next, hands the place to the word parser or the parameter reader,
 * and goes on after what was taken, so spans come in order and do not overlap. A form that is
 * recognised but broken still gives a span, with a problem set and no bytes. Neighbouring words
 * are joined, and a second entry point tells whether such a join would run on into the next line.
 */
#include "decoders/encoded_words.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace lumar {
namespace {

constexpr int kNotHex = -1;

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

bool IsAsciiAlnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Charset names in the wild hold more than the mail standard's tokens ("ISO_8859-5:1988").
bool IsCharsetChar(char c) {
  // "*" is allowed so that a language suffix, as in "utf-8*en", is read with the name and cut off
  // later by WithoutLanguage. "?" and the single quote are left out because they end the charset
  // in the two forms.
  return IsAsciiAlnum(c) || std::string_view("-_.:!#$%&+^`{|}~*").find(c) != std::string_view::npos;
}

bool IsParameterNameChar(char c) {
  return IsAsciiAlnum(c) || c == '-' || c == '_' || c == '.';
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return kNotHex;
}

// Reads "X" + two hex digits at `at` (X being "=" or "%"); false when they are not there.
bool ReadHexEscape(std::string_view text, std::size_t at, std::string& out) {
  // Both digits must lie inside the text, so "=4" at its end is refused. "=41" gives 4 * 16 + 1 =
  // 65, "A"; `out` is touched only on success.
  if (at + 2 >= text.size()) return false;
  const int high = HexValue(text[at + 1]);
  const int low = HexValue(text[at + 2]);
  if (high == kNotHex || low == kNotHex) return false;
  out += static_cast<char>(high * 16 + low);
  return true;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[k]) != lower(b[k])) return false;
  }
  return true;
}

std::string WithoutLanguage(std::string_view charset) {
  return std::string(charset.substr(0, charset.find('*')));
}

int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return kNotHex;
}

// Padding is optional (many mailers drop it) but may only close the text.
bool DecodeBase64Text(std::string_view text, std::string& out) {
  std::size_t digits = text.size();
  while (digits > 0 && text[digits - 1] == '=') --digits;
  // A single digit left over holds 6 bits, too few for a byte, so a count of 4n + 1 is refused.
  if (text.size() - digits > 2 || digits % 4 == 1) return false;
  // Padding, once present, must complete the last group: "QQ" and "QQ==" both decode to "A", while
  // "QQ=" is refused.
  if (digits < text.size() && text.size() % 4 != 0) return false;
  unsigned buffer = 0;
  int bits = 0;
  for (std::size_t k = 0; k < digits; ++k) {
    const int value = Base64Value(text[k]);
    if (value == kNotHex) return false;
    // Old bits run off the top of the unsigned buffer harmlessly: at most 12 bits are pending
    // here, and fewer than 8 remain after a byte is taken. Bits left at the end are dropped.
    buffer = (buffer << 6) | static_cast<unsigned>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((buffer >> bits) & 0xFF);
    }
  }
  return true;
}

// "_" is the space of a ?Q? word, "=XX" a byte; everything else stands for itself.
bool DecodeQuotedText(std::string_view text, std::string& out) {
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (text[k] == '_') {
      out += ' ';
    } else if (text[k] == '=') {
      if (!ReadHexEscape(text, k, out)) return false;
      k += 2;
    } else {
      out += text[k];
    }
  }
  return true;
}

// `begin` and `end` are positions in the line, `end` being one past the word. `charset` and `text`
// are views into the line and must not outlive it; `text` stays empty when the word is unfinished.
struct ParsedWord {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::string_view charset;
  bool base64 = false;
  std::string_view text;
  EncodedProblem problem = EncodedProblem::kNone;
};

// An encoded-word starting at `at`; nothing when the bytes there only look like its start.
std::optional<ParsedWord> ParseWordAt(std::string_view line, std::size_t at) {
  if (line.substr(at, 2) != "=?") return std::nullopt;
  std::size_t k = at + 2;
  while (k < line.size() && IsCharsetChar(line[k])) ++k;
  const std::string_view charset = line.substr(at + 2, k - at - 2);
  // The length test comes before the reads of line[k + 1] and line[k + 2] and keeps them in range.
  // A charset starting with "*" would be empty once its language is cut off, so it is no word.
  if (charset.empty() || charset.front() == '*' || k + 2 >= line.size() || line[k] != '?' ||
      line[k + 2] != '?') {
    return std::nullopt;
  }
  const char encoding = line[k + 1];
  if (encoding != 'B' && encoding != 'b' && encoding != 'Q' && encoding != 'q') return std::nullopt;
  ParsedWord word;
  word.begin = at;
  word.charset = charset;
  word.base64 = encoding == 'B' || encoding == 'b';
  const std::size_t text_begin = k + 3;
  // The text runs to the first "?=". A blank, a control character or the line's end leaves the
  // word unfinished, yet it is still returned, so that the caller can record the problem. The
  // unsigned type keeps bytes from 0x80 up from counting as control characters.
  for (k = text_begin; k < line.size(); ++k) {
    const auto c = static_cast<unsigned char>(line[k]);
    if (c == '?') {
      if (k + 1 < line.size() && line[k + 1] == '=') {
        word.text = line.substr(text_begin, k - text_begin);
        word.end = k + 2;
        return word;
      }
      return std::nullopt;  // a "?" inside the text: no encoded-word, just punctuation
    }
    if (c <= ' ') break;
  }
  word.problem = EncodedProblem::kUnfinished;
  word.end = k;
  return word;
}

bool Enabled(const ParsedWord& word, EncodedWordKinds kinds) {
  return word.base64 ? kinds.base64 : kinds.quoted;
}

bool OnlyBlanks(std::string_view text) {
  for (const char c : text)
    if (!IsBlank(c)) return false;
  return true;
}

// Percent escapes of an extended parameter value; other bytes stand for themselves.
bool DecodePercentText(std::string_view text, std::string& out) {
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (text[k] != '%') {
      out += text[k];
      continue;
    }
    if (!ReadHexEscape(text, k, out)) return false;
    k += 2;
  }
  return true;
}

// A quote stops the value too, which lets ReadFirstValue step over a closing one.
std::size_t ValueEnd(std::string_view line, std::size_t from) {
  std::size_t k = from;
  while (k < line.size() && line[k] != ';' && line[k] != '"' && !IsBlank(line[k])) ++k;
  return k;
}

class ParameterReader {
 public:
  explicit ParameterReader(std::string_view line) : line_(line) {}

  // `star` is the position of the "*" after a parameter name; `floor` the first position a
  // new span may start at.
  std::optional<EncodedSpan> ReadAt(std::size_t star, std::size_t floor) {
    // The name is found by walking back from the "*", but not past `floor`, so the new span cannot
    // overlap the one before it.
    std::size_t name_begin = star;
    while (name_begin > floor && IsParameterNameChar(line_[name_begin - 1])) --name_begin;
    if (name_begin == star) return std::nullopt;
    const std::string_view name = line_.substr(name_begin, star - name_begin);
    std::size_t k = star + 1;
    // Two openings are accepted: "name*=" for a value in one piece and "name*0*=" for the first of
    // several. Both carry the charset; another form after the "*" gives no span.
    const bool pieces = line_.substr(k, 3) == "0*=";
    if (!pieces && line_.substr(k, 1) != "=") return std::nullopt;
    k += pieces ? 3 : 1;
    EncodedSpan span;
    span.begin = name_begin;
    span.form = EncodedForm::kParameterValue;
    span.parameter = std::string(name);
    if (!ReadFirstValue(k, span)) return std::nullopt;
    if (pieces && span.problem == EncodedProblem::kNone) ReadLaterPieces(name, span);
    // A failed escape may leave some bytes decoded before it, here or in a later piece. They are
    // dropped, but the span keeps its end, so the search resumes after the broken value.
    if (span.problem != EncodedProblem::kNone) span.bytes.clear();
    return span;
  }

 private:
  // charset'language'escaped-value, possibly in quotes though the standard has none.
  bool ReadFirstValue(std::size_t k, EncodedSpan& span) {
    const bool quoted = k < line_.size() && line_[k] == '"';
    if (quoted) ++k;
    // Scanned only as far as the characters allowed, so that no "*=" reads the rest of
    // the line: a line full of them would take time by the square of its length.
    std::size_t charset_end = k;
    while (charset_end < line_.size() && IsCharsetChar(line_[charset_end]) &&
           line_[charset_end] != '*' && line_[charset_end] != '\'')
      ++charset_end;
    if (charset_end == k || charset_end >= line_.size() || line_[charset_end] != '\'') return false;
    std::size_t language_end = charset_end + 1;
    while (language_end < line_.size() &&
           (IsAsciiAlnum(line_[language_end]) || line_[language_end] == '-'))
      ++language_end;
    // The language may be empty but its two quotes may not be missing: "utf-8''%D0%B8" gives the
    // charset "utf-8" and the bytes D0 B8.
    if (language_end >= line_.size() || line_[language_end] != '\'') return false;
    span.charset = WithoutLanguage(line_.substr(k, charset_end - k));
    const std::size_t value_end = ValueEnd(line_, language_end + 1);
    const std::string_view value = line_.substr(language_end + 1, value_end - language_end - 1);
    if (!DecodePercentText(value, span.bytes)) span.problem = EncodedProblem::kBadEscape;
    span.end = value_end;
    if (quoted && span.end < line_.size() && line_[span.end] == '"') ++span.end;
    return true;
  }

  // `; name*1*=%D0%B8; name*2="plain"` ...: each piece numbered one more than the last.
  void ReadLaterPieces(std::string_view name, EncodedSpan& span) {
    // span.end moves only when a piece has been read, so a return here leaves the separator and
    // whatever follows outside the span. `k` never exceeds the line's size, which substr requires.
    for (int number = 1;; ++number) {
      std::size_t k = span.end;
      while (k < line_.size() && IsBlank(line_[k])) ++k;
      if (k >= line_.size() || line_[k] != ';') return;
      ++k;
      while (k < line_.size() && IsBlank(line_[k])) ++k;
      if (!EqualNoCase(line_.substr(k, name.size()), name)) return;
      k += name.size();
      const std::string label = "*" + std::to_string(number);
      // With number 1, "*10=" passes this test, but the "0" left after the label is neither "*="
      // nor "=", so it is not taken for piece 1.
      if (line_.substr(k, label.size()) != label) return;
      k += label.size();
      const bool escaped = line_.substr(k, 2) == "*=";
      if (!escaped && line_.substr(k, 1) != "=") return;
      k += escaped ? 2 : 1;
      if (!ReadPiece(k, escaped, span)) return;
    }
  }

  bool ReadPiece(std::size_t k, bool escaped, EncodedSpan& span) {
    if (!escaped && k < line_.size() && line_[k] == '"') {
      const std::size_t close = QuoteAfter(k + 1);
      // An unclosed quote ends the reading without a problem, so the pieces before it stay valid;
      // a bad escape below instead spoils the whole value.
      if (close == std::string_view::npos) return false;
      span.bytes += line_.substr(k + 1, close - k - 1);
      span.end = close + 1;
      return true;
    }
    const std::size_t value_end = ValueEnd(line_, k);
    const std::string_view value = line_.substr(k, value_end - k);
    if (escaped && !DecodePercentText(value, span.bytes)) span.problem = EncodedProblem::kBadEscape;
    if (!escaped) span.bytes += value;
    span.end = value_end;
    return span.problem == EncodedProblem::kNone;
  }

  // The first '"' at or after `from`, found again only once passed: a line of unclosed
  // quoted pieces would otherwise be searched to its end for each of them.
  std::size_t QuoteAfter(std::size_t from) {
    // The remembered position serves while it is not behind `from`, which relies on calls moving
    // forward through the line. Once nothing is found, nothing can be found further on either, so
    // npos is final.
    if (quote_ != std::string_view::npos && (!quote_known_ || quote_ < from)) {
      quote_ = line_.find('"', from);
      quote_known_ = true;
    }
    return quote_;
  }

  std::string_view line_;
  std::size_t quote_ = 0;
  bool quote_known_ = false;
};

class SpanFinder {
 public:
  SpanFinder(std::string_view line, EncodedWordKinds kinds)
      : line_(line), kinds_(kinds), parameters_(line) {}

  std::vector<EncodedSpan> Run() {
    next_word_ = line_.find("=?");
    // Parameter values belong to the quoted kind: without it no "*" is searched for and only words
    // are found.
    next_star_ = kinds_.quoted ? line_.find('*') : std::string_view::npos;
    std::size_t k = 0;
    while (k < line_.size()) {
      const std::size_t next = NextCandidate(k);
      if (next == std::string_view::npos) break;
      // Both calls return a position beyond `next`, even when they take nothing, so the loop ends.
      k = line_[next] == '=' ? TakeWord(next) : TakeParameter(next);
    }
    return std::move(spans_);
  }

 private:
  // Each search is only repeated once it has been passed: searching the rest of the line
  // afresh at every "*" would take time by the square of the line's length.
  std::size_t NextCandidate(std::size_t from) {
    if (next_word_ != std::string_view::npos && next_word_ < from)
      next_word_ = line_.find("=?", from);
    if (next_star_ != std::string_view::npos && next_star_ < from)
      next_star_ = line_.find('*', from);
    // npos is the largest value, so the minimum is the nearer candidate, or npos when both
    // searches have run out.
    return std::min(next_word_, next_star_);
  }

  std::size_t Floor() const { return spans_.empty() ? 0 : spans_.back().end; }

  std::size_t TakeWord(std::size_t at) {
    const std::optional<ParsedWord> word = ParseWordAt(line_, at);
    // Only the "=?" is passed over when the word is malformed or of a kind not asked for, so forms
    // inside or right after it can still be found.
    if (!word || !Enabled(*word, kinds_)) return at + 2;
    EncodedSpan span;
    span.begin = word->begin;
    span.end = word->end;
    span.charset = WithoutLanguage(word->charset);
    span.problem = word->problem;
    if (span.problem == EncodedProblem::kNone) {
      const bool decoded = word->base64 ? DecodeBase64Text(word->text, span.bytes)
                                        : DecodeQuotedText(word->text, span.bytes);
      if (!decoded) {
        span.problem = word->base64 ? EncodedProblem::kBadBase64 : EncodedProblem::kBadEscape;
        span.bytes.clear();
      }
    }
    // Blanks between two sound words are not part of the text. In "=?utf-8?Q?a?= =?utf-8?Q?b?="
    // the words cover 0 to 13 and 14 to 27 and become one span, 0 to 27, with the bytes "ab". This
    // has to be worked out before open_word_ is set for the new word.
    const bool adjacent = open_word_ && span.problem == EncodedProblem::kNone &&
                          OnlyBlanks(line_.substr(Floor(), span.begin - Floor()));
    open_word_ = span.problem == EncodedProblem::kNone;
    if (adjacent && EqualNoCase(spans_.back().charset, span.charset)) {
      // Joining the bytes before any conversion makes a multi-byte character whole again when it
      // was split between two words.
      spans_.back().bytes += span.bytes;
      spans_.back().end = span.end;
    } else {
      // With different charsets the spans stay apart, but the second begins where the first ends,
      // so the blanks between them are still swallowed.
      if (adjacent) span.begin = Floor();
      spans_.push_back(std::move(span));
    }
    return word->end;
  }

  std::size_t TakeParameter(std::size_t star) {
    std::optional<EncodedSpan> span = parameters_.ReadAt(star, Floor());
    if (!span) return star + 1;
    // A word after a parameter value must not be joined to it, and the blanks between them are
    // kept.
    open_word_ = false;
    const std::size_t end = span->end;
    spans_.push_back(std::move(*span));
    return end;
  }

  std::string_view line_;
  EncodedWordKinds kinds_;
  ParameterReader parameters_;
  std::vector<EncodedSpan> spans_;
  std::size_t next_word_ = std::string_view::npos;
  std::size_t next_star_ = std::string_view::npos;
  bool open_word_ = false;  // the last span is a sound encoded-word that a next one may join
};

}  // namespace

std::vector<EncodedSpan> FindEncodedSpans(std::string_view line, EncodedWordKinds kinds) {
  if (!kinds.any()) return {};
  return SpanFinder(line, kinds).Run();
}

// True when a folded line carries on a run of words: `line` ends in a sound word, blanks after it
// aside, and `next` starts with a blank and then at once another sound word. The charsets are not
// compared. Words of a kind not in `kinds` do not count.
bool ContinuesEncodedWords(std::string_view line, std::string_view next, EncodedWordKinds kinds) {
  if (next.empty() || !IsBlank(next.front()) || !kinds.any()) return false;
  const std::vector<EncodedSpan> ending = FindEncodedSpans(line, kinds);
  if (ending.empty()) return false;
  const EncodedSpan& last = ending.back();
  if (last.form != EncodedForm::kEncodedWord || last.problem != EncodedProblem::kNone ||
      !OnlyBlanks(line.substr(last.end))) {
    return false;
  }
  std::size_t first = 0;
  while (first < next.size() && IsBlank(next[first])) ++first;
  const std::vector<EncodedSpan> starting = FindEncodedSpans(next, kinds);
  // Text before the first span, as in " see =?utf-8?Q?a?=", puts its beginning after `first`, and
  // the answer is false.
  return !starting.empty() && starting.front().begin == first &&
         starting.front().form == EncodedForm::kEncodedWord &&
         starting.front().problem == EncodedProblem::kNone;
}

}  // namespace lumar
