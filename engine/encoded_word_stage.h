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

// `line_ends`, when given, holds each line's end and is unfolded along with the lines (an
// unfolded line keeps the end of its last line).
EncodedWordsResult DecodeEncodedWords(TextLines& text, EncodedWordKinds kinds, WrittenForm form,
                                      std::vector<std::string>* line_ends = nullptr);

}  // namespace lumar
