#pragma once
// TForm3, the word-list popup: while the report pane is pressed it lists the sample words
// the validator recognised and the ones it did not.

#include <QWidget>

#include "engine/engine_state.h"
#include "engine/word_lists.h"
#include "ui/dialog_host.h"

class QTextEdit;

namespace lumar {

class TForm3 : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 450;
  static constexpr int kHeight = 249;

  TForm3(const WordLists& lists, bool english, const QFont& text_font, QWidget* owner);

  QTextEdit* RichEdit1;

 private:
  void AddParagraph(const QString& text, bool heading);
  bool first_paragraph_ = true;
};

// Shows the popup centred over the main window, which owns it; null when the sample has no
// words.
TForm3* ShowWordListPopup(const EngineState& state, const DialogHost& host);

}  // namespace lumar
