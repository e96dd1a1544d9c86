#pragma once
// The two interface languages: the English and the Russian text sets of the main window
// and the settings dialog, the overwrite question and the status line's translation.
// Russian words go into window captions, tool-button hints, the tray menu and the Convert
// button only on a Russian system; labels and the dialog's buttons carry them whenever the
// interface is Russian. All texts are Windows-1251.

#include <string>

#include "engine/settings_record.h"

namespace lumar {

// Every place a text set writes to.
enum class TextPlace {
  // The main window.
  kMainLabel1,        // beside the source list
  kMainLabel2,        // beside the target list
  kMainButton3,       // Convert
  kHintSpeedButton1,  // open file
  kHintSpeedButton2,  // save file
  kHintSpeedButton3,  // copy
  kHintSpeedButton4,  // paste
  kHintSpeedButton5,  // stop
  kHintSpeedButton6,  // settings
  kHintSpeedButton7,  // about
  kHintSpeedButton8,  // undo
  kMenuOpen1,
  kMenuSettings1,
  kMenuExit1,
  // The settings dialog.
  kDialogCaption,
  kCheck1,
  kCheck2,
  kCheck3,
  kCheck4,
  kCheck5,
  kCheck6,
  kCheck7,
  kCheck8,  // thorough detection
  kDialogLabel1,
  kDialogLabel2,
  kDialogButton2,
  kDialogButton3,
  kDialogButton4,
  kDialogGroupBox2,
  kDialogRadio1,
  kDialogRadio2,
};

inline bool IsDialogPlace(TextPlace place) {
  return place >= TextPlace::kDialogCaption;
}

// What the text sets write to: the fixed controls, the status line and the question.
class InterfaceTexts {
 public:
  virtual ~InterfaceTexts() = default;
  virtual void SetText(TextPlace place, const std::string& text) = 0;
  virtual std::string StatusText() const = 0;
  virtual void SetStatusText(const std::string& text) = 0;
  virtual void SetOverwriteQuestion(const std::string& text) = 0;
};

void SetEnglishTexts(InterfaceTexts& texts);
void SetRussianTexts(InterfaceTexts& texts, bool russian_system);
// The set that English chooses.
void ApplyLanguageTexts(InterfaceTexts& texts, const TCfg& cfg);

// The overwrite question before a file is written over.
std::string OverwriteQuestion(bool english);

}  // namespace lumar
