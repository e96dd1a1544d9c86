#pragma once
#include <cstddef>
#include <string_view>

#include "text/text_lines.h"

namespace lumar {

struct QuotedPrintableStep {
  char output;
  std::size_t consumed;  // 3 for an escape, else 1
  bool escape;
};

// One step on the non-empty rest of a line group (an empty rest consumes nothing).
QuotedPrintableStep QuotedPrintableStepAt(std::string_view rest);

// The quoted-printable and HTML stage: joins soft line breaks, runs the HTML pass when
// `html` (CheckBox3) and the quoted-printable pass when `quoted_printable` (CheckBox2),
// and decides group by group whether the decoded form replaces it. Returns the result flag.
bool DecodeQuoted(TextLines& text, bool quoted_printable, bool html);

}  // namespace lumar
