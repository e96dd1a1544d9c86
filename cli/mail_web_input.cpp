#include "cli/mail_web_input.h"

#include "decoders/encoded_words.h"
#include "text/charsets.h"
#include "text/utf8_validation.h"

namespace lumar::cli {
namespace {

bool MayHoldForms(std::string_view input, const CliOptions& options) {
  if (options.mime &&
      (input.find("=?") != std::string_view::npos || input.find("*=") != std::string_view::npos)) {
    return true;
  }
  if (options.percent_escapes && input.find('%') != std::string_view::npos) return true;
  return options.language_escapes && input.find('\\') != std::string_view::npos;
}

// Lines without their ends; ends[k] is what followed line k ("\r\n", "\n", "\r" or "").
void SplitKeepingEnds(std::string_view input, TextLines& lines, std::vector<std::string>& ends) {
  std::size_t start = 0;
  while (start <= input.size()) {
    const std::size_t end = input.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      if (start < input.size()) {
        lines.emplace_back(input.substr(start));
        ends.emplace_back();
      }
      return;
    }
    const std::size_t width = input.substr(end, 2) == "\r\n" ? 2 : 1;
    lines.emplace_back(input.substr(start, end - start));
    ends.emplace_back(input.substr(end, width));
    start = end + width;
  }
}

// The lines of `input` decoded as `kinds` say, characters written as UTF-8, each with the
// end it came with, appended to `out`; nothing is appended when nothing was decoded or noted.
MailWebDone DecodeLines(std::string_view input, const MailWebKinds& kinds, std::string& out) {
  TextLines lines;
  std::vector<std::string> ends;
  SplitKeepingEnds(input, lines, ends);
  const WrittenForm form{true, Charset::kWindows1251};
  MailWebDone done = DecodeMailWeb(lines, kinds, form, &ends);
  if (!done.decoded() && done.notes.empty()) return done;
  out.reserve(out.size() + input.size());
  for (std::size_t k = 0; k < lines.size(); ++k) {
    out += lines[k];
    out += ends[k];
  }
  return done;
}

const char* KindName(EncodedWordNoteKind kind) {
  switch (kind) {
    case EncodedWordNoteKind::kReadAsOther:
      return "read-as-other";
    case EncodedWordNoteKind::kMalformed:
      return "malformed";
    case EncodedWordNoteKind::kCut:
      return "cut";
    case EncodedWordNoteKind::kUnknownCharset:
      return "unknown-charset";
    case EncodedWordNoteKind::kUnreadable:
      return "unreadable";
    case EncodedWordNoteKind::kNotWritable:
      return "not-writable";
  }
  return "";
}

}  // namespace

bool DecodeMailWebInput(std::string_view input, const CliOptions& options, DecodedInput& out) {
  // The 8-bit way decodes them in its run, where decoded words wait for the code page
  // detection finds for the rest of the text.
  const bool read_as_unicode = options.source == kAuto && !options.base64 &&
                               !options.quoted_printable && !options.html && ValidateUtf8(input);
  if (!read_as_unicode || !MayHoldForms(input, options)) return false;
  const MailWebKinds kinds{
      {options.mime, options.mime}, options.percent_escapes, options.language_escapes};
  out.bytes.clear();
  out.done = DecodeLines(input, kinds, out.bytes);
  if (!out.done.decoded() && out.done.notes.empty()) return false;
  // Escaped bytes that are not UTF-8 ("%CF%F0") make the text 8-bit, and characters
  // written as UTF-8 beside them would be misread: the 8-bit way then decodes it all.
  return ValidateUtf8(out.bytes);
}

MailWebPieces::MailWebPieces(const CliOptions& options)
    : kinds_{{options.mime, options.mime}, options.percent_escapes, options.language_escapes} {}

void MailWebPieces::Feed(std::string_view piece, std::string& out) {
  held_ += piece;
  TextLines lines;
  std::vector<std::string> ends;
  SplitKeepingEnds(held_, lines, ends);
  // The last lines that make one folded header may go on in the next piece: they wait.
  std::size_t settled = lines.size();
  if (kinds_.encoded_words.any() && settled > 0) {
    --settled;
    while (settled > 0 &&
           ContinuesEncodedWords(lines[settled - 1], lines[settled], kinds_.encoded_words))
      --settled;
  }
  std::string waiting;
  for (std::size_t k = settled; k < lines.size(); ++k) {
    waiting += lines[k];
    waiting += ends[k];
  }
  lines.resize(settled);
  ends.resize(settled);
  Decode(lines, ends, out);
  held_.swap(waiting);
}

void MailWebPieces::Finish(std::string& out) {
  TextLines lines;
  std::vector<std::string> ends;
  SplitKeepingEnds(held_, lines, ends);
  held_.clear();
  Decode(lines, ends, out);
}

void MailWebPieces::Decode(TextLines& lines, std::vector<std::string>& ends, std::string& out) {
  const MailWebDone done = DecodeMailWeb(lines, kinds_, {true, Charset::kWindows1251}, &ends);
  done_.encoded_words = done_.encoded_words || done.encoded_words;
  done_.percent_escapes = done_.percent_escapes || done.percent_escapes;
  done_.language_escapes = done_.language_escapes || done.language_escapes;
  done_.notes.insert(done_.notes.end(), done.notes.begin(), done.notes.end());
  for (std::size_t k = 0; k < lines.size(); ++k) {
    out += lines[k];
    out += ends[k];
  }
}

std::vector<EncodedWordEntry> EncodedWordEntries(const MailWebDone& done) {
  std::vector<EncodedWordEntry> entries;
  for (const EncodedWordNote& note : done.notes)
    entries.push_back({KindName(note.kind), note.word, note.label, note.read_as});
  return entries;
}

}  // namespace lumar::cli
