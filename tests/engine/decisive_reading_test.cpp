// A decisive reading is settled without weighing the other finalists in full: the verdict
// must be the one the weighing of every finalist gives, on texts it settles and on texts it
// leaves to the full weighing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "detection_fixtures.h"
#include "engine/detection.h"
#include "engine/engine_state.h"
#include "engine/headless_window.h"

namespace lumar {
namespace {

using test::Apply;
using test::Steps;
using test::W;

// A few paragraphs, so that the confirmation sample holds well over the words a short text
// is judged on.
std::string LongProse() {
  return test::RussianProse() + " " +
         W("Утром снова пошёл дождь, и улицы опустели. Мы сидели дома, пили горячий чай с "
           "вареньем и читали старые письма, которые бабушка хранила в деревянной шкатулке. "
           "Потом пришёл сосед, рассказал новости и ушёл, пообещав вернуться вечером. Ещё "
           "долго мы говорили о том, куда поедем летом и что возьмём с собой в дорогу.");
}

struct Verdict {
  bool detected = false;
  Chain best{};
  bool utf8 = false;
  double confidence = 0;
  double confirmed_percent = 0;
  double model_score = 0;
  double rival_share = 0;
  TextLines text_pane;
  std::size_t runners_up = 0;

  bool SameClaim(const Verdict& o) const {
    return detected == o.detected && best == o.best && utf8 == o.utf8 &&
           confidence == o.confidence && confirmed_percent == o.confirmed_percent &&
           model_score == o.model_score && rival_share == o.rival_share && text_pane == o.text_pane;
  }
};

Verdict Detect(const TextLines& text, bool every_finalist) {
  EngineState state;
  test::UseEnglishDefaults(state);
  state.cfg.ThoroughDetection = true;
  state.working_text = text;
  state.detection.weigh_every_finalist = every_finalist;
  HeadlessWindow window;
  window.options[RunOption::kUtf8] = true;
  Verdict v;
  v.detected = AutoDetect(state, window);
  v.best = state.detection.best_chain;
  v.utf8 = state.utf8_source;
  v.confidence = state.detection.confidence;
  v.confirmed_percent = state.detection.confirmed_percent;
  v.model_score = state.detection.model_score;
  v.rival_share = state.detection.rival_share;
  v.text_pane = window.text_pane;
  v.runners_up = state.detection.thorough_runners_up.size();
  return v;
}

struct Case {
  const char* name;
  std::string text;  // Windows-1251
  CodePageId arrived_in;
  Chain damage;  // applied after the code page, when not empty
};

std::vector<Case> Cases() {
  const std::string prose = LongProse();
  const std::string signs = W("«Вечером», — сказал он, — «мы пойдём в театр № 5…» ") + LongProse();
  const std::string capitals = W("ВНИМАНИЕ! ") + LongProse() + W(" СССР и США, ООН.");
  const std::string yo = W("Ёлка, ёж и ещё всё: ") + LongProse();
  // A Ukrainian sentence inside: its і and ї are letters no Russian reading holds.
  const std::string ukrainian =
      LongProse() + W(" Вітер віє біля річки, кінь їсть сіно, дівчина гріє руки.");
  const std::string latin = W("Версия Linux 6.1 и GNOME 45: ") + LongProse();
  std::vector<Case> cases;
  for (const CodePageId page : {kWindows, kKoi8, kDos, kIso}) {
    cases.push_back({"prose", prose, page, {}});
    cases.push_back({"signs", signs, page, {}});
    cases.push_back({"capitals", capitals, page, {}});
    cases.push_back({"yo", yo, page, {}});
    cases.push_back({"ukrainian", ukrainian, page, {}});
    cases.push_back({"latin", latin, page, {}});
    cases.push_back({"short", test::RussianProse().substr(0, 60), page, {}});
  }
  cases.push_back({"two steps", prose, kWindows, Steps({4, 1})});
  cases.push_back({"three steps", prose, kWindows, Steps({9, 9, 1})});
  return cases;
}

TEST(DecisiveReading, GivesTheVerdictOfTheWeighingOfEveryFinalist) {
  for (const Case& c : Cases()) {
    std::string bytes = ConvertText(c.text, kWindows, c.arrived_in);
    if (c.damage != Chain{}) bytes = Apply(c.damage, bytes);
    const TextLines text = {bytes};
    const Verdict settled = Detect(text, false);
    const Verdict weighed = Detect(text, true);
    EXPECT_TRUE(settled.SameClaim(weighed))
        << c.name << " in code page " << c.arrived_in << ": detected " << settled.detected << " / "
        << weighed.detected << ", confidence " << settled.confidence << " / " << weighed.confidence;
  }
}

// Ordinary prose read in the wrong code page is the case it is for: settled, and so without
// runners-up, where the full weighing lists the chains it weighed beside the winner.
TEST(DecisiveReading, SettlesOrdinaryProseInAWrongCodePage) {
  const TextLines text = {ConvertText(LongProse(), kWindows, kKoi8)};
  const Verdict settled = Detect(text, false);
  const Verdict weighed = Detect(text, true);
  ASSERT_TRUE(settled.detected);
  EXPECT_EQ(settled.text_pane, TextLines{LongProse()});
  EXPECT_EQ(settled.runners_up, 0U);
  EXPECT_GT(weighed.runners_up, 0U);
  EXPECT_TRUE(settled.SameClaim(weighed));
}

// Message catalogue lines (their words of capitals left out, which no decisive reading has)
// whose best reading has a rival of other letters, not a case twin, some 48 to 52 bits
// behind: far enough for the rest of the fast path, near enough to share the confidence.
// The fast path must leave them to the full weighing, which lists the rival among the
// runners-up; a fast path whose bound on rivals were narrowed would settle them without it.
TEST(DecisiveReading, LeavesARivalWithinItsBoundToTheFullWeighing) {
  struct Near {
    const char* name;
    std::string text;  // Windows-1251
    CodePageId arrived_in;
    double rival_bits;  // how far the nearest rival stands behind, as the weighing finds it
  };
  const std::string numbers =
      W("неверные параметры p - не простое число функция , \\if начало блока условия В данный "
        "момент вы не подключены к базе данных. ");
  const std::string stylus =
      W("Установите точки x1, y1 и x2, y2 кривой силы нажатия; кривая применяется к стилусу. "
        "оконные функции нельзя применять в функциях во ");
  const std::string server =
      W("не удалось интерпретировать ответ сервера: Сжимать данные записываемых в полных "
        "страниц заданным методом. ограничение \" \" конфликтует с наследуемым ограничением "
        "таблицы \" \" ");
  const std::vector<Near> cases = {
      {"numbers, KOI8-R", numbers, kKoi8, 51.0},    {"numbers, CP866", numbers, kDos, 51.0},
      {"numbers, ISO 8859-5", numbers, kIso, 47.8}, {"stylus, KOI8-R", stylus, kKoi8, 52.0},
      {"stylus, ISO 8859-5", stylus, kIso, 48.7},   {"server, CP866", server, kDos, 52.0},
      {"server, ISO 8859-5", server, kIso, 49.4},
  };
  for (const Near& c : cases) {
    const TextLines text = {ConvertText(c.text, kWindows, c.arrived_in)};
    const Verdict settled = Detect(text, false);
    const Verdict weighed = Detect(text, true);
    ASSERT_TRUE(weighed.detected) << c.name;
    // The fixture still holds such a rival: its share shows in the confidence.
    ASSERT_LT(weighed.rival_share, 1.0) << c.name;
    EXPECT_NEAR(-std::log2(1.0 / weighed.rival_share - 1.0), c.rival_bits, 1.0) << c.name;
    EXPECT_GT(settled.runners_up, 0U)
        << c.name << ": settled without weighing a rival " << c.rival_bits << " bits behind";
    EXPECT_TRUE(settled.SameClaim(weighed))
        << c.name << ": rival share " << settled.rival_share << " / " << weighed.rival_share;
  }
}

}  // namespace
}  // namespace lumar
