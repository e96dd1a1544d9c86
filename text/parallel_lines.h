#pragma once
// Whole-text work split over the machine's cores. Large texts (a file of a hundred megabytes
// is close to a million lines) spend most of their time allocating, copying and scanning
// lines that do not depend on each other; small texts stay on the calling thread.

#include <cstddef>
#include <functional>

#include "text/text_lines.h"

namespace lumar {

// Calls `work(begin, end)` for contiguous ranges covering [0, count), on worker threads when
// `bytes` (the size of the work) is large enough to pay for them. Returns when all are done.
void ForEachLineRange(std::size_t count, std::size_t bytes,
                      const std::function<void(std::size_t, std::size_t)>& work);

// The bytes held by the lines (for the size rule above).
std::size_t TextBytes(const TextLines& lines);

// `to` becomes a copy of `from`, reusing the strings it already holds.
void CopyLines(const TextLines& from, TextLines& to);

bool SameLines(const TextLines& a, const TextLines& b);

}  // namespace lumar
