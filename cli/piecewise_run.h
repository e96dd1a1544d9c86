#pragma once
// A large text through the conversion run a piece at a time, on every core.
//
// With an explicit source and without the Base64, quoted-printable and HTML stages, the run
// treats every line on its own: the table converts it byte by byte and the UTF-8 stage looks
// at it alone. So the run over the whole text gives the pieces' results one after the other,
// with one exception: when the UTF-8 stage decodes any line, the whole text is shown without
// its code page conversion. A piece that decodes one therefore calls the pieces off, and the
// caller runs the whole text as one.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/options.h"
#include "engine/engine_state.h"
#include "engine/headless_window.h"

namespace lumar::cli {

// Below this, one run over the whole text is as fast.
inline constexpr std::size_t kPiecewiseMinimumBytes = 8 << 20;

bool RunsLineByLine(const CliOptions& options);

struct PiecewiseRun {
  bool complete = false;               // false: run the whole text instead
  std::vector<std::string> output;     // the written bytes, piece after piece
  std::unique_ptr<EngineState> state;  // the first piece's run, for the report
  std::unique_ptr<HeadlessWindow> window;
};

using RunSetUp = std::function<void(EngineState&, HeadlessWindow&)>;

// Told of each piece of the text once its lines have been taken from it.
using PieceTaken = std::function<void(std::string_view)>;

// `text` holds no NUL. `set_up` chooses the boxes and settings of every piece's run as for
// the whole text.
PiecewiseRun RunInPieces(std::string_view text, const RunSetUp& set_up, std::string_view line_end,
                         bool as_utf8, int threads, const PieceTaken& taken = {});

}  // namespace lumar::cli
