#include "engine/text_rules.h"

namespace lumar {

bool HasNulByte(std::string_view text) {
  return text.find('\0') != std::string_view::npos;
}

TextLines SplitIntoLines(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  TextLines lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n') continue;
    lines.emplace_back(text.substr(start, i - start));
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

TextLines SplitPaneLines(const TextLines& lines) {
  TextLines out;
  out.reserve(lines.size());
  for (const auto& line : lines) {
    if (line.find_first_of("\r\n") == std::string::npos) {
      out.push_back(line);
      continue;
    }
    std::size_t start = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
      const char c = line[i];
      if (c != '\r' && c != '\n') continue;
      out.push_back(line.substr(start, i - start));
      const char pair = c == '\r' ? '\n' : '\r';
      if (i + 1 < line.size() && line[i + 1] == pair) ++i;
      start = i + 1;
    }
    out.push_back(line.substr(start));
  }
  return out;
}

}  // namespace lumar
