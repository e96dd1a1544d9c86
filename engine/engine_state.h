#pragma once
// The state that exists once for the whole run of the program: settings, working text,
// undo copy, translation table, detection state and the run's flags. Every part of the
// engine works on one instance of it; nothing else is global.

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/mail_web_decoding.h"
#include "engine/settings_record.h"
#include "text/code_pages.h"
#include "text/text_lines.h"

namespace lumar {

inline constexpr int kChainSteps = 8;
inline constexpr int kPairCount = 13;  // pair 0 converts nothing
inline constexpr int kSampleCapacity = 25;

// Step 1 first; a step holding 0 changes nothing; non-empty steps come first.
using Chain = std::array<std::uint8_t, kChainSteps>;

// A chain that passed the detection limit, as the thorough mode weighed it.
struct ThoroughCandidate {
  Chain chain{};
  int sample_count = 0;    // words of the detection sample accepted after the chain
  double model_score = 0;  // letter model, bits per trigram of the confirmation sample

  bool operator==(const ThoroughCandidate&) const = default;
};

// How the last detection ended, so the status line and the report can say so.
enum class DetectionEnd {
  kSearching,   // under way, or none ran
  kFound,       // a reading reached the limit
  kNoWords,     // the text held no word to sample
  kBelowLimit,  // no reading reached the limit
  kStopped,     // Stop, a minimize or a close ended it
};

struct DetectionState {
  std::vector<std::string> sample;  // at most 25 words of at most 15 characters
  Chain current_chain{};
  Chain best_chain{};
  std::uint16_t best_count = 0;
  std::uint16_t best_percentage = 0;
  int depth_shown = 0;
  int position_shown = 0;
  DetectionEnd end = DetectionEnd::kSearching;
  // The thorough mode's other candidates, best first, at most five; empty otherwise.
  std::vector<ThoroughCandidate> thorough_runners_up;
  // The thorough mode's verdict: a reading is claimed only when the letter model confirms
  // it; otherwise the text stays as it was and the report says it is not recognised.
  bool weighed = false;
  bool confirmed = false;
  double confidence = 0;         // 0..1
  double confirmed_percent = 0;  // accepted words among confirmation words not used in choosing
  double model_score = 0;        // the best reading's bits per letter trigram
  double rival_share = 0;        // 0..1: how far the best reading stands above the others
  // A decisive reading is settled without weighing the other finalists in full (and lists
  // no runners-up); true weighs them all the same, so that the two can be compared.
  bool weigh_every_finalist = false;

  // No runners-up and no verdict: before a detection, and before the readings are weighed.
  void ResetVerdict() {
    thorough_runners_up.clear();
    weighed = false;
    confirmed = false;
    confidence = 0;
    confirmed_percent = 0;
    model_score = 0;
    rival_share = 0;
  }
};

// Encoded-words are decoded with the window's boxes (?B? words with the Base64 box, ?Q?
// words and parameter values with the quoted-printable box), or all or none of them as the
// command line asks.
enum class EncodedWordChoice { kWithBoxes, kAll, kNone };

// The decoders of mail and web text, which have no boxes of their own.
struct MailWebChoice {
  EncodedWordChoice encoded_words = EncodedWordChoice::kWithBoxes;
  bool percent_escapes = false;
  bool language_escapes = false;
};

struct EngineState {
  TCfg cfg;

  TextLines working_text;
  TextLines undo_copy;
  TranslationTable table;
  DetectionState detection;

  bool text_changed = false;
  // Set by Stop (and by a minimize or a close, or Ctrl-C on the command line), possibly
  // from another thread on the command line; polled by detection.
  std::atomic<bool> stop{false};
  MailWebChoice mail_web;
  bool base64 = false;
  bool quoted_printable = false;
  MailWebDone mail_web_done;  // what the mail and web decoders did in the last run
  bool utf8_source = false;
  bool report = false;
  bool busy = false;        // a run is under way: no run inside a run
  bool detected = false;    // what the last detection returned
  bool utf8_lines = false;  // the last run's UTF-8 stage decoded lines (explicit source only)
  // The translation table ends in the step from Windows-1251 into the target (a detected
  // chain built for the final conversion), so UTF-8 must be decoded before that step.
  bool table_towards_target = false;

  CodePageId source = kAuto;
  CodePageId target = kWindows;

  // Worker threads for scoring chains: 0 uses every core, 1 scores on the calling thread.
  int detection_threads = 0;
  // The caller reads the run's verdict (the chain, the table, the report, the flags) and
  // never the text it leaves: the text is then not converted for the pane, on each better
  // chain of the search and at the end, and the pane keeps the text as it came.
  bool verdict_only = false;
};

}  // namespace lumar
