#pragma once
// Finding the source code page: a sample of words, chains of up to eight conversions
// scored by the word validator, the best chain shown and reported as it is found.

#include "engine/engine_state.h"
#include "engine/window_elements.h"

namespace lumar {

struct CandidatePair {
  CodePageId source;
  CodePageId target;
};
// Pair 0 converts nothing; ISO 8859-5 -> Windows (3) comes before Windows -> ISO (4).
const std::array<CandidatePair, kPairCount>& CandidatePairs();

// The whole detection; true when the best percentage reaches the detection limit.
bool AutoDetect(EngineState& state, WindowElements& window);

void BuildChainTable(EngineState& state, bool with_target);
void FinishDetection(EngineState& state, WindowElements& window);
// The working text shown through the translation table (and UTF-8 when the best count was
// reached on decoded words); the working text itself is not changed.
void ShowConverted(EngineState& state, WindowElements& window);
void WriteDetectionReport(const EngineState& state, WindowElements& window);
void ShowDepthProgress(EngineState& state, WindowElements& window, bool after_sweep);

}  // namespace lumar
