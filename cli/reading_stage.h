#pragma once
// The reading stage: how the text is to be read, chosen once per input, then applied to
// every piece. The engine's own run over a sample of the text (for a file, parts from its
// beginning, middle and end) decides the reading; what depends on every line of the text
// (whether it is well-formed UTF-8, whether it holds mail or web forms, how it ends) is
// found by one look over the whole text first. Every step after that converts each line on
// its own, so the pieces give what one run over the whole text gives.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "cli/input_stage.h"
#include "cli/run_context.h"
#include "engine/engine_state.h"
#include "engine/headless_window.h"
#include "engine/unicode_choice.h"
#include "text/utf8_encoder.h"

namespace lumar::cli {

// What the whole text is, found by one look over it. A pipe whose first megabytes are not
// UTF-8 is looked at there only: the rest cannot make it UTF-8, and mail or web forms are
// looked for in those megabytes. A file with its source given, whose output can be taken
// back, is looked at until it is known not to be UTF-8 (rest_unseen): the pieces are then
// watched for a NUL or a form instead, and one found begins the whole text's run anew.
// A large file the transfer decoders are asked for, whose output can be taken back, is
// looked at as it came only: its decoded text is looked at as the pieces go out
// (decoded_unseen), so it is decoded once instead of twice.
// A large file with no source given whose sample is right UTF-8 that goes out as it came is
// not looked at first at all (rest_unseen): its pieces are checked as they go out, and a
// piece that is not right UTF-8, or holds a NUL or a form, begins the choice anew.
// With a transfer decoder asked for, `utf8` and `non_ascii` are of the decoded text.
struct TextFacts {
  bool utf8 = true;             // well-formed UTF-8 throughout
  bool non_ascii = false;       // holds a byte from 0x80 up
  bool forms = false;           // may hold mail or web forms the options decode
  bool nul = false;             // a NUL byte ends the text early
  bool rest_unseen = false;     // only the text's beginning was looked at
  bool as_it_came_utf8 = true;  // the input, before any decoder, is well-formed UTF-8
  bool decoded = false;         // a transfer decoder decoded something
  bool decoded_nul = false;     // the decoded text holds a NUL byte
  bool escapes = false;         // may hold any form the options decode, escapes included
  // The transfer decoders' text was not looked at before the pieces (`utf8`, `non_ascii`
  // and `decoded_nul` are not known): the pieces, decoded once, watch for what the look
  // would have found, and one found begins the choice anew over the whole text.
  bool decoded_unseen = false;
};

enum class ReadingWay {
  kPieces,     // each piece converted by the reading
  kAsItCame,   // not recognised: every byte goes out as it came
  kWholeText,  // only one run over the whole text can tell
  // Right UTF-8 once its mail and web forms are decoded: each piece goes out so decoded.
  kFormsDecoded,
};

struct Reading {
  ReadingWay way = ReadingWay::kPieces;
  TextFacts facts;
  // The 8-bit run over the sample: table, flags, detection, report.
  std::unique_ptr<EngineState> state;
  std::unique_ptr<HeadlessWindow> window;
  // The Unicode reading of the sample, for a well-formed UTF-8 input.
  std::optional<UnicodeReading> unicode;
  // What decoding the mail and web forms of a UTF-8 input did over the whole text, for the
  // report.
  MailWebDone forms_done;
  // An explicit source whose UTF-8 stage decodes: as in one run over the whole text, no
  // line is converted, and the UTF-8 lines are decoded.
  bool utf8_lines = false;
  std::string line_end = "\n";
  // The 8-bit reading was found on a text that is well-formed UTF-8 as it came, and does
  // not stand on its own: nothing is recognised.
  bool unconfirmed = false;
  // The pieces go through the transfer decoders before the reading.
  bool decodes = false;
  // With TextFacts::decoded_unseen: a decoded text that proves well-formed UTF-8 throughout
  // (and, with no source given, ASCII only) was to be read otherwise, and is chosen anew.
  bool watch_decoded_utf8 = false;
  // The reading is one table lookup per byte (no UTF-8 decoding, and no byte that becomes
  // a line break the pane would split on): the pieces are converted without lines, through
  // this table, or this encoder when the output is UTF-8.
  std::optional<ByteTable256> table;
  std::unique_ptr<Utf8Encoder> encoder;

  // Lines of the text, a piece at a time, as one run over the whole text leaves them.
  TextLines Convert(TextLines&& lines) const;
};

// Whether the 8-bit reading the engine's run found stands on its own (ConfirmEightBitReading),
// judged on its Windows-1251 lines: the run leaves them in the target's code page.
bool EightBitReadingStands(const EngineState& state);

// Sets up the engine as the options ask: the boxes, the option ticks and the settings.
void SetUpRun(const RunContext& context, EngineState& state, HeadlessWindow& window);

// Ctrl-C and --max-seconds press Stop during the run; the progress display follows it.
void HookRun(const std::string& name, const RunContext& context, EngineState& state,
             HeadlessWindow& window);

// Looks at the whole text, reads the sample from `input` and runs the engine over it.
// The input is left at the beginning of its text. `output_taken_back`: what is written can
// be taken back, so a NUL or a form found in a later piece can still send the text to the
// whole text's run, and the look may stop early (TextFacts::rest_unseen).
bool ChooseReading(InputStage& input, const RunContext& context, const std::string& name,
                   bool output_taken_back, Reading& reading, std::string& error);

// Whether a piece of whole lines may hold a mail or web form the options decode.
bool MayHoldForms(std::string_view piece, const CliOptions& options);

}  // namespace lumar::cli
