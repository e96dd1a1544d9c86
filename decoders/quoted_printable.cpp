#include "decoders/quoted_printable.h"

#include <string>

#include "decoders/html.h"
#include "engine/code_pages.h"

namespace lumar {
namespace {

// A soft line break only counts on a line long enough to be encoded text; "ab=" stays.
constexpr std::size_t kMinSoftBreakLength = 4;

int HexValue(char c) {
  const Byte up = RusUpCase(static_cast<Byte>(c));
  if (up >= '0' && up <= '9') return up - '0';
  if (up >= 'A' && up <= 'F') return up - 'A' + 10;
  return -1;
}

std::string_view Trimmed(std::string_view line) {
  std::size_t begin = 0;
  std::size_t end = line.size();
  while (begin < end && static_cast<Byte>(line[begin]) <= 32) ++begin;
  while (end > begin && static_cast<Byte>(line[end - 1]) <= 32) --end;
  return line.substr(begin, end - begin);
}

struct LineGroup {
  std::string joined;
  std::size_t last_line;  // index of the last line taken into the group
};

LineGroup JoinGroup(const TextLines& lines, std::size_t first) {
  LineGroup group{std::string(Trimmed(lines[first])), first};
  while (group.joined.size() >= kMinSoftBreakLength && group.joined.back() == '=') {
    group.joined.pop_back();
    if (group.last_line + 1 >= lines.size()) break;
    ++group.last_line;
    group.joined += Trimmed(lines[group.last_line]);
  }
  return group;
}

// Returns whether any step matched markup.
bool RunHtmlPass(std::string& text, bool& inside_tag) {
  std::string out;
  out.reserve(text.size());
  bool matched = false;
  std::string_view rest = text;
  while (!rest.empty()) {
    const HtmlStep step = HtmlStepAt(rest, inside_tag);
    out += step.output;
    matched = matched || step.matched;
    rest.remove_prefix(step.consumed);
  }
  text.swap(out);
  return matched;
}

struct QuotedPass {
  std::string decoded;
  std::size_t escapes = 0;
  std::size_t plain = 0;
};

QuotedPass RunQuotedPass(std::string_view text) {
  QuotedPass pass;
  pass.decoded.reserve(text.size());
  while (!text.empty()) {
    const QuotedPrintableStep step = QuotedPrintableStepAt(text);
    pass.decoded.push_back(step.output);
    ++(step.escape ? pass.escapes : pass.plain);
    text.remove_prefix(step.consumed);
  }
  return pass;
}

}  // namespace

QuotedPrintableStep QuotedPrintableStepAt(std::string_view rest) {
  if (rest.empty()) return QuotedPrintableStep{'\0', 0, false};
  if (rest.size() >= 3 && rest[0] == '=') {
    const int high = HexValue(rest[1]);
    const int low = HexValue(rest[2]);
    if (high >= 0 && low >= 0)
      return QuotedPrintableStep{static_cast<char>(high * 16 + low), 3, true};
  }
  return QuotedPrintableStep{rest[0], 1, false};
}

// Quoted-printable text is found by the density of its escapes; once one group qualifies, the
// rest of the text is taken to be encoded as well.
bool DecodeQuoted(TextLines& text, bool quoted_printable, bool html) {
  TextLines source;
  source.swap(text);
  text.reserve(source.size());
  bool result = false;
  bool inside_tag = false;
  for (std::size_t first = 0; first < source.size();) {
    LineGroup group = JoinGroup(source, first);
    if (html && RunHtmlPass(group.joined, inside_tag)) result = true;
    const bool decoded_before = result;
    QuotedPass pass;
    if (quoted_printable) {
      pass = RunQuotedPass(group.joined);
    } else {
      pass.decoded = std::move(group.joined);
    }
    if (pass.escapes > pass.plain / 2 || decoded_before) {
      result = true;
      text.push_back(std::move(pass.decoded));
      first = group.last_line + 1;
    } else {
      // The joined lines are judged again, one by one, as starts of groups.
      text.push_back(std::move(source[first]));
      ++first;
    }
  }
  return result;
}

}  // namespace lumar
