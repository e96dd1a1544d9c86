#pragma once
// The loop that percent escapes and the escapes of programming languages share: each run of
// escapes in a line, one right after the other, is replaced by what it stands for when the
// reader of the run keeps it; everything else in the line is copied as it stands.

#include <cstddef>
#include <string>
#include <string_view>

#include "text/text_lines.h"

namespace lumar {

// What the reader made of the run at a place: where it ends (the place itself when no
// escape stands there) and whether it goes into the line.
struct EscapeRun {
  std::size_t end = 0;
  bool keep = false;
};

// `read_run(line, at, run)` reads the run of escapes at `at` (a place holding
// `introducer`) into `run`, which comes empty. Returns whether the line changed; `out` then
// holds it.
template <typename ReadRun>
bool SpliceEscapeRuns(std::string_view line, char introducer, ReadRun read_run, std::string& out) {
  bool changed = false;
  std::string run;
  std::size_t copied = 0;  // line[copied, ...) is not yet in out
  for (std::size_t k = line.find(introducer); k != std::string_view::npos;
       k = line.find(introducer, k)) {
    const std::size_t run_begin = k;
    run.clear();
    const EscapeRun read = read_run(line, k, run);
    if (read.end == run_begin) {
      ++k;
      continue;
    }
    k = read.end;
    if (!read.keep) continue;
    if (!changed) out.clear();
    changed = true;
    out.append(line.substr(copied, run_begin - copied));
    out += run;
    copied = k;
  }
  if (changed) out.append(line.substr(copied));
  return changed;
}

// `decode_line(line, out)` over every line, in place; whether any changed.
template <typename DecodeLine>
bool DecodeEveryLine(TextLines& text, DecodeLine decode_line) {
  bool any = false;
  std::string decoded;
  for (auto& line : text) {
    if (!decode_line(line, decoded)) continue;
    line.swap(decoded);
    any = true;
  }
  return any;
}

}  // namespace lumar
