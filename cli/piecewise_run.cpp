#include "cli/piecewise_run.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "cli/output_text.h"
#include "engine/conversion_run.h"
#include "text/line_breaks.h"

namespace lumar::cli {
namespace {

// Small enough that the lines of a piece stay in the cache and their memory is reused by
// the next piece; large enough that the run's fixed costs do not count.
constexpr std::size_t kPieceBytes = 1 << 20;

std::vector<std::string_view> CutIntoPieces(std::string_view text) {
  std::vector<std::string_view> pieces;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = LineEndAfter(text, std::min(text.size(), start + kPieceBytes));
    pieces.push_back(text.substr(start, end - start));
    start = end;
  }
  return pieces;
}

}  // namespace

bool RunsLineByLine(const CliOptions& options) {
  return options.source != kAuto && !options.base64 && !options.quoted_printable && !options.html;
}

PiecewiseRun RunInPieces(std::string_view text, const RunSetUp& set_up, std::string_view line_end,
                         bool as_utf8, int threads, const PieceTaken& taken) {
  const std::vector<std::string_view> pieces = CutIntoPieces(text);
  PiecewiseRun run;
  run.output.resize(pieces.size());
  std::atomic<std::size_t> next{0};
  std::atomic<bool> called_off{false};

  auto work = [&] {
    for (std::size_t k = next++; k < pieces.size() && !called_off; k = next++) {
      auto state = std::make_unique<EngineState>();
      auto window = std::make_unique<HeadlessWindow>();
      set_up(*state, *window);
      window->MoveTextPaneLines(SplitIntoLines(pieces[k]));
      if (taken) taken(pieces[k]);
      RunConversion(*state, *window);
      // A piece whose mail and web stage did anything may have met a folded header at its
      // edge, and its report is not the first piece's: the whole text runs as one.
      const MailWebDone& mail_web = state->mail_web_done;
      if (state->utf8_lines || mail_web.decoded() || !mail_web.notes.empty()) {
        called_off = true;
        return;
      }
      std::string& out = run.output[k];
      out.reserve(pieces[k].size() * (as_utf8 ? 2 : 1) + pieces[k].size() / 16);
      WriteLines(state->working_text, line_end, as_utf8, [&](std::string_view part) {
        out += part;
        return true;
      });
      if (k == 0) {
        run.state = std::move(state);
        run.window = std::move(window);
      }
    }
  };
  const std::size_t workers =
      std::clamp<std::size_t>(static_cast<std::size_t>(std::max(threads, 1)), 1, pieces.size());
  std::vector<std::thread> helpers;
  for (std::size_t t = 1; t < workers; ++t) helpers.emplace_back(work);
  work();
  for (auto& helper : helpers) helper.join();

  run.complete = !called_off && !pieces.empty();
  if (!run.complete) run.output.clear();
  return run;
}

}  // namespace lumar::cli
