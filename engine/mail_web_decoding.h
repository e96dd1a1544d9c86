#pragma once
// The decoders of mail and web text, in the order they run: encoded-words and parameter
// values first (quoted-printable and Base64 would take their escapes for their own), then
// percent escapes, then the escapes of programming languages.

#include <string>
#include <vector>

#include "decoders/encoded_words.h"
#include "engine/encoded_word_stage.h"
#include "text/text_lines.h"
#include "text/written_form.h"

namespace lumar {

struct MailWebKinds {
  EncodedWordKinds encoded_words{false, false};
  bool percent_escapes = false;
  bool language_escapes = false;
};

// What they did, for the report.
struct MailWebDone {
  bool encoded_words = false;
  bool percent_escapes = false;
  bool language_escapes = false;
  std::vector<EncodedWordNote> notes;

  bool decoded() const { return encoded_words || percent_escapes || language_escapes; }
};

// `line_ends`, when given, follows the lines as folded headers are unfolded; `deferred`,
// when given, keeps the decoded words' texts for later (DecodeEncodedWords).
MailWebDone DecodeMailWeb(TextLines& text, MailWebKinds kinds, WrittenForm form,
                          std::vector<std::string>* line_ends = nullptr,
                          std::vector<DeferredWord>* deferred = nullptr);

}  // namespace lumar
