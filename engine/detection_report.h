#pragma once
// The texts detection writes: the report pane's lines and the status line's messages, in
// English or Russian (Windows-1251).

#include <cstdint>
#include <string>

#include "engine/engine_state.h"
#include "engine/window_elements.h"

namespace lumar {

// The best count as a rounded percentage of the sample size (0 for an empty sample).
std::uint16_t DetectionPercentage(int count, std::size_t sample_size);

std::string UserBreakText(bool english);
// The status line after a detection that found nothing to sample, or no good reading.
std::string NotFoundText(bool english);
std::string NotRecognisedText(bool english);
std::string CheckingDepthText(int depth, bool english);

// The report pane's lines for the best chain: the decoders that ran, then, after a failed
// detection, the line that says so, then the steps.
void WriteDetectionReport(const EngineState& state, WindowElements& window);

}  // namespace lumar
