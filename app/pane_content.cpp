/*
 * Keeps the flags in step that spare the document needless filling: known_ vouches for the kept
 * lines, clear_pending_ stands for an emptying not yet carried out, and unshown_ marks lines held
 * back.
 */
#include "app/pane_content.h"

#include <utility>

#include "engine/encoded_word_stage.h"
#include "text/parallel_lines.h"

namespace lumar {

bool PaneContent::Give(TextLines&& lines) {
  clear_pending_ = false;
  if (known_ && lines_ == lines) return false;
  lines_ = std::move(lines);
  known_ = true;
  unshown_ = hide_waiting_words_ && HoldsPlaceholderMark(lines_);
  return !unshown_;
}

void PaneContent::HoldUnshown(TextLines&& lines) {
  clear_pending_ = false;
  lines_ = std::move(lines);
  known_ = true;
  unshown_ = true;
}

bool PaneContent::TakeClear() {
  if (!clear_pending_) return false;
  clear_pending_ = false;
  lines_.clear();
  known_ = true;
  unshown_ = false;
  return true;
}

void PaneContent::ReadInto(TextLines& lines) const {
  if (clear_pending_) {
    lines.clear();
  } else {
    CopyLines(lines_, lines);
  }
}

bool PaneContent::HoldsMark() const {
  // Read in place: a copy of a large text takes the window's thread for a while.
  return !clear_pending_ && HoldsPlaceholderMark(lines_);
}

bool PaneContent::EndRun() {
  hide_waiting_words_ = false;
  // The exchange resets unshown_ whatever the answer, so a second call returns false. After an
  // edit or a pending clear, lines_ is out of date and must not be shown.
  return std::exchange(unshown_, false) && known_ && !clear_pending_;
}

}  // namespace lumar
