/*
 * Sets a language flag and two decoder flags on a fresh state, runs ReportDecoders and compares
 * the whole report pane, so the order of the lines counts too.
 */
#include "engine/run_report.h"

#include <gtest/gtest.h>

#include "engine/headless_window.h"

namespace lumar {
namespace {

TEST(ReportDecoders, WritesTheDecoderLinesInBothLanguages) {
  struct Case {
    bool english, base64, quoted;
    TextLines expected;
  };
  const Case cases[] = {
      {true, false, false, {}},
      {true, true, true, {"Base64 converted.", "Quoted-printable converted."}},
      {true, false, true, {"Quoted-printable converted."}},
      {false,
       true,
       true,
       {"\xC4\xE5\xEA\xEE\xE4\xE8\xF0\xEE\xE2\xE0\xED\xEE base64.",
        "\xC4\xE5\xEA\xEE\xE4\xE8\xF0\xEE\xE2\xE0\xED\xEE quoted-printable."}},
  };
  for (const auto& c : cases) {
    EngineState state;
    state.cfg.English = c.english;
    state.base64 = c.base64;
    state.quoted_printable = c.quoted;
    HeadlessWindow window;
    // An old line is put in first: the report must replace it, and with both decoder flags off the
    // pane must end empty.
    window.report_pane = {"from before"};
    ReportDecoders(state, window);
    EXPECT_EQ(window.report_pane, c.expected);
  }
}

}  // namespace
}  // namespace lumar
