#pragma once
// The encoded forms of mail headers: encoded-words ("=?koi8-r?B?8NLJ18XU?=", the form of
// every non-ASCII subject and sender name) and the extended parameter values of file names
// ("filename*=UTF-8''%D0%9F.txt", also cut into numbered pieces). This module only finds
// them and turns their payload back into bytes; which characters those bytes stand for is
// decided above it, because the charset label a mailer wrote is often wrong.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lumar {

// Which encoded-words are decoded: the window decodes ?B? words with its Base64 box and
// ?Q? words with its quoted-printable box. Parameter values go with ?Q? words, since they
// too are byte escapes.
struct EncodedWordKinds {
  bool base64 = true;
  bool quoted = true;

  bool any() const { return base64 || quoted; }
};

enum class EncodedForm { kEncodedWord, kParameterValue };

enum class EncodedProblem {
  kNone,
  kBadBase64,   // a character outside the alphabet, misplaced padding, a lone last digit
  kBadEscape,   // "=" or "%" not followed by two hexadecimal digits
  kUnfinished,  // no closing "?=" before a blank or the end of the line: a cut line
};

// A piece of a line that decodes as one: one encoded-word or several adjacent ones in the
// same charset (their bytes joined, since mailers cut multi-byte characters between words),
// or one parameter value with all its numbered pieces.
struct EncodedSpan {
  std::size_t begin = 0;  // what the decoded text replaces: for a word that follows another
  std::size_t end = 0;    // one, the blanks between them are part of the span and go too
  EncodedForm form = EncodedForm::kEncodedWord;
  std::string charset;  // as labelled; an RFC 2231 language ("*ru") is cut off
  std::string bytes;    // the payload, decoded; empty for a span with a problem
  EncodedProblem problem = EncodedProblem::kNone;
  // For a parameter value, the name the decoded value is written under: `name="value"`.
  std::string parameter;
};

// The spans of one line, in order and not overlapping. A span with a problem is to be left
// as it stands and named; the blanks around it stay.
std::vector<EncodedSpan> FindEncodedSpans(std::string_view line, EncodedWordKinds kinds);

// A folded header: `line` ends in an encoded-word and `next` is a continuation line (it
// begins with a blank) whose first word is one too. Unfolding joins them, and the words'
// adjacency then drops the blanks between them.
bool ContinuesEncodedWords(std::string_view line, std::string_view next, EncodedWordKinds kinds);

}  // namespace lumar
