/*
 * Cuts text into lines at CR and LF bytes and joins lines back with CR LF. SplitIntoLines picks
 * piece bounds with LineEndAfter, runs SplitPiece on the pieces through ForEachLineRange and then
 * gathers the results in text order. SplitPaneLines works on lines that already exist and breaks
 * up those where HasLineBreak finds a break, through AppendSplitLine, which also takes LF CR as
 * one break.
 */
#include "text/line_breaks.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "text/parallel_lines.h"

namespace lumar {

bool HasNulByte(std::string_view text) {
  return text.find('\0') != std::string_view::npos;
}

namespace {

// The lines of a piece of text that ends at a line end (or at the end of the text).
void SplitPiece(std::string_view text, TextLines& lines) {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* start = begin;
  // The next LF and the next CR, each found once by a plain byte search and kept until used.
  auto find = [&](const char* from, char c) {
    const void* hit =
        from < end ? std::memchr(from, c, static_cast<std::size_t>(end - from)) : nullptr;
    // A byte that is not found is reported as end, so the smaller of the two positions is the next
    // break, and end means none is left.
    return hit ? static_cast<const char*>(hit) : end;
  };
  const char* next_lf = find(start, '\n');
  const char* next_cr = find(start, '\r');
  while (start < end) {
    const char* stop = std::min(next_lf, next_cr);
    if (stop == end) {
      lines.emplace_back(start, static_cast<std::size_t>(end - start));
      return;
    }
    lines.emplace_back(start, static_cast<std::size_t>(stop - start));
    const char* after = stop + 1;
    // In "a\r\nb" the CR is at 1 and start becomes 3; the kept LF at 2 then lies behind start, so
    // it is searched for again below.
    if (*stop == '\r' && after < end && *after == '\n') ++after;
    start = after;
    if (next_lf < start) next_lf = find(start, '\n');
    if (next_cr < start) next_cr = find(start, '\r');
  }
}

}  // namespace

std::size_t LineEndAfter(std::string_view text, std::size_t from) {
  while (from < text.size()) {
    const char c = text[from++];
    if (c == '\n') return from;
    // A CR with an LF after it does not stop the walk; the next turn takes the LF, so from = 1 in
    // "a\r\nb" gives 3.
    if (c == '\r' && (from == text.size() || text[from] != '\n')) return from;
  }
  return text.size();
}

TextLines SplitIntoLines(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  // Large texts are cut into pieces at line ends and split on all cores.
  constexpr std::size_t kPieces = 16;
  std::vector<std::size_t> bounds{0};
  for (std::size_t k = 1; k < kPieces; ++k) {
    // Starting no earlier than the last bound keeps the bounds in order when a long line runs past
    // several sixteenths of the text; pieces left over at the end are empty.
    const std::size_t from = std::max(bounds.back(), text.size() * k / kPieces);
    bounds.push_back(LineEndAfter(text, from));
  }
  bounds.push_back(text.size());
  std::vector<TextLines> pieces(kPieces);
  ForEachLineRange(kPieces, text.size(), [&](std::size_t first, std::size_t last) {
    for (std::size_t k = first; k < last; ++k) {
      // Index k writes only pieces[k], so separate ranges need no lock, and the merge below
      // restores text order.
      SplitPiece(text.substr(bounds[k], bounds[k + 1] - bounds[k]), pieces[k]);
    }
  });
  TextLines lines;
  std::size_t count = 0;
  for (const auto& piece : pieces) count += piece.size();
  lines.reserve(count);
  for (auto& piece : pieces) {
    for (auto& line : piece) lines.push_back(std::move(line));
  }
  return lines;
}

std::string JoinWithCrLf(const TextLines& lines) {
  std::size_t size = 0;
  for (const auto& line : lines) size += line.size() + 2;
  std::string out;
  out.reserve(size);
  for (const auto& line : lines) {
    out += line;
    out += "\r\n";
  }
  return out;
}

bool HasLineBreak(std::string_view line) {
  // Two plain byte searches: a search for a set of bytes goes byte by byte.
  return line.find('\n') != std::string_view::npos || line.find('\r') != std::string_view::npos;
}

namespace {

void AppendSplitLine(const std::string& line, TextLines& out) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c != '\r' && c != '\n') continue;
    out.push_back(line.substr(start, i - start));
    const char pair = c == '\r' ? '\n' : '\r';
    if (i + 1 < line.size() && line[i + 1] == pair) ++i;
    start = i + 1;
  }
  // Runs even when nothing is left, so "a\n" becomes "a" and an empty line, where SplitIntoLines
  // gives just "a".
  out.push_back(line.substr(start));
}

}  // namespace

TextLines SplitPaneLines(const TextLines& lines) {
  TextLines out;
  out.reserve(lines.size());
  for (const auto& line : lines) {
    if (HasLineBreak(line)) {
      AppendSplitLine(line, out);
    } else {
      out.push_back(line);
    }
  }
  return out;
}

TextLines SplitPaneLines(TextLines&& lines) {
  std::size_t first = 0;
  while (first < lines.size() && !HasLineBreak(lines[first])) ++first;
  if (first == lines.size()) return std::move(lines);
  TextLines out;
  out.reserve(lines.size() + 1);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Lines before first are already known to have no break, so they are moved without a second
    // search.
    if (i >= first && HasLineBreak(lines[i])) {
      AppendSplitLine(lines[i], out);
    } else {
      out.push_back(std::move(lines[i]));
    }
  }
  return out;
}

}  // namespace lumar
