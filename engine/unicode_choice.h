#pragma once
// The reading of a Unicode text: the text as it stands, or the way back from one of the
// misreadings of the UTF-8 era (UTF-8 read as an 8-bit set, up to three times over; an
// 8-bit text read in the wrong Cyrillic code page), chosen on one sample of words by the
// one choice among readings. The command line and the window both call this; it knows no
// window and no file.
//
// For the window: a text that is Unicode (a paste, or a file that is well-formed UTF-8
// with more than ASCII in it) is read here instead of through the 8-bit run, with the
// source box on Auto and no transfer decoder ticked:
//   const UnicodeReading r = ReadUnicodeText(utf8);
//   show r.Result(utf8) (the input itself unless a line was repaired); the report pane
//   gets ReportLines(r, english); the text-changed flag is r.changed, so Undo gives back
//   the exact input; not recognised (r.recognised false) leaves the text as it was.
// The "UTF-8" target saves r.Result(utf8) as it is; an 8-bit target goes through
// EncodeForCodePage, which names the first character the code page lacks and its line.
// A short text without a Cyrillic letter that is not recognised may be 8-bit by chance
// (EightBitReadingsMayCompete): then the 8-bit run may try its bytes, and its result is
// taken only when ConfirmEightBitReading says so.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/unicode_readings.h"
#include "text/charsets.h"
#include "text/text_lines.h"

namespace lumar {

struct UnicodeReading {
  // A confirmed reading won: the text as it stands (nothing undone) or a repair. When
  // false the text stays exactly as it came.
  bool recognised = false;
  UnicodeSteps steps;  // the steps undone, the last misreading first; empty: as it stands
  // The repaired text, UTF-8, when some line was repaired (changed); otherwise empty, and
  // the input stands byte for byte (a large right text is not copied).
  std::string text;
  bool changed = false;
  std::size_t lines_repaired = 0;
  std::size_t sample_size = 0;
  double confidence = 0;         // 0..1, from the choice
  double confirmed_percent = 0;  // accepted words among the words not used in choosing

  // What goes out for `input`, the text this reading was made of.
  std::string_view Result(std::string_view input) const { return changed ? text : input; }
};

// `utf8` must be well-formed UTF-8 (ValidateUtf8). Lines end at LF; every byte that
// is not part of a repaired word, line ends included, goes out as it came.
UnicodeReading ReadUnicodeText(std::string_view utf8);

// A short text that holds no Cyrillic letter may be 8-bit Russian that is well-formed UTF-8
// by chance ("раз" in CP866): when its Unicode reading is not recognised, the 8-bit
// readings are to be tried on its bytes.
bool EightBitReadingsMayCompete(std::string_view utf8);

// The 8-bit reading of such a text (Windows-1251 lines after the chain) is taken only when
// the model confirms it as Russian on its own.
bool ConfirmEightBitReading(const TextLines& lines1251);

// Report lines: "Read as UTF-8: the text is right as it stands." / "Undone: UTF-8 read as
// Windows-1251." / "Not recognised: the text is left as it was.", in English or Russian
// (Windows-1251 bytes for the Russian ones, as every report line of the engine).
std::vector<std::string> ReportLines(const UnicodeReading& reading, bool english);

// A character that the 8-bit target has no byte for: where it stands.
struct UnencodableChar {
  char32_t code_point = 0;
  std::size_t line = 0;  // from 1
};

// UTF-8 text into an 8-bit set. Without `lossy`, the first character the set lacks stops
// the encoding (out emptied) and is returned; with it, such characters become "?".
std::optional<UnencodableChar> EncodeForCodePage(std::string_view utf8, Charset charset, bool lossy,
                                                 std::string& out);

// "U+2014 '—'" for the messages.
std::string DescribeCodePoint(char32_t code_point);

}  // namespace lumar
