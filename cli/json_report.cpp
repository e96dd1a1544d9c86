/*
 * Turns one InputReport into a JSON object by plain string building. JsonReportLine writes the
 * keys in a fixed order and hands each value to a small helper for its kind: list, chain, number
 * or flag. Text values all pass through JsonString, which copies well-formed UTF-8, escapes what
 * JSON needs escaped and replaces stray bytes. Nothing here keeps state between calls.
 */
#include "cli/json_report.h"

#include <cstdio>

namespace lumar::cli {
namespace {

// Length of the well-formed UTF-8 character at the front of text, 0 when it is not one.
std::size_t Utf8CharLength(std::string_view text) {
  // The text must not be empty, since its first byte is read unchecked; the loop condition in
  // JsonString sees to that.
  const auto b0 = static_cast<unsigned char>(text[0]);
  auto cont = [&](std::size_t k) {
    return k < text.size() && (static_cast<unsigned char>(text[k]) & 0xC0) == 0x80;
  };
  auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  if (b0 < 0x80) return 1;
  if (b0 >= 0xC2 && b0 <= 0xDF) return cont(1) ? 2 : 0;
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    if (!cont(1) || !cont(2)) return 0;
    if (b0 == 0xE0 && at(1) < 0xA0) return 0;   // overlong
    if (b0 == 0xED && at(1) >= 0xA0) return 0;  // surrogate
    return 3;
  }
  if (b0 >= 0xF0 && b0 <= 0xF4) {
    if (!cont(1) || !cont(2) || !cont(3)) return 0;
    // After F0 a second byte below 90 would be an overlong form of a character under U+10000;
    // after F4, one from 90 up would pass U+10FFFF, the last code point.
    if (b0 == 0xF0 && at(1) < 0x90) return 0;
    if (b0 == 0xF4 && at(1) >= 0x90) return 0;
    return 4;
  }
  // What remains cannot start a character: the continuation bytes 80 to BF, C0 and C1 (overlong
  // forms of ASCII), and F5 to FF.
  return 0;
}

// JsonString sends only characters of length 1 here, so no part of a longer character is ever
// escaped by itself.
void AppendEscaped(std::string& out, unsigned char c) {
  switch (c) {
    case '"':
      out += "\\\"";
      return;
    case '\\':
      out += "\\\\";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\b':
      out += "\\b";
      return;
    case '\f':
      out += "\\f";
      return;
    default:
      break;
  }
  if (c < 0x20 || c == 0x7F) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
    out += buffer;
    return;
  }
  out.push_back(static_cast<char>(c));
}

std::string JsonStringList(const std::vector<std::string>& items) {
  std::string out = "[";
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (k > 0) out += ",";
    out += JsonString(items[k]);
  }
  return out + "]";
}

// Each pair becomes an array of two strings, so two steps give [["a","b"],["c","d"]] and an empty
// chain gives [].
std::string JsonChain(const std::vector<std::pair<std::string, std::string>>& chain) {
  std::string out = "[";
  for (std::size_t k = 0; k < chain.size(); ++k) {
    if (k > 0) out += ",";
    // Appended piece by piece: GCC 12 misreads the temporaries of one long sum (-Wrestrict).
    out += "[";
    out += JsonString(chain[k].first);
    out += ",";
    out += JsonString(chain[k].second);
    out += "]";
  }
  return out + "]";
}

// Three decimals: enough for a score or a share, and the same text on every platform.
std::string JsonNumber(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.3f", value);
  return buffer;
}

// Returns a plain pointer, so a caller adding it to a literal wraps it in std::string first: two
// character pointers cannot be added.
const char* JsonBool(bool value) {
  return value ? "true" : "false";
}

std::string JsonRunnersUp(const std::vector<InputReport::RunnerUp>& runners_up) {
  std::string out = "[";
  for (std::size_t k = 0; k < runners_up.size(); ++k) {
    if (k > 0) out += ",";
    out += "{\"chain\":" + JsonChain(runners_up[k].chain);
    out += ",\"sample_count\":" + std::to_string(runners_up[k].sample_count);
    out += ",\"model_score\":" + JsonNumber(runners_up[k].model_score) + "}";
  }
  return out + "]";
}

}  // namespace

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  out.reserve(text.size() + 2);
  while (!text.empty()) {
    const std::size_t length = Utf8CharLength(text);
    if (length == 0) {
      out += "\\ufffd";
      text.remove_prefix(1);
    } else if (length == 1) {
      AppendEscaped(out, static_cast<unsigned char>(text[0]));
      text.remove_prefix(1);
    } else {
      out.append(text.substr(0, length));
      text.remove_prefix(length);
    }
  }
  return out + "\"";
}

namespace {

std::string JsonWordNotes(const std::vector<InputReport::EncodedWordNote>& notes) {
  std::string out = "[";
  for (const auto& note : notes) {
    // Anything longer than the opening bracket means that a note is already written, so a comma is
    // due.
    if (out.size() > 1) out += ",";
    out += "{\"kind\":" + JsonString(note.kind) + ",\"word\":" + JsonString(note.word) +
           ",\"label\":" + JsonString(note.label);
    if (!note.read_as.empty()) out += ",\"read_as\":" + JsonString(note.read_as);
    out += "}";
  }
  return out + "]";
}

}  // namespace

// Some keys differ from their fields: input goes out as "file", view as "input" and
// language_escapes as "escapes". Scripts depend on the keys, so renaming a field must leave these
// strings alone.
std::string JsonReportLine(const InputReport& r) {
  std::string out = "{";
  out += "\"file\":" + JsonString(r.input);
  out += ",\"input\":" + JsonString(r.view);
  out += ",\"source\":" + JsonString(r.source);
  out += ",\"target\":" + JsonString(r.target);
  out += ",\"source_charset\":" + (r.source_charset ? JsonString(*r.source_charset) : "null");
  out += ",\"target_charset\":" + JsonString(r.target_charset);
  // Scripts can tell null from false here: null means there is no detection result at all.
  out += ",\"detected\":" + std::string(r.detected ? JsonBool(*r.detected) : "null");
  out += ",\"percent\":" + (r.percent ? std::to_string(*r.percent) : std::string("null"));
  out += ",\"chain\":" + JsonChain(r.chain);
  // With thorough set, the list is written even when empty; without it both keys are absent.
  if (r.thorough) {
    out += ",\"thorough\":true";
    out += ",\"runners_up\":" + JsonRunnersUp(r.runners_up);
  }
  out += ",\"unicode_steps\":" + JsonStringList(r.unicode_steps);
  out += ",\"utf8_source\":" + std::string(JsonBool(r.utf8_source));
  out += ",\"base64\":" + std::string(JsonBool(r.base64));
  out += ",\"quoted_printable\":" + std::string(JsonBool(r.quoted_printable));
  out += ",\"utf8_lines\":" + std::string(JsonBool(r.utf8_lines));
  // Unlike percent, these two keys are left out when they have no value, so a reader must test for
  // the key and not for null.
  if (r.confidence) out += ",\"confidence\":" + JsonNumber(*r.confidence);
  if (r.confirmed_percent) out += ",\"confirmed_percent\":" + JsonNumber(*r.confirmed_percent);
  out += ",\"encoded_words\":" + std::string(JsonBool(r.encoded_words));
  out += ",\"percent_escapes\":" + std::string(JsonBool(r.percent_escapes));
  out += ",\"escapes\":" + std::string(JsonBool(r.language_escapes));
  out += ",\"encoded_word_notes\":" + JsonWordNotes(r.encoded_word_notes);
  out += ",\"sample_size\":" + std::to_string(r.sample_size);
  out += ",\"sample\":" + JsonStringList(r.sample);
  out += ",\"recognised\":" + JsonStringList(r.recognised);
  out += ",\"unknown\":" + JsonStringList(r.unknown);
  out += ",\"report\":" + JsonStringList(r.report);
  out += ",\"status\":" + JsonString(r.status);
  // The caller gets no line end; none can occur inside either, as JsonString escapes CR and LF.
  return out + "}";
}

}  // namespace lumar::cli
