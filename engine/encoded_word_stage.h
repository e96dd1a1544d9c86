#pragma once
// The encoded-word stage: the encoded-words and extended parameter values of mail headers
// are replaced by the text they stand for, written as the text is read (UTF-8, or the code
// page the run reads it in), so that they then go through the run like the rest of it.
// Folded header lines whose words continue on the next line are unfolded.

#include <string>
#include <vector>

#include "decoders/encoded_words.h"
#include "text/text_lines.h"
#include "text/written_form.h"

namespace lumar {

enum class EncodedWordNoteKind {
  kReadAsOther,     // decoded, but not in the charset it was labelled with
  kMalformed,       // left as it was: bad Base64 or a bad escape
  kCut,             // left as it was: no closing "?=" (a cut line)
  kUnknownCharset,  // left as it was: a label the system does not know
  kUnreadable,      // left as it was: not text in its charset nor confirmed in another
  kNotWritable,     // left as it was: the code page lacks one of its characters, or it
                    // holds a control character that would break the line
};

struct EncodedWordNote {
  EncodedWordNoteKind kind = EncodedWordNoteKind::kMalformed;
  std::string word;     // as it stands in the text (ASCII)
  std::string label;    // the charset it was labelled with
  std::string read_as;  // kReadAsOther: the charset it was read in
};

struct EncodedWordsResult {
  bool decoded = false;  // some span was replaced
  std::vector<EncodedWordNote> notes;
};

// A decoded word whose text waits for the code page it is to be written in. Detection reads
// the rest of an 8-bit text and may convert all of it; a word written in Windows-1251
// before then would be converted with it, so it waits as a placeholder until the run is
// over and its text goes into the converted text's code page.
struct DeferredWord {
  std::u32string text;
  std::string original;   // the span as it stood, for when it cannot be written
  std::string parameter;  // a parameter value's name; empty for an encoded-word
};

// `line_ends`, when given, holds each line's end and is unfolded along with the lines (an
// unfolded line keeps the end of its last line). With `deferred`, decoded words become
// placeholders (DEL, their number, DEL) and their texts are kept there; a text that already
// holds a DEL byte keeps its encoded-words as they are, unnoted.
EncodedWordsResult DecodeEncodedWords(TextLines& text, EncodedWordKinds kinds, WrittenForm form,
                                      std::vector<std::string>* line_ends = nullptr,
                                      std::vector<DeferredWord>* deferred = nullptr);

// Whether the text holds the byte placeholders are marked with. A text that held none when
// a run began and holds one during it has words waiting in it, which is no text to show.
bool HoldsPlaceholderMark(const TextLines& text);

// The placeholders replaced by their words written in `form`, or by the words as they stood
// when there is no form (the run did not come through) or the form lacks a character (then
// noted). Whether any placeholder was found.
bool PutDeferredWords(TextLines& text, const std::vector<DeferredWord>& deferred,
                      const WrittenForm* form, std::vector<EncodedWordNote>& notes);

}  // namespace lumar
