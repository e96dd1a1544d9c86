#pragma once
// What a chain's reading must also pass before it is claimed, beyond the letter model's
// verdict on the sample. The model sees the sample's letters only; these checks look at
// what it cannot see: the bytes of the text outside the sample, the letter case a chain of
// several steps gives, and whether the reading only retouches a text that was already a
// clean Cyrillic text (Bulgarian "към" made "кум" is no repair).

#include <string>
#include <vector>

#include "engine/chain_tables.h"
#include "engine/reading_choice.h"
#include "text/text_lines.h"

namespace lumar {

// True when some word of the text that holds a byte the sample words never hold comes
// out, through the chain's table, as Russian letters glued to other letters or signs, or
// in mixed case ("«left»" read as "Уleft…", "Список" as "±ПИСОК"): the sample could not
// tell the chain from the right one on those bytes, and the reading is wrong there. Also
// true when more than the odd word of the text comes out so ("Используется" as
// "\xADспользуется").
bool BreaksUnsampledWords(const TextLines& text, const std::vector<std::string>& sample_words,
                          const ByteTable& table);

// True when the chain reads a byte of the confirmation words as a letter that makes none of
// the words holding it a Russian word form, while another letter of the same case in its
// place makes each of them one that reads better to the letter model ("Зстановите" for
// "Установите"), and a chain of a few steps reads that letter there and every other byte of
// the text as this one does: the sample could not tell the two chains apart, and the
// words say this one is wrong.
bool MisreadsLetterOfNoWord(const TextByteCounts& text, const std::vector<std::string>& words,
                            const ByteTable& table);

// This check and the two on quotes read the text's bytes as CountTextBytes counted them:
// each is a walk over the 256 byte values, asked of every chain weighed.

// True when the chain turns some byte of the text into a letter of another Cyrillic
// alphabet, a single guillemet or a sign Russian text does not hold ("«/»" read as "И/›").
bool ForeignSignReading(const TextByteCounts& text, const ByteTable& table);

// True when the chain makes an opening quote ("„" or "«") of a byte that stood for another
// character and the text, read through it, does not close as many: a capital read as a
// quote by a wrong step ("Сопоставление" as "„опоставление").
bool OpensQuotesItNeverCloses(const TextByteCounts& text, const ByteTable& table);

// The same for a closing quote ("»", "“" or "”") that no quote opens: a letter read as a
// quote at the end of a word ("мышы" as "»ИМИ", "«фиксации»" as "Хфиксации“").
bool ClosesQuotesItNeverOpens(const TextByteCounts& text, const ByteTable& table);

// True when the text as it stands opens a quote it never closes or closes one it never
// opens: a word or two so quoted ("лют“") is what a wrong step leaves of a typeset word
// ("«ов»"), not a word as it was written.
bool LeavesQuotesUnpaired(const TextByteCounts& text);

// True when one word of the reading's sample in this many or more is a common Bulgarian or
// Macedonian word no Russian text holds ("грешка", "може"): a text of those languages that
// went through a wrong conversion, put back, is still not Russian.
inline constexpr std::size_t kWordsPerNearLanguageWord = 20;
bool InNearLanguage(const ReadingCandidate& reading);

// True when a chain of two steps or more reads most words in capitals throughout, or any
// chain mixes the case inside more than the odd word: lower-case letters that come out
// right while the capitals do not (or the other way round) are what a chain with a wrong
// step leaves, and prose is not written that way.
bool WrongCaseReading(const ReadingCandidate& reading, const ReadingScore& score);

// Whether every word `reading` changes becomes a known Russian word form from one that is
// no Russian word form of a length the list covers: "подяод" put right as "подход",
// "Ўежима" as "режима". A word of another Cyrillic language retouched ("даныя" as "даных",
// "локалЯне" as "локальне") rarely lands on a Russian form; a Russian word a step changed
// in a letter or two comes back as one.
bool MakesWordFormsOfNoWords(const std::vector<std::string>& clean,
                             const std::vector<std::string>& reading);

// True when `reading` changes only some of the letters of `clean`, a reading of fewer steps
// whose words are all Russian letters already, and the model does not find it clearly more Russian:
// such a chain turns a text of another Cyrillic language into look-alike Russian.
bool RetouchesCleanReading(const ReadingCandidate& reading, const ReadingScore& score,
                           const ReadingCandidate& clean, const ReadingScore& clean_score,
                           bool short_text);

}  // namespace lumar
