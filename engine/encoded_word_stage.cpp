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

std::string Quoted(std::string_view value) {
  std::string out = "\"";
  for (const char c : value) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
  return out;
}

class LineRewriter {
 public:
  LineRewriter(EncodedWordKinds kinds, WrittenForm form, EncodedWordsResult& result)
      : kinds_(kinds), form_(form), result_(result) {}

  // Whether the line changed; `out` then holds it.
  bool Rewrite(std::string_view line, std::string& out) {
    const std::vector<EncodedSpan> spans = FindEncodedSpans(line, kinds_);
    bool changed = false;
    std::size_t copied = 0;
    for (const EncodedSpan& span : spans) {
      std::string replacement;
      if (!Replacement(line, span, replacement)) continue;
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
    if (HasControl(reading.text) || !WriteCharacters(form_, reading.text, written)) {
      Note(EncodedWordNoteKind::kNotWritable, line, span);
      return false;
    }
    if (reading.relabelled) Note(EncodedWordNoteKind::kReadAsOther, line, span, reading.read_as);
    out = span.form == EncodedForm::kParameterValue ? span.parameter + "=" + Quoted(written)
                                                    : std::move(written);
    return true;
  }

  EncodedWordKinds kinds_;
  WrittenForm form_;
  EncodedWordsResult& result_;
};

}  // namespace

EncodedWordsResult DecodeEncodedWords(TextLines& text, EncodedWordKinds kinds, WrittenForm form,
                                      std::vector<std::string>* line_ends) {
  EncodedWordsResult result;
  if (!kinds.any()) return result;
  LineRewriter rewriter(kinds, form, result);
  std::string joined;
  std::string rewritten;
  // Unfolding only ever shortens the text, so it is rewritten in place: line `written` is
  // the next to fill, never after line `k`, the next to read.
  std::size_t written = 0;
  // The line read last (`from`) gives its end to the line written.
  const auto put = [&](std::string&& line, std::size_t from) {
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
      while (last + 1 < text.size() && ContinuesEncodedWords(joined, text[last + 1], kinds))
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

}  // namespace lumar
