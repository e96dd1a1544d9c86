/*
 * Turns the outcome of the decoders into lines of text in English or Russian. MailWebReportLines
 * puts the fixed lines of the decoders first, then passes the first few notes to MailWebNoteLine
 * in the order they came, and ends with a count of the rest. The Russian texts are spelt as byte
 * escapes, so their bytes stay Windows-1251 whatever encoding the source is saved in.
 */
#include "engine/mail_web_report.h"

namespace lumar {
namespace {

// Notes beyond this many are only counted: six notes give four lines and "... and 2 more."
constexpr std::size_t kShownNotes = 4;
constexpr std::size_t kShownWordLength = 40;

struct Texts {
  const char* english;
  const char* russian;
};

constexpr Texts kEncodedWordsLine = {
    "MIME encoded-words converted.",
    "\xC4\xE5\xEA\xEE\xE4\xE8\xF0\xEE\xE2\xE0\xED\xFB \xF1\xEB\xEE\xE2\xE0 MIME."};
constexpr Texts kPercentLine = {
    "Percent escapes converted.",
    "\xC4\xE5\xEA\xEE\xE4\xE8\xF0\xEE\xE2\xE0\xED\xFB "
    "%-\xEF\xEE\xF1\xEB\xE5\xE4\xEE\xE2\xE0\xF2\xE5\xEB\xFC\xED\xEE\xF1\xF2\xE8."};
constexpr Texts kEscapesLine = {
    "Escapes converted.",
    "\xC4\xE5\xEA\xEE\xE4\xE8\xF0\xEE\xE2\xE0\xED\xFB "
    "escape-\xEF\xEE\xF1\xEB\xE5\xE4\xEE\xE2\xE0\xF2\xE5\xEB\xFC\xED\xEE\xF1\xF2\xE8."};
// Stands between what is wrong and the word itself, hence the comma in front and the colon and
// space at the end.
constexpr Texts kLeftAsItIs = {
    ", left as it is: ", ", \xEE\xF1\xF2\xE0\xE2\xEB\xE5\xED\xEE \xEA\xE0\xEA \xE5\xF1\xF2\xFC: "};

const char* In(const Texts& texts, bool english) {
  return english ? texts.english : texts.russian;
}

// Counts bytes: a word of 40 stays whole, while one of 41 becomes its first 40 and three dots.
std::string Shortened(const std::string& word) {
  if (word.size() <= kShownWordLength) return word;
  return word.substr(0, kShownWordLength) + "...";
}

}  // namespace

std::string MailWebNoteLine(const EncodedWordNote& note, bool english) {
  const std::string word = Shortened(note.word);
  const std::string left = In(kLeftAsItIs, english);
  switch (note.kind) {
    // The one case that does not use `left`: this word was read, though not in the charset its
    // label names.
    case EncodedWordNoteKind::kReadAsOther:
      return english ? "Read as " + note.read_as + ", not as labelled (" + note.label + "): " + word
                     : "\xCF\xF0\xEE\xF7\xE8\xF2\xE0\xED\xEE \xEA\xE0\xEA " + note.read_as +
                           ", \xE0 \xED\xE5 " + note.label + ": " + word;
    case EncodedWordNoteKind::kMalformed:
      return (english ? std::string("Malformed encoded-word")
                      : std::string("\xCD\xE5\xE2\xE5\xF0\xED\xEE\xE5 \xF1\xEB\xEE\xE2\xEE MIME")) +
             left + word;
    case EncodedWordNoteKind::kCut:
      return (english ? std::string("Cut encoded-word")
                      : std::string("\xCE\xE1\xF0\xE5\xE7\xE0\xED\xED\xEE\xE5 \xF1\xEB\xEE\xE2\xEE "
                                    "MIME")) +
             left + word;
    case EncodedWordNoteKind::kUnknownCharset:
      return (english ? "Unknown charset " + note.label
                      : "\xCD\xE5\xE8\xE7\xE2\xE5\xF1\xF2\xED\xE0\xFF "
                        "\xEA\xEE\xE4\xE8\xF0\xEE\xE2\xEA\xE0 " +
                            note.label) +
             left + word;
    case EncodedWordNoteKind::kUnreadable:
      return (english ? "Not text in " + note.label
                      : "\xCD\xE5 \xF2\xE5\xEA\xF1\xF2 \xE2 " + note.label) +
             left + word;
    case EncodedWordNoteKind::kNotWritable:
      return (english ? std::string("Characters the code page lacks")
                      : std::string("\xCD\xE5\xF2 \xE2 \xEA\xEE\xE4\xEE\xE2\xEE\xE9 "
                                    "\xF1\xF2\xF0\xE0\xED\xE8\xF6\xE5")) +
             left + word;
  }
  // A kind with no case above ends here and gives the shortened word alone. The switch has no
  // default, so a compiler that checks enumerations can point out a kind added later.
  return word;
}

std::vector<std::string> MailWebReportLines(const MailWebDone& done, bool english) {
  std::vector<std::string> lines;
  if (done.encoded_words) lines.emplace_back(In(kEncodedWordsLine, english));
  if (done.percent_escapes) lines.emplace_back(In(kPercentLine, english));
  if (done.language_escapes) lines.emplace_back(In(kEscapesLine, english));
  const auto& notes = done.notes;
  for (std::size_t k = 0; k < notes.size() && k < kShownNotes; ++k)
    lines.push_back(MailWebNoteLine(notes[k], english));
  // The sizes are unsigned, so the subtraction below needs this test; exactly four notes add no
  // line.
  if (notes.size() > kShownNotes) {
    const std::string more = std::to_string(notes.size() - kShownNotes);
    lines.push_back(english ? "... and " + more + " more." : "... \xE8 \xE5\xF9\xB8 " + more + ".");
  }
  return lines;
}

}  // namespace lumar
