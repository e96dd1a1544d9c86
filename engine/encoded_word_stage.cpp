/*
 * Finds encoded spans in header lines, has their bytes read as characters, and puts the result
 * back into the line, either at once in the written form or as a numbered placeholder.
 * DecodeEncodedWords joins folded lines into a group and passes it to LineRewriter, which replaces
 * what it can and notes spans that it leaves alone or that were read in another charset. When
 * words are deferred, the list filled here must reach PutDeferredWords unchanged and in the same
 * order, since a placeholder holds nothing but an index into it.
 */
#include "engine/encoded_word_stage.h"

#include <string_view>
#include <utility>

#include "engine/encoded_word_reading.h"

namespace lumar {
namespace {

// A decoded header is one line: a line break or another control character inside a word
// would split it or hide part of it.
bool HasControl(std::u32string_view text) {
  for (const char32_t c : text)
    if ((c < U' ' && c != U'\t') || c == 0x7F) return true;
  return false;
}

// A quote or backslash inside the value gets a backslash before it, so that it cannot end the
// quoted string early: a"b becomes "a\"b".
std::string Quoted(std::string_view value) {
  std::string out = "\"";
  for (const char c : value) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
  return out;
}

// HasControl refuses decoded text holding this byte, and deferring is refused for a text that
// already has it, so the marks present after decoding are the placeholders' own.
constexpr char kPlaceholderMark = '\x7F';

std::string Placeholder(std::size_t index) {
  return kPlaceholderMark + std::to_string(index) + kPlaceholderMark;
}

std::string Written(const std::string& parameter, std::string text) {
  return parameter.empty() ? std::move(text) : parameter + "=" + Quoted(text);
}

// Keeps references to the result and the deferred list, so both must outlive it. A null deferred
// list means words are written in the form at once.
class LineRewriter {
 public:
  LineRewriter(EncodedWordKinds kinds, WrittenForm form, EncodedWordsResult& result,
               std::vector<DeferredWord>* deferred)
      : kinds_(kinds), form_(form), result_(result), deferred_(deferred) {}

  // Whether the line changed; `out` then holds it.
  bool Rewrite(std::string_view line, std::string& out) {
    const std::vector<EncodedSpan> spans = FindEncodedSpans(line, kinds_);
    bool changed = false;
    std::size_t copied = 0;
    for (const EncodedSpan& span : spans) {
      std::string replacement;
      // A span left alone does not move `copied`, so the next append carries it over with the text
      // around it.
      if (!Replacement(line, span, replacement)) continue;
      // Cleared only at the first replacement: the caller reuses this string after moving from it,
      // and must not read it when nothing changed.
      if (!changed) out.clear();
      changed = true;
      out.append(line.substr(copied, span.begin - copied));
      out += replacement;
      copied = span.end;
    }
    if (changed) out.append(line.substr(copied));
    return changed;
  }

 private:
  void Note(EncodedWordNoteKind kind, std::string_view line, const EncodedSpan& span,
            std::string read_as = {}) {
    std::string_view word = line.substr(span.begin, span.end - span.begin);
    while (!word.empty() && (word.front() == ' ' || word.front() == '\t')) word.remove_prefix(1);
    result_.notes.push_back({kind, std::string(word), span.charset, std::move(read_as)});
  }

  bool Replacement(std::string_view line, const EncodedSpan& span, std::string& out) {
    switch (span.problem) {
      case EncodedProblem::kNone:
        break;
      case EncodedProblem::kUnfinished:
        Note(EncodedWordNoteKind::kCut, line, span);
        return false;
      default:
        Note(EncodedWordNoteKind::kMalformed, line, span);
        return false;
    }
    const WordReading reading = ReadEncodedPayload(span.bytes, span.charset);
    if (reading.outcome == PayloadReading::kUnknownCharset) {
      Note(EncodedWordNoteKind::kUnknownCharset, line, span);
      return false;
    }
    if (reading.outcome != PayloadReading::kRead) {
      Note(EncodedWordNoteKind::kUnreadable, line, span);
      return false;
    }
    std::string written;
    // With a deferred list the form is not tried here; PutDeferredWords finds out later whether
    // the characters fit.
    if (HasControl(reading.text) ||
        (deferred_ == nullptr && !WriteCharacters(form_, reading.text, written))) {
      Note(EncodedWordNoteKind::kNotWritable, line, span);
      return false;
    }
    if (reading.relabelled) Note(EncodedWordNoteKind::kReadAsOther, line, span, reading.read_as);
    const std::string parameter =
        span.form == EncodedForm::kParameterValue ? span.parameter : std::string();
    if (deferred_ != nullptr) {
      // The size before the push is the index the word is about to get, so the first placeholder
      // holds 0.
      out = Placeholder(deferred_->size());
      std::string_view original = line.substr(span.begin, span.end - span.begin);
      deferred_->push_back({reading.text, std::string(original), parameter});
      return true;
    }
    out = Written(parameter, std::move(written));
    return true;
  }

  EncodedWordKinds kinds_;
  WrittenForm form_;
  EncodedWordsResult& result_;
  std::vector<DeferredWord>* deferred_;
};

// The placeholder at `at` (a DEL): its word's number and length; false for a lone DEL.
bool ReadPlaceholder(std::string_view line, std::size_t at, std::size_t limit, std::size_t& index,
                     std::size_t& length) {
  std::size_t k = at + 1;
  index = 0;
  // At most nine digits are read, which keeps the index from overflowing; a tenth digit stands
  // where the closing mark must be and fails the test below.
  while (k < line.size() && line[k] >= '0' && line[k] <= '9' && k - at <= 9) {
    index = index * 10 + static_cast<std::size_t>(line[k] - '0');
    ++k;
  }
  if (k == at + 1 || k >= line.size() || line[k] != kPlaceholderMark || index >= limit)
    return false;
  length = k + 1 - at;
  return true;
}

}  // namespace

EncodedWordsResult DecodeEncodedWords(TextLines& text, EncodedWordKinds kinds, WrittenForm form,
                                      std::vector<std::string>* line_ends,
                                      std::vector<DeferredWord>* deferred) {
  EncodedWordsResult result;
  if (!kinds.any()) return result;
  if (deferred != nullptr && HoldsPlaceholderMark(text)) return result;
  LineRewriter rewriter(kinds, form, result, deferred);
  std::string joined;
  std::string rewritten;
  // Unfolding only ever shortens the text, so it is rewritten in place: line `written` is
  // the next to fill, never after line `k`, the next to read.
  std::size_t written = 0;
  // The line read last (`from`) gives its end to the line written.
  const auto put = [&](std::string&& line, std::size_t from) {
    // While nothing has been unfolded, an untouched line is put back in its own place, and moving
    // a string onto itself could lose its contents.
    if (&text[written] != &line) text[written] = std::move(line);
    if (line_ends != nullptr && written != from)
      (*line_ends)[written] = std::move((*line_ends)[from]);
    ++written;
  };
  for (std::size_t k = 0; k < text.size();) {
    std::size_t last = k;
    std::string_view group = text[k];
    if (k + 1 < text.size() && ContinuesEncodedWords(group, text[k + 1], kinds)) {
      joined.assign(group);
      // Each line is judged by its own end: asking of the whole joined header would read
      // it again for every line it grows by.
      while (last + 1 < text.size() && ContinuesEncodedWords(text[last], text[last + 1], kinds))
        joined += text[++last];
      group = joined;
    }
    const std::size_t notes_before = result.notes.size();
    if (rewriter.Rewrite(group, rewritten)) {
      result.decoded = true;
      put(std::move(rewritten), last);
      k = last + 1;
      continue;
    }
    // Nothing of an unfolded header decoded: its lines stay as they were, one by one.
    const bool folded = last > k;
    // The lines are read again singly below and note their problems anew, so these notes would be
    // doubled. No deferred word needs undoing, as storing one makes Rewrite return true.
    if (folded) result.notes.resize(notes_before);
    for (; k <= last; ++k) {
      if (folded && rewriter.Rewrite(text[k], rewritten)) {
        result.decoded = true;
        put(std::move(rewritten), k);
      } else {
        put(std::move(text[k]), k);
      }
    }
  }
  text.resize(written);
  if (line_ends != nullptr) line_ends->resize(written);
  return result;
}

bool HoldsPlaceholderMark(const TextLines& text) {
  for (const std::string& line : text)
    if (line.find(kPlaceholderMark) != std::string::npos) return true;
  return false;
}

bool PutDeferredWords(TextLines& text, const std::vector<DeferredWord>& deferred,
                      const WrittenForm* form, std::vector<EncodedWordNote>& notes) {
  if (deferred.empty()) return false;
  bool found = false;
  std::string out;
  for (std::string& line : text) {
    std::size_t at = line.find(kPlaceholderMark);
    if (at == std::string::npos) continue;
    out.clear();
    std::size_t copied = 0;
    for (; at != std::string::npos; at = line.find(kPlaceholderMark, at + 1)) {
      std::size_t index = 0;
      std::size_t length = 0;
      // A mark that starts no valid placeholder stays in the line, and the search goes on from the
      // next byte.
      if (!ReadPlaceholder(line, at, deferred.size(), index, length)) continue;
      const DeferredWord& word = deferred[index];
      std::string written;
      const bool fits = form != nullptr && WriteCharacters(*form, word.text, written);
      if (form != nullptr && !fits)
        notes.push_back({EncodedWordNoteKind::kNotWritable, word.original, {}, {}});
      out.append(line, copied, at - copied);
      // The original span already includes any parameter name, so only the newly written text goes
      // through Written.
      out += fits ? Written(word.parameter, std::move(written)) : word.original;
      copied = at + length;
      // The loop searches from `at` + 1, which is then the first byte after the placeholder.
      // Without this step the closing mark would be taken for an opening one.
      at = copied - 1;
      found = true;
    }
    out.append(line, copied);
    line.swap(out);
  }
  return found;
}

}  // namespace lumar
