/*
 * Runs up to three decoders in turn over the same lines, each working on what the one before left,
 * and gathers which of them decoded something.
 */
#include "engine/mail_web_decoding.h"

#include <utility>

#include "decoders/language_escapes.h"
#include "decoders/percent_escapes.h"

namespace lumar {

MailWebDone DecodeMailWeb(TextLines& text, MailWebKinds kinds, WrittenForm form,
                          std::vector<std::string>* line_ends,
                          std::vector<DeferredWord>* deferred) {
  MailWebDone done;
  // Called whatever the kinds are, since they go in as an argument; only this stage gets
  // `line_ends` and `deferred`.
  EncodedWordsResult words =
      DecodeEncodedWords(text, kinds.encoded_words, form, line_ends, deferred);
  done.encoded_words = words.decoded;
  done.notes = std::move(words.notes);
  if (kinds.percent_escapes) done.percent_escapes = DecodePercentEscapes(text);
  if (kinds.language_escapes) done.language_escapes = DecodeLanguageEscapes(text, form);
  return done;
}

}  // namespace lumar
