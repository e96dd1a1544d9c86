#pragma once
// What the text pane holds, kept beside what its document shows. Filling the document is
// the pane's costliest step on a large text (every line becomes a block), so the lines it
// was last given are kept: the same text given again is not filled in again, and reading
// it back needs no parse, until someone edits the pane. During a run, a text that holds
// words waiting as placeholders is kept but not shown: the pane goes on showing what it
// showed, the input, until the words are in.

#include "text/text_lines.h"

namespace lumar {

class PaneContent {
 public:
  // The user changed the document: what it holds is to be read from it.
  void Edited() { known_ = false; }
  // Emptied when the text that follows is not the one it already holds.
  void ClearPending() { clear_pending_ = true; }

  // Takes the lines given; true when the document is to show them (lines()).
  bool Give(TextLines&& lines);
  // Takes lines the document is not to show yet: a run follows, which shows what comes of
  // them, or them at its end (EndRun).
  void HoldUnshown(TextLines&& lines);
  // Emptied and never filled since: true when the document is to be emptied.
  bool TakeClear();

  // Whether the pane's lines are known without reading its document.
  bool Known() const { return clear_pending_ || known_; }
  // The pane's lines, when Known().
  void ReadInto(TextLines& lines) const;
  const TextLines& lines() const { return lines_; }
  // Whether the pane's lines hold the placeholder mark, when Known().
  bool HoldsMark() const;

  // A run begins, the pane holding the placeholder mark or not, and ends: true when the
  // document is then to show lines() it was not shown.
  void BeginRun(bool holds_mark) { hide_waiting_words_ = !holds_mark; }
  bool EndRun();

 private:
  TextLines lines_;
  bool known_ = false;  // the pane holds exactly lines_
  bool clear_pending_ = false;
  bool hide_waiting_words_ = false;
  bool unshown_ = false;  // the document shows other lines than lines_
};

}  // namespace lumar
