#include "cli/reading_stage.h"

#include <algorithm>
#include <chrono>

#include "cli/decoded_pieces.h"
#include "cli/mail_web_input.h"
#include "cli/output_text.h"
#include "decoders/utf8.h"
#include "engine/conversion_run.h"
#include "engine/detection_display.h"
#include "engine/run_report.h"
#include "text/line_breaks.h"
#include "text/utf8_text.h"
#include "text/utf8_validation.h"

namespace lumar::cli {
namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

// The progress display follows the status line and the progress bar. Detection calls this
// between chains.
void HookRun(const std::string& name, const RunContext& context, EngineState& state,
             HeadlessWindow& window) {
  const Clock::time_point run_started = Clock::now();
  window.on_events = [&context, &state, &window, name, run_started,
                      detection_started = Clock::time_point{}]() mutable {
    const auto now = Clock::now();
    if (detection_started == Clock::time_point{}) detection_started = now;
    if (context.interrupted.load(std::memory_order_relaxed)) state.stop = true;
    const auto& limit = context.options.max_seconds;
    if (limit && std::chrono::duration<double>(now - detection_started).count() >= *limit)
      state.stop = true;
    context.progress.Show(name, window.status, window.progress_position, window.progress_maximum,
                          run_started);
  };
}

namespace {

// The mail and web forms the options decode, as the decoding itself looks for them. A piece
// ends at a line end, and no form holds one, so no form is cut between two pieces.
// "=?" opens an encoded-word and "*=" a parameter value: one pass over the equals signs
// finds either.
bool HoldsMailHeaderForm(std::string_view piece) {
  for (std::size_t at = piece.find('='); at != std::string_view::npos;
       at = piece.find('=', at + 1)) {
    if (at + 1 < piece.size() && piece[at + 1] == '?') return true;
    if (at > 0 && piece[at - 1] == '*') return true;
  }
  return false;
}

}  // namespace

bool MayHoldForms(std::string_view piece, const CliOptions& options) {
  if (options.mime && HoldsMailHeaderForm(piece)) return true;
  if (options.percent_escapes && piece.find('%') != std::string_view::npos) return true;
  return options.language_escapes && piece.find('\\') != std::string_view::npos;
}

namespace {

// The text as the run reads it: after the transfer decoders, when they are asked for.
// Without them `look` alone says when it has seen enough. `line_parts`: `look` may be shown
// a piece that ends inside a line.
bool ScanText(InputStage& input, const CliOptions& options, const PieceLook& as_it_came,
              const PieceLook& look, std::string& error, bool* decoded = nullptr,
              bool line_parts = false) {
  if (!DecodesTransfer(options) && !DecodesEscapes(options)) {
    const auto both = [&](std::string_view piece) {
      as_it_came(piece);
      return look(piece);
    };
    return input.ScanWhole(both, error);
  }
  TransferDecoding decoding(options, line_parts);
  if (!ScanWholeDecoded(input, decoding, as_it_came, look, error)) return false;
  if (decoded != nullptr) *decoded = decoding.decoded();
  return true;
}

// `head_only`: the look may stop once the text is known not to be UTF-8 (a byte that is
// not UTF-8 at the beginning is not UTF-8 in the whole either). `decoded_unseen`: the text
// is looked at as it came only (TextFacts::decoded_unseen).
bool Survey(InputStage& input, const CliOptions& options, bool head_only, bool decoded_unseen,
            TextFacts& facts, std::string& error) {
  Utf8Validator validator;
  Utf8Validator as_it_came;
  const bool decoding = DecodesTransfer(options) || DecodesEscapes(options);
  const auto look_as_it_came = [&](std::string_view piece) {
    // Escapes are decoded in the pieces, unless the text is read as Unicode (below).
    if (!facts.forms)
      facts.forms =
          decoding ? options.mime && HoldsMailHeaderForm(piece) : MayHoldForms(piece, options);
    if (!facts.escapes) facts.escapes = MayHoldForms(piece, options);
    if (decoding && facts.as_it_came_utf8) facts.as_it_came_utf8 = as_it_came.Feed(piece);
    return true;
  };
  const auto look = [&](std::string_view piece) {
    if (facts.utf8) facts.utf8 = validator.Feed(piece);
    if (!facts.non_ascii) facts.non_ascii = HasNonAscii(piece);
    if (decoding && !facts.decoded_nul) facts.decoded_nul = HasNulByte(piece);
    facts.rest_unseen = head_only && !facts.utf8;
    return !facts.rest_unseen;
  };
  if (decoded_unseen) {
    if (!input.ScanWhole(look_as_it_came, error)) return false;
    facts.as_it_came_utf8 = facts.as_it_came_utf8 && as_it_came.Finish() && !input.head_only();
    facts.utf8 = false;  // of the decoded text: not known yet
    facts.decoded_unseen = true;
    facts.nul = input.ended_at_nul();
    return true;
  }
  if (!ScanText(input, options, look_as_it_came, look, error, &facts.decoded, true)) return false;
  facts.utf8 = facts.utf8 && validator.Finish() && !input.head_only();
  facts.as_it_came_utf8 =
      decoding ? facts.as_it_came_utf8 && as_it_came.Finish() && !input.head_only() : facts.utf8;
  facts.nul = input.ended_at_nul();
  return true;
}

// Whether any line of the whole text is one the UTF-8 stage decodes.
bool TextHoldsUtf8Line(InputStage& input, const CliOptions& options, std::string& error,
                       bool& holds) {
  holds = false;
  std::string decoded;
  const auto look = [&](std::string_view piece) {
    for (std::size_t start = 0; start < piece.size();) {
      const std::size_t end = LineEndAfter(piece, start);
      std::string_view line = piece.substr(start, end - start);
      while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
      if (IsUtf8Line(line, decoded)) {
        holds = true;
        return false;
      }
      start = end;
    }
    return true;
  };
  return ScanText(
      input, options, [](std::string_view) { return false; }, look, error);
}

// A well-formed UTF-8 input read as Unicode: a reading that changes nothing (the text is
// right as it stands, or not recognised) lets every byte go out as it came.
void ChooseUnicodeReading(const RunContext& context, const std::string& sample, Reading& reading) {
  reading.way = ReadingWay::kWholeText;
  reading.unicode = ReadUnicodeText(sample);
  // A repair is made by the whole text's run, and so is an 8-bit target, whose encoding
  // names the line of a character it lacks.
  if (reading.unicode->changed || !context.options.utf8_output) return;
  if (!reading.unicode->recognised && EightBitReadingsMayCompete(sample)) return;
  reading.way = ReadingWay::kAsItCame;
}

// The table alone, when it is the whole reading. --detect converts nothing.
void TakeTable(const CliOptions& options, Reading& reading) {
  const EngineState& state = *reading.state;
  if (options.detect || reading.utf8_lines || state.utf8_source) return;
  const auto& bytes = state.table.bytes();
  for (std::size_t b = 0; b < bytes.size(); ++b) {
    const bool breaks = bytes[b] == '\n' || bytes[b] == '\r';
    if (breaks && bytes[b] != b) return;
  }
  reading.table = ByteTable256{};
  std::copy(bytes.begin(), bytes.end(), reading.table->begin());
  if (options.utf8_output) reading.encoder = std::make_unique<Utf8Encoder>(*reading.table);
}

// UTF-8 text that may hold encoded-words or escapes the options decode: they are decoded
// line by line (an encoded-word in the lines of its folded header), so the look over the
// whole text decodes it piece by piece (whether the decoded text is right UTF-8, with more
// than ASCII and no NUL, as the whole text's run asks), its sample is decoded alike, and the
// pieces are decoded again as they go out. A reading that repairs the text, or an 8-bit
// target, is left to the whole text's run (`chosen` false), as for any Unicode text.
bool ChooseDecodedUnicodeReading(InputStage& input, const RunContext& context, Reading& reading,
                                 bool& chosen, std::string& error) {
  chosen = false;
  const CliOptions& options = context.options;
  if (!options.utf8_output) return true;
  MailWebPieces decoding(options);
  Utf8Validator validator;
  bool sound = true;  // right UTF-8 without a NUL so far
  bool non_ascii = false;
  std::string decoded;
  const auto judge = [&] {
    sound = validator.Feed(decoded) && !HasNulByte(decoded);
    if (!non_ascii) non_ascii = HasNonAscii(decoded);
    return sound;
  };
  const auto look = [&](std::string_view piece) {
    decoded.clear();
    decoding.Feed(piece, decoded);
    return judge();
  };
  if (!input.ScanWhole(look, error)) return false;
  if (sound) {
    decoded.clear();
    decoding.Finish(decoded);
    sound = judge() && validator.Finish();
  }
  // Decoded bytes that are not right UTF-8 make the text 8-bit; the whole text's run
  // decodes it the 8-bit way.
  if (!sound || !non_ascii) return true;
  std::string sample;
  bool whole = false;
  if (!input.ReadSample(sample, whole, error)) return false;
  const MailWebDone& done = decoding.done();
  if (done.decoded()) {
    MailWebPieces sample_decoding(options);
    decoded.clear();
    sample_decoding.Feed(sample, decoded);
    sample_decoding.Finish(decoded);
    sample.swap(decoded);
  }
  ChooseUnicodeReading(context, sample, reading);
  if (reading.way != ReadingWay::kAsItCame) {
    reading.unicode.reset();
    return true;
  }
  // Right as it stands once decoded: the decoded text goes out; not recognised: the text
  // goes out as it came.
  if (done.decoded() && reading.unicode->recognised) reading.way = ReadingWay::kFormsDecoded;
  reading.forms_done = done;
  reading.facts.non_ascii = true;
  chosen = true;
  return true;
}

// A NUL that Base64, quoted-printable or HTML decoded stays in its line in the whole text's
// run, and so it does through the table; the line conversion of the pieces would end the
// line there, so without the table such a text goes to the whole text's run. (Escapes are
// decoded over the whole text there, where a NUL ends it.)
void KeepDecodedNul(const CliOptions& options, Reading& reading) {
  if (!reading.facts.decoded_nul || reading.way != ReadingWay::kPieces) return;
  if (!reading.table || DecodesEscapes(options)) reading.way = ReadingWay::kWholeText;
}

// A large file, with no source given and an output that can be taken back, whose sample is
// right UTF-8 the Unicode reading leaves as it stands: every byte is to go out as it came,
// if the rest of the text is right UTF-8 without a NUL or a form as well. The pieces check
// that as they go out (TextFacts::rest_unseen), so the text is read once instead of once
// to look and once to copy. `chosen`: the reading is made; else the input is as it was.
bool ChooseOnSampleAlone(InputStage& input, const RunContext& context, Reading& reading,
                         bool& chosen, std::string& error) {
  chosen = false;
  std::string sample;
  bool whole = false;
  if (!input.ReadSample(sample, whole, error)) return false;
  // A small text is looked at whole at once; a sample that is not right UTF-8, or holds
  // what only the whole text's run decodes, is looked at with the whole text as before.
  if (whole || !HasNonAscii(sample) || HasNulByte(sample) ||
      MayHoldForms(sample, context.options) || !ValidateUtf8(sample))
    return true;
  ChooseUnicodeReading(context, sample, reading);
  if (reading.way != ReadingWay::kAsItCame) {
    reading.way = ReadingWay::kPieces;
    reading.unicode.reset();
    return true;
  }
  reading.line_end = std::string(ChooseLineEnd(context.options.eol, sample));
  reading.facts.non_ascii = true;
  reading.facts.rest_unseen = true;
  chosen = true;
  return true;
}

// With the source given and nothing to decode, the run over a sample that is not the whole
// text decides nothing its lines past the first few could change: the table is the
// source's, the UTF-8 stage is decided over the whole text, and a form anywhere sends the
// text to the whole text's run. Its first lines do, instead of parts of 768 KB.
void KeepFirstLines(std::string& sample) {
  constexpr std::size_t kFirstLines = 16 << 10;
  const std::size_t end = PieceEnd(sample, kFirstLines, true);
  if (end < sample.size()) sample.resize(end);
}

// A text that ends at a NUL is either not recognised, and goes out as it came, the NUL and
// what follows it too, or refused (its result would end at the NUL): what a run over its
// sample says settles which, as for any text, unless the whole text's run reads it otherwise.
// Read the 8-bit way with nothing decoded, it is. The Unicode way would read the bytes past
// the NUL too, and the decoders' text may end otherwise; those keep the whole text's run.
// -i, or the source given without a report, is refused without any run (cli_run).
bool NulSettledOnSample(const CliOptions& options, const TextFacts& facts, bool unicode_way) {
  if (unicode_way || facts.forms || DecodesTransfer(options) || DecodesEscapes(options))
    return false;
  return !options.in_place && (options.source == kAuto || options.report != ReportKind::kNone);
}

}  // namespace

bool EightBitReadingStands(const EngineState& state) {
  if (state.target == kWindows) return ConfirmEightBitReading(state.working_text);
  TextLines lines;
  lines.reserve(state.working_text.size());
  for (const std::string& line : state.working_text)
    lines.push_back(ConvertText(line, state.target, kWindows));
  return ConfirmEightBitReading(lines);
}

void SetUpRun(const RunContext& context, EngineState& state, HeadlessWindow& window) {
  const CliOptions& options = context.options;
  window.source_box = options.source == kAuto ? "Auto" : std::string(CodePageName(options.source));
  window.target_box = std::string(CodePageName(options.target));
  window.options[RunOption::kBase64] = options.base64;
  window.options[RunOption::kQuotedPrintable] = options.quoted_printable;
  window.options[RunOption::kHtml] = options.html;
  window.options[RunOption::kUtf8] = options.utf8;
  state.cfg = DefaultSettings(0);
  state.cfg.DetectionLimit = options.limit;
  state.cfg.English = options.english;
  state.cfg.ThoroughDetection = options.thorough;
  state.detection_threads = context.detection_threads;
  state.mail_web = {options.mime ? EncodedWordChoice::kAll : EncodedWordChoice::kNone,
                    options.percent_escapes, options.language_escapes};
}

TextLines Reading::Convert(TextLines&& lines) const {
  if (utf8_lines) {
    DecodeUtf8Lines(lines);
    return SplitPaneLines(std::move(lines));
  }
  return SplitPaneLines(ConvertedLines(*state, lines));
}

bool ChooseReading(InputStage& input, const RunContext& context, const std::string& name,
                   bool output_taken_back, Reading& reading, std::string& error) {
  const CliOptions& options = context.options;
  TextFacts& facts = reading.facts;
  // With the source given, the text goes to the pieces unless a NUL or a form sends it to
  // the whole text's run: the pieces can watch for those, if the input can be read again
  // and the output taken back. Decoded pieces watch for what their decoded text shows.
  const bool transfer = DecodesTransfer(options);
  reading.decodes = transfer || DecodesEscapes(options);
  const bool detect = options.source == kAuto;
  if (detect && output_taken_back && input.rereadable() && !reading.decodes) {
    bool chosen = false;
    if (!ChooseOnSampleAlone(input, context, reading, chosen, error)) return false;
    if (chosen) return true;
  }
  const bool head_only = !detect && output_taken_back && input.rereadable() && !reading.decodes;
  const bool decoded_unseen = transfer && output_taken_back && input.sampled_in_parts();
  if (!Survey(input, options, head_only, decoded_unseen, facts, error)) return false;
  // A text the transfer decoders are asked for, and one that is not UTF-8 as it came, are
  // read the 8-bit way; any other may be read as Unicode, after its encoded-words and
  // escapes are decoded (piece by piece, or over the whole text in its run).
  const bool unicode_way = detect && !transfer && facts.as_it_came_utf8;
  if (unicode_way && facts.escapes && !facts.nul) {
    bool chosen = false;
    if (!ChooseDecodedUnicodeReading(input, context, reading, chosen, error)) return false;
    if (chosen) return true;
  }
  if ((facts.nul && !NulSettledOnSample(options, facts, unicode_way)) || facts.forms ||
      (unicode_way && facts.escapes)) {
    reading.way = ReadingWay::kWholeText;
    return true;
  }
  std::string sample;
  bool whole = false;
  if (!input.ReadSample(sample, whole, error)) return false;
  reading.line_end = std::string(ChooseLineEnd(options.eol, sample));
  if (unicode_way && facts.utf8 && facts.non_ascii) {
    ChooseUnicodeReading(context, sample, reading);
    return true;
  }
  if (detect && facts.utf8 && !facts.non_ascii && reading.decodes) {
    // A decoded text of plain ASCII: what its pieces watch for is of a text that reads
    // otherwise, so it is read whole. Plain ASCII as it came has no word any code page
    // reads as Russian: the run over its sample finds it not recognised, as the whole
    // text's run does, and it goes out as it came.
    reading.way = ReadingWay::kWholeText;
    return true;
  }

  reading.state = std::make_unique<EngineState>();
  reading.window = std::make_unique<HeadlessWindow>();
  EngineState& state = *reading.state;
  HeadlessWindow& window = *reading.window;
  SetUpRun(context, state, window);
  // The pieces bring the text again: the run's own text is read only where an 8-bit
  // reading must stand on its own (below).
  state.verdict_only = !(detect && facts.as_it_came_utf8);
  // With an explicit source, whether the UTF-8 stage decodes depends on every line of the
  // text; unless the sample is the whole text, the whole text is looked at below.
  const bool look_at_whole = !detect && window.options[RunOption::kUtf8] && !whole;
  if (look_at_whole) window.options[RunOption::kUtf8] = false;
  if (!detect && !reading.decodes && !whole) KeepFirstLines(sample);
  window.MoveTextPaneLines(SplitIntoLines(sample));
  std::string().swap(sample);
  HookRun(name, context, state, window);
  RunConversion(state, window);
  context.progress.Clear();
  window.on_events = nullptr;
  // A text that is UTF-8 as it came (a decoder's input is ASCII): its 8-bit reading must
  // stand on its own, as in the whole text's run.
  reading.unconfirmed =
      detect && state.detected && facts.as_it_came_utf8 && !EightBitReadingStands(state);
  // The run's text is not needed past here: the pieces bring the text again.
  TextLines().swap(window.text_pane);
  TextLines().swap(state.undo_copy);
  TextLines().swap(state.working_text);

  if (detect) {
    const bool detected = state.detected && !reading.unconfirmed;
    if (!detected && facts.decoded_unseen) {
      // As it came, or the whole text's run, depends on the decoded text: looked at whole.
      reading = Reading{};
      return ChooseReading(input, context, name, false, reading, error);
    }
    reading.watch_decoded_utf8 = facts.decoded_unseen;
    reading.way = detected ? ReadingWay::kPieces : ReadingWay::kAsItCame;
    if (detected) TakeTable(options, reading);
    KeepDecodedNul(options, reading);
    return true;
  }
  reading.way = ReadingWay::kPieces;
  reading.utf8_lines = state.utf8_lines;
  reading.watch_decoded_utf8 = facts.decoded_unseen && look_at_whole;
  if (!look_at_whole) {
    TakeTable(options, reading);
    KeepDecodedNul(options, reading);
    return true;
  }
  window.options[RunOption::kUtf8] = true;
  bool holds = false;
  if (facts.utf8 && !TextHoldsUtf8Line(input, options, error, holds)) return false;
  if (holds) {
    reading.utf8_lines = true;
    state.utf8_lines = true;
    ReportUtf8(state, window);
  }
  TakeTable(options, reading);
  KeepDecodedNul(options, reading);
  return true;
}

}  // namespace lumar::cli
