/*
 * Holds the English and Russian wording of the interface as tables and writes a whole language at
 * a time into an InterfaceTexts. ApplyLanguageTexts chooses the set from cfg.English and asks
 * about the system only for Russian, where the system decides part of the wording. The status line
 * is translated by comparing it with the known final texts of the other language, so the line
 * itself tells what it last said. Nothing is remembered between calls, and a change of language
 * means applying a set again.
 */
#include "ui/language_texts.h"

#include <array>

#include "engine/detection_report.h"

namespace lumar {

namespace {

// One place with its wording in both languages. The Russian strings are Windows-1251 bytes spelled
// as hex escapes, so they do not depend on the encoding of the source. An escape swallows every
// hex digit that follows it, so a letter from A to F right after one has to start a new literal.
struct TextRow {
  TextPlace place;
  const char* english;
  const char* russian;
};

// The main window's rows whose Russian text shows only on a Russian system, in the order
// the English set writes them after the two labels.
constexpr std::array<TextRow, 11> kSystemRows{{
    {TextPlace::kHintSpeedButton1, "Open file", "\xCE\xF2\xEA\xF0\xFB\xF2\xFC \xF4\xE0\xE9\xEB"},
    {TextPlace::kHintSpeedButton2, "Save file",
     "\xD1\xEE\xF5\xF0\xE0\xED\xE8\xF2\xFC \xF4\xE0\xE9\xEB"},
    {TextPlace::kHintSpeedButton3, "Copy", "\xCA\xEE\xEF\xE8\xF0\xEE\xE2\xE0\xF2\xFC"},
    {TextPlace::kHintSpeedButton4, "Paste", "\xC2\xF1\xF2\xE0\xE2\xE8\xF2\xFC"},
    {TextPlace::kHintSpeedButton5, "Stop", "\xD1\xF2\xEE\xEF"},
    {TextPlace::kHintSpeedButton6, "Settings", "\xCD\xE0\xF1\xF2\xF0\xEE\xE9\xEA\xE0"},
    {TextPlace::kHintSpeedButton7, "About", "\xCE \xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xE5"},
    {TextPlace::kHintSpeedButton8, "Undo", "\xCD\xE0\xE7\xE0\xE4"},
    {TextPlace::kMenuOpen1, "Open", "\xCE\xF2\xEA\xF0\xFB\xF2\xFC"},
    // The tray menu has always read so; it differs from the hint on purpose.
    {TextPlace::kMenuSettings1, "Settings", "\xCD\xE0\xF1\xF2\xF0\xEE\xE8\xEA\xE0"},
    {TextPlace::kMenuExit1, "Exit", "\xC2\xFB\xF5\xEE\xE4"},
}};

// Kept apart from kSystemRows because on a system that is not Russian the Russian set leaves this
// button alone, while those rows are written again in English.
constexpr TextRow kConvertRow{TextPlace::kMainButton3, "Convert",
                              "\xCF\xE5\xF0\xE5\xEA\xEE\xE4\xE8\xF0\xEE\xE2\xE0\xF2\xFC"};
// The caption follows the system, unlike kDialogRows, which follow the interface language alone.
constexpr TextRow kDialogCaptionRow{TextPlace::kDialogCaption, "Settings",
                                    "\xCD\xE0\xF1\xF2\xF0\xEE\xE9\xEA\xE0"};

// Written in Russian on any system. The leading space of the Russian words is part of the text.
constexpr std::array<TextRow, 2> kMainLabels{{
    {TextPlace::kMainLabel1, "From", " \xC8\xE7"},
    {TextPlace::kMainLabel2, "To", " \xC2"},
}};

// The settings dialog without its caption, in the order of its table.
constexpr std::array<TextRow, 16> kDialogRows{{
    {TextPlace::kCheck2, "Convert clipboard on start",
     "\xCF\xE5\xF0\xE5\xEA\xEE\xE4\xE8\xF0\xEE\xE2\xE0\xF2\xFC \xE1\xF3\xF4\xE5\xF0 "
     "\xEE\xE1\xEC\xE5\xED\xE0 \xEF\xF0\xE8 \xF1\xF2\xE0\xF0\xF2\xE5"},
    {TextPlace::kCheck1, "Convert file after open",
     "\xCF\xE5\xF0\xE5\xEA\xEE\xE4\xE8\xF0\xEE\xE2\xE0\xF2\xFC \xF4\xE0\xE9\xEB\xFB "
     "\xEF\xF0\xE8 \xEE\xF2\xEA\xF0\xFB\xF2\xE8\xE8"},
    {TextPlace::kCheck3, "Convert base64 by default",
     "\xCF\xE5\xF0\xE5\xEA\xEE\xE4\xE8\xF0\xEE\xE2\xE0\xF2\xFC Base64"},
    {TextPlace::kCheck4, "Convert quoted printable by default",
     "\xCF\xE5\xF0\xE5\xEA\xEE\xE4\xE8\xF0\xEE\xE2\xE0\xF2\xFC Quoted-Printable"},
    {TextPlace::kCheck6, "Convert HTML by default",
     "\xCF\xE5\xF0\xE5\xEA\xEE\xE4\xE8\xF0\xEE\xE2\xE0\xF2\xFC HTML \xE2 \xF2\xE5\xEA\xF1\xF2"},
    {TextPlace::kCheck7, "Convert UTF-8 by default",
     "\xCF\xE5\xF0\xE5\xEA\xEE\xE4\xE8\xF0\xEE\xE2\xE0\xF2\xFC UTF-8 \xE2 \xF2\xE5\xEA\xF1\xF2"},
    {TextPlace::kCheck5, "Tray icon", "\xC8\xEA\xEE\xED\xEA\xE0 \xE2 \xF2\xF0\xE5\xE5"},
    {TextPlace::kDialogLabel1, "Auto detection stop when",
     "\xCF\xEE\xF0\xEE\xE3 \xF0\xE0\xF1\xEF\xEE\xE7\xED\xE0\xE2\xE0\xED\xE8\xFF"},
    {TextPlace::kDialogLabel2, " %  detected", " %"},
    {TextPlace::kDialogButton2, "Cancel", "\xCE\xF2\xEC\xE5\xED\xE0"},
    {TextPlace::kDialogButton3, "Text font", "\xD8\xF0\xE8\xF4\xF2 \xF2\xE5\xEA\xF1\xF2\xE0"},
    {TextPlace::kDialogButton4, "Interface font",
     "\xD8\xF0\xE8\xF4\xF2 \xE8\xED\xF2\xE5\xF0\xF4\xE5\xE9\xF1\xE0"},
    {TextPlace::kDialogGroupBox2, " Language ", " \xDF\xE7\xFB\xEA "},
    {TextPlace::kDialogRadio1, "English", "English"},
    {TextPlace::kDialogRadio2, "Russian", "\xD0\xF3\xF1\xF1\xEA\xE8\xE9"},
    // Beyond the original dialog: the opt-in thorough detection.
    {TextPlace::kCheck8, "Thorough detection",
     "\xD2\xF9\xE0\xF2\xE5\xEB\xFC\xED\xEE\xE5 "
     "\xF0\xE0\xF1\xEF\xEE\xE7\xED\xE0\xE2\xE0\xED\xE8\xE5"},
}};

// TranslateStatus matches the status against these four texts byte for byte. Whoever reports the
// end of a run must show exactly the same text, full stop included, or the line keeps its old
// language.
constexpr const char* kCompletedEnglish = "Completed.";
constexpr const char* kCompletedRussian = "\xC2\xFB\xEF\xEE\xEB\xED\xE5\xED\xEE.";
constexpr const char* kBreakEnglish = "User break.";
constexpr const char* kBreakRussian = "\xCF\xF0\xE5\xF0\xE2\xE0\xED\xEE.";

// One flag picks the column for the whole table, and N is deduced, so a table can grow without a
// change here.
template <std::size_t N>
void Write(InterfaceTexts& texts, const std::array<TextRow, N>& rows, bool russian) {
  for (const TextRow& row : rows) texts.SetText(row.place, russian ? row.russian : row.english);
}

// Only the final texts of a run are translated; any other status stays as it is.
void TranslateStatus(InterfaceTexts& texts, const char* completed_from, const char* completed_to,
                     const char* break_from, const char* break_to) {
  // The status is read afresh for the second test. After a replacement it holds a "completed"
  // text, which matches no "break" text, so one call replaces at most one of them.
  if (texts.StatusText() == completed_from) texts.SetStatusText(completed_to);
  if (texts.StatusText() == break_from) texts.SetStatusText(break_to);
}

// The texts of a detection that failed, towards the language `english` gives.
void TranslateFailureStatus(InterfaceTexts& texts, bool english) {
  // Read once, before either replacement, and compared with the texts of the opposite language:
  // with `english` true the Russian wording is looked for and the English one written.
  const std::string status = texts.StatusText();
  if (status == NotFoundText(!english)) texts.SetStatusText(NotFoundText(english));
  if (status == NotRecognisedText(!english)) texts.SetStatusText(NotRecognisedText(english));
}

}  // namespace

std::string OverwriteQuestion(bool english) {
  return english ? "Rewrite file ?" : "\xCF\xE5\xF0\xE5\xEF\xE8\xF1\xE0\xF2\xFC \xF4\xE0\xE9\xEB ?";
}

// Takes no system flag, because the English wording is the same everywhere. It writes every table,
// the Convert button and the caption, so no Russian control text survives from an earlier set.
void SetEnglishTexts(InterfaceTexts& texts) {
  Write(texts, kMainLabels, false);
  texts.SetText(kConvertRow.place, kConvertRow.english);
  Write(texts, kSystemRows, false);
  texts.SetText(kDialogCaptionRow.place, kDialogCaptionRow.english);
  Write(texts, kDialogRows, false);
  texts.SetOverwriteQuestion(OverwriteQuestion(true));
  TranslateStatus(texts, kCompletedRussian, kCompletedEnglish, kBreakRussian, kBreakEnglish);
  TranslateFailureStatus(texts, true);
}

// With russian_system false the labels, the dialog's rows, the question and the status turn
// Russian, while hints, menu and caption get their English column. After SetEnglishTexts the
// Convert button would then still read "Convert".
void SetRussianTexts(InterfaceTexts& texts, bool russian_system) {
  Write(texts, kMainLabels, true);
  Write(texts, kDialogRows, true);
  texts.SetOverwriteQuestion(OverwriteQuestion(false));
  TranslateStatus(texts, kCompletedEnglish, kCompletedRussian, kBreakEnglish, kBreakRussian);
  TranslateFailureStatus(texts, false);
  // Called on either kind of system: false selects the English column instead of skipping the
  // rows.
  Write(texts, kSystemRows, russian_system);
  // On another system the Convert button keeps whatever caption it has.
  if (russian_system) texts.SetText(kConvertRow.place, kConvertRow.russian);
  texts.SetText(kDialogCaptionRow.place,
                russian_system ? kDialogCaptionRow.russian : kDialogCaptionRow.english);
}

void ApplyLanguageTexts(InterfaceTexts& texts, const TCfg& cfg) {
  if (cfg.English) {
    SetEnglishTexts(texts);
  } else {
    SetRussianTexts(texts, IsRussianSystem(cfg));
  }
}

}  // namespace lumar
