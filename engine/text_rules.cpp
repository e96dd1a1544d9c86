/*
 * Cuts text into lines and joins lines with CR LF, the last one included. SplitIntoLines takes raw
 * text, stops at the first NUL and adds no empty line after a closing break; SplitPaneLines takes
 * lines that may hold breaks of their own and keeps every empty piece.
 */
#include "engine/text_rules.h"

namespace lumar {

bool HasNulByte(std::string_view text) {
  return text.find('\0') != std::string_view::npos;
}

TextLines SplitIntoLines(std::string_view text) {
  // Without a NUL, find gives npos and substr keeps the whole text.
  text = text.substr(0, text.find('\0'));
  TextLines lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    // CR LF is one break, but LF CR is two: "a\n\rb" gives "a", "" and "b".
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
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
    // Here either order is one break, so "a\n\rb" gives just "a" and "b".
    const char pair = c == '\r' ? '\n' : '\r';
    if (i + 1 < line.size() && line[i + 1] == pair) ++i;
    start = i + 1;
  }
  // Pushed even when empty: "a\n" gives "a" and "".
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
  // No line needs cutting, so the list is handed on whole and no string is copied.
  if (first == lines.size()) return std::move(lines);
  TextLines out;
  out.reserve(lines.size() + 1);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Lines before first are known to hold no break and are not searched again.
    if (i >= first && HasLineBreak(lines[i])) {
      AppendSplitLine(lines[i], out);
    } else {
      out.push_back(std::move(lines[i]));
    }
  }
  return out;
}

}  // namespace lumar
