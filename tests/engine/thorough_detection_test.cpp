#include "engine/thorough_detection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>

#include "detection_fixtures.h"
#include "engine/candidate_walk.h"
#include "engine/chain_search.h"
#include "engine/detection.h"
#include "engine/detection_report.h"
#include "engine/detection_sample.h"
#include "engine/word_lists.h"
#include "text/letter_classes.h"

namespace lumar {
namespace {

using test::Apply;
using test::Steps;
using test::W;

// Wrongly converted twice or three times, its repairs differ from the readings in capitals
// only in the odd letter, and the first of them in search order is a capitalised one.
std::string Protocol() {
  return W(
      "Стандарт описывает порядок обмена сообщениями между сервером и клиентом. Каждое "
      "сообщение начинается с заголовка, в котором указаны длина данных, номер версии и "
      "признак сжатия.");
}

// Everything a detection leaves behind, in the engine and on the window.
struct Outcome {
  bool detected = false;
  Chain best{};
  int count = 0;
  int percentage = 0;
  bool utf8 = false;
  std::array<Byte, 256> table{};
  TextLines text_pane;
  TextLines report_pane;
  std::string status;
  int progress = 0;
  std::vector<ThoroughCandidate> runners_up;

  bool operator==(const Outcome&) const = default;
};

struct DetectionRun {
  bool thorough = false;
  bool utf8_box = false;
  int limit = 80;
  CodePageId target = kWindows;
  std::function<void(EngineState&)> on_events = {};
};

class ThoroughDetection : public ::testing::Test {
 protected:
  Outcome Detect(const TextLines& text, const DetectionRun& run) {
    state = std::make_unique<EngineState>();
    window = std::make_unique<HeadlessWindow>();
    test::UseEnglishDefaults(*state);
    state->cfg.ThoroughDetection = run.thorough;
    state->cfg.DetectionLimit = run.limit;
    state->target = run.target;
    state->working_text = text;
    window->options[RunOption::kUtf8] = run.utf8_box;
    if (run.on_events) window->on_events = [this, f = run.on_events] { f(*state); };
    Outcome o;
    o.detected = AutoDetect(*state, *window);
    o.best = state->detection.best_chain;
    o.count = state->detection.best_count;
    o.percentage = state->detection.best_percentage;
    o.utf8 = state->utf8_source;
    o.table = state->table.bytes();
    o.text_pane = window->text_pane;
    o.report_pane = window->report_pane;
    o.status = window->status;
    o.progress = window->progress_position;
    o.runners_up = state->detection.thorough_runners_up;
    return o;
  }
  Outcome Plain(const TextLines& text) { return Detect(text, {}); }
  Outcome Thorough(const TextLines& text) { return Detect(text, {.thorough = true}); }

  std::unique_ptr<EngineState> state;
  std::unique_ptr<HeadlessWindow> window;
};

// ---------------------------------------------------------------------------------------
// Where the plain rule stops at a wrong reading

struct WrongReading {
  const char* name;
  Chain damage;      // how the text was converted wrongly
  Chain plain_pick;  // the first chain past the limit
  bool in_capitals;  // else: one wrong capital letter in front
};

void PrintTo(const WrongReading& c, std::ostream* os) {
  *os << c.name;
}

class RepairsWhatThePlainRuleMisreads : public ThoroughDetection,
                                        public ::testing::WithParamInterface<WrongReading> {};

TEST_P(RepairsWhatThePlainRuleMisreads, ThoroughRuleGivesBackTheExactText) {
  const WrongReading& c = GetParam();
  const std::string original = Protocol();
  const TextLines wrong = {Apply(c.damage, original)};

  const Outcome plain = Plain(wrong);
  ASSERT_TRUE(plain.detected);
  EXPECT_EQ(plain.best, c.plain_pick);
  const std::string plain_text = plain.text_pane.at(0);
  ASSERT_NE(plain_text, original);
  if (c.in_capitals) {
    // Every small letter comes out as its capital; the capitals themselves may be wrong.
    ASSERT_EQ(plain_text.size(), original.size());
    for (std::size_t i = 0; i < original.size(); ++i) {
      const auto b = static_cast<Byte>(original[i]);
      if (IsLowerLetter(b)) {
        EXPECT_EQ(static_cast<Byte>(plain_text[i]), RusUpCase(b)) << i;
      }
    }
  } else {
    EXPECT_NE(plain_text[0], original[0]);
    EXPECT_EQ(plain_text.substr(1), original.substr(1));
  }

  const Outcome thorough = Thorough(wrong);
  ASSERT_TRUE(thorough.detected);
  EXPECT_EQ(thorough.text_pane, TextLines{original});
  EXPECT_EQ(TranslateText(state->table, wrong[0]), original);
  EXPECT_NE(thorough.best, plain.best);
  EXPECT_GE(thorough.count, plain.count);
  EXPECT_FALSE(thorough.runners_up.empty());
}

INSTANTIATE_TEST_SUITE_P(
    TwiceAndThreeTimes, RepairsWhatThePlainRuleMisreads,
    ::testing::Values(WrongReading{"TwiceReadInCapitals", Steps({4, 1}), Steps({7}), true},
                      WrongReading{"TwiceWithAWrongCapital", Steps({9, 2}), Steps({6}), false},
                      WrongReading{"ThriceReadInCapitals", Steps({4, 1, 1}), Steps({5, 7}), true},
                      WrongReading{"ThriceWithAWrongCapital", Steps({9, 9, 1}), Steps({5, 5, 6}),
                                   false}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// ---------------------------------------------------------------------------------------
// Short texts: a line converted wrongly two to four times, and right text with lone signs

struct ShortText {
  const char* name;
  const char* text;  // in UTF-8
  Chain damage;
};

void PrintTo(const ShortText& c, std::ostream* os) {
  *os << c.name;
}

class ShortTextsComeBack : public ThoroughDetection,
                           public ::testing::WithParamInterface<ShortText> {};

// A line of three or four words has too few trigrams to prove three or four steps by their
// number alone; a reading that stands far above the floor with no rival near is claimed.
// A text whose dashes, guillemets and number sign are a good part of its sample words
// stays below the limit as it is, or is read best through UTF-8 by a deep chain; the text
// as it is and its single conversions are weighed all the same.
TEST_P(ShortTextsComeBack, AsTheyWereWritten) {
  const ShortText& c = GetParam();
  const std::string original = W(c.text);
  const TextLines wrong = {Apply(c.damage, original)};
  const Outcome thorough = Detect(wrong, {.thorough = true, .utf8_box = true});
  EXPECT_TRUE(thorough.detected);
  EXPECT_EQ(thorough.text_pane, TextLines{original});
  EXPECT_FALSE(thorough.utf8);
}

INSTANTIATE_TEST_SUITE_P(
    ChainsAndSigns, ShortTextsComeBack,
    ::testing::Values(
        ShortText{"ThreeWordsTwice", "Неверный формат даты", Steps({2, 5})},
        ShortText{"ThreeWordsTwiceMore", "Показать скрытые файлы", Steps({8, 9})},
        ShortText{"FourWordsThrice", "Нет доступа к серверу", Steps({6, 11, 4})},
        ShortText{"FourWordsThriceMore", "Ошибка чтения файла настроек", Steps({1, 2, 3})},
        ShortText{"ThreeWordsFourTimes", "Неверный формат даты", Steps({12, 4, 9, 5})},
        ShortText{"FourWordsFourTimes", "Ошибка чтения файла настроек", Steps({5, 12, 1, 7})},
        ShortText{"SignsOnceForIso", "Готово — файл «сохранён» № 3…", Steps({4})},
        ShortText{"SignsOnceForDosBehindUtf8",
                  "-g, --allow-group-access разрешить чтение/выполнение в каталоге — «данных» для "
                  "группы № 21…",
                  Steps({1})}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// A page of typeset lines, each with a word in guillemets, a dash, a number sign and an
// ellipsis. Its sample keeps only words not seen before, so the common short words leave it
// and the signs and the words in guillemets stay: the right chain's count is far below the
// limit, and only deep chains that make the signs letters could pass it.
std::string TypesetLine(int line) {
  static constexpr const char* kLines[] = {
      "Файл «настроек» не найден — проверьте путь № 1…",
      "Не удалось открыть «журнал» в каталоге — нет прав № 2…",
      "Сервер «почты» не отвечает — повторите попытку позже № 3…",
      "Введите «имя» пользователя и пароль — поле пустое № 4…",
      "Ошибка в «строке» запроса — неизвестный оператор № 5…",
      "Соединение с «базой» данных прервано — ждите № 6…",
      "Программа «Редактор» закрыта — изменения сохранены № 7…",
      "Не задан «адрес» сервера в настройках — укажите его № 8…",
      "Документ «отчёт» уже открыт в другом окне — закройте его № 9…",
      "Выберите «папку» для сохранения и нажмите кнопку — готово № 10…",
      "Размер «файла» превышает предел — сожмите его № 11…",
      "Обновление «пакетов» завершено — перезапустите систему № 12…",
  };
  return W(kLines[line % std::size(kLines)]);
}

TextLines TypesetPage() {
  TextLines page;
  for (int line = 0; line < 24; ++line) page.push_back(TypesetLine(line));
  return page;
}

class TypesetPagesComeBack : public ThoroughDetection,
                             public ::testing::WithParamInterface<Chain> {};

// The chains of up to four steps are weighed with the signs left out of the count, so the
// page comes back byte for byte, at once.
TEST_P(TypesetPagesComeBack, ExactlyAfterTwoToFourWrongConversions) {
  const TextLines original = TypesetPage();
  TextLines wrong;
  for (const std::string& line : original) wrong.push_back(Apply(GetParam(), line));
  const Outcome thorough = Detect(wrong, {.thorough = true, .utf8_box = true});
  EXPECT_TRUE(thorough.detected);
  EXPECT_EQ(thorough.text_pane, original);
  EXPECT_FALSE(thorough.utf8);
  EXPECT_EQ(Apply(thorough.best, wrong[0]), original[0]);
  // The search's own count of the right chain stays below the limit, and the search went
  // no deeper than four steps: all eight depths take seconds.
  EXPECT_LT(thorough.percentage, 80);
  EXPECT_LE(state->detection.depth_shown, kDepthBeforeSignsWalk);
}

INSTANTIATE_TEST_SUITE_P(Chains, TypesetPagesComeBack,
                         ::testing::Values(Steps({1, 2}), Steps({10, 9}), Steps({4, 9, 11}),
                                           Steps({12, 4, 9, 5}), Steps({4, 8, 5, 7})));

TEST_F(ThoroughDetection, WinnerLeadsTheReportTheWordListsAndTheTableTowardsTheTarget) {
  const std::string original = Protocol();
  const TextLines wrong = {Apply(Steps({4, 1}), original)};
  const Outcome o = Detect(wrong, {.thorough = true, .target = kDos});
  ASSERT_TRUE(o.detected);
  EXPECT_EQ(TranslateText(state->table, wrong[0]), ConvertText(original, kWindows, kDos));

  // The report names the winner's two steps under a header with its own percentage.
  const auto& pairs = CandidatePairs();
  ASSERT_EQ(o.report_pane.size(), 3U);
  EXPECT_EQ(o.report_pane[0],
            "Russian text detected " + std::to_string(o.percentage) + "% when converted:");
  for (std::size_t k = 0; k < 2; ++k) {
    const CandidatePair& pair = pairs[o.best[k]];
    EXPECT_EQ(o.report_pane[k + 1], "    " + std::string(CodePageName(pair.source)) + "  ->  " +
                                        std::string(CodePageName(pair.target)));
  }
  EXPECT_EQ(o.percentage, DetectionPercentage(o.count, state->detection.sample.size()));

  // The word lists judge the sample after the winner: as many recognised as it counted.
  const WordLists lists = BuildWordLists(*state);
  EXPECT_EQ(lists.recognised.rfind(W("Стандарт описывает "), 0), 0U) << lists.recognised;
  EXPECT_EQ(std::count(lists.recognised.begin(), lists.recognised.end(), ' '), o.count);
}

TEST_F(ThoroughDetection, RunnersUpAreAtMostFiveBestFirstWithoutTheWinner) {
  const Outcome o = Thorough({Apply(Steps({4, 1}), Protocol())});
  const auto& runners = o.runners_up;
  ASSERT_FALSE(runners.empty());
  EXPECT_LE(runners.size(), 5U);
  const int min_count = CountAboveLimit(80, state->detection.sample.size());
  for (std::size_t k = 0; k < runners.size(); ++k) {
    EXPECT_NE(runners[k].chain, o.best);
    EXPECT_GE(runners[k].sample_count, min_count);
  }
  // The reading in capitals that the plain rule took lost on its case alone: the letters
  // are the winner's, and the winner is in prose case.
  EXPECT_NE(o.best, Steps({7}));
  EXPECT_EQ(o.text_pane, TextLines{Protocol()});
}

// ---------------------------------------------------------------------------------------
// Where nothing may change

TEST_F(ThoroughDetection, BothRulesAgreeOnTextsThePlainRuleReadsRight) {
  const std::string prose = test::RussianProse();
  struct Case {
    TextLines text;
    Chain repair;
  };
  const std::vector<Case> cases = {
      {{prose}, Chain{}},
      {test::InCodePage(prose, kKoi8), Steps({8})},
      // Taken twice for Dos: no reading in capitals passes the limit first.
      {{Apply(Steps({1, 1}), Protocol())}, Steps({5, 5})},
  };
  for (const Case& c : cases) {
    const Outcome plain = Plain(c.text);
    Outcome thorough = Thorough(c.text);
    ASSERT_TRUE(plain.detected);
    EXPECT_EQ(plain.best, c.repair);
    thorough.runners_up.clear();
    EXPECT_EQ(thorough, plain);
  }
}

TEST_F(ThoroughDetection, ModeOffIsThePlainSearchByteForByte) {
  // The plain rule written out: the first chain in search order whose percentage is above
  // the limit, every chain counted by the exact scorer.
  auto first_past_limit = [](const std::vector<std::string>& sample, int limit) {
    const ChainScorer scorer(sample);
    int best = 0;
    Chain chain{};
    Chain best_chain{};
    do {
      const int count = scorer.Score(chain, false).count;
      if (count > best) {
        best = count;
        best_chain = chain;
        if (DetectionPercentage(count, sample.size()) > limit) return best_chain;
      }
    } while (NextIrreducibleChain(chain, 4));
    return best_chain;
  };
  const std::string original = Protocol();
  for (const Chain& damage : {Steps({4, 1}), Steps({9, 2}), Steps({4, 1, 1}), Steps({9, 9, 1}),
                              Steps({8}), Steps({}), Steps({10, 7, 2})}) {
    const TextLines wrong = {Apply(damage, original)};
    const Outcome off = Plain(wrong);
    ASSERT_TRUE(off.detected);
    EXPECT_EQ(off.best, first_past_limit(state->detection.sample, 80));
    EXPECT_TRUE(off.runners_up.empty());
    EXPECT_EQ(off.table, ChainTable(off.best));
    EXPECT_EQ(off.text_pane, TextLines{Apply(off.best, wrong[0])});
  }
}

TEST_F(ThoroughDetection, StopBeforeTheLimitLeavesTheTextAsItWas) {
  const TextLines wrong = {Apply(Steps({4, 1}), Protocol())};
  // Stop at the second turn of the event loop: during depth 1, long before the limit.
  int turns = 0;
  const auto press_stop = [&turns](EngineState& s) {
    if (++turns == 2) s.stop = true;
  };
  turns = 0;
  const Outcome off = Detect(wrong, {.on_events = press_stop});
  turns = 0;
  const Outcome on = Detect(wrong, {.thorough = true, .on_events = press_stop});
  // The plain search shows its best reading so far; the thorough one claims nothing it
  // has not confirmed.
  EXPECT_FALSE(off.detected);
  EXPECT_FALSE(on.detected);
  EXPECT_EQ(on.status, UserBreakText(true));
  EXPECT_TRUE(on.runners_up.empty());
  EXPECT_EQ(on.text_pane, wrong);
  EXPECT_EQ(on.report_pane, TextLines{"Russian text not recognised."});
  EXPECT_EQ(on.best, Chain{});
}

TEST_F(ThoroughDetection, StopWhileWeighingKeepsThePlainResult) {
  // Three steps whose plain result is the text itself (after 9, 9, 1 it reads "¦тандарт",
  // which is no longer claimed): what the search found is kept as it found it.
  const TextLines wrong = {Apply(Steps({1, 1, 1}), Protocol())};
  const Outcome plain = Plain(wrong);
  ASSERT_EQ(ChainDepth(plain.best), 3);  // so the weighing walks thousands of chains
  ASSERT_EQ(plain.text_pane, TextLines{Protocol()});
  // The plain search is over once the limit is passed; Stop comes after that.
  const auto stop_once_past_limit = [](EngineState& s) {
    if (s.detection.best_percentage > s.cfg.DetectionLimit) s.stop = true;
  };
  const Outcome on = Detect(wrong, {.thorough = true, .on_events = stop_once_past_limit});
  EXPECT_TRUE(on.detected);
  EXPECT_EQ(on.best, plain.best);
  EXPECT_EQ(on.text_pane, plain.text_pane);
  EXPECT_EQ(on.report_pane, plain.report_pane);
  // The walk was called off: only the text as it is and its single conversions competed.
  for (const auto& runner : on.runners_up) EXPECT_LE(ChainSteps(runner.chain), 1U);
}

TEST_F(ThoroughDetection, FailedDetectionLeavesTheTextAsItWas) {
  const std::string prose = test::RussianProse();
  // Nothing to sample; and a limit that no chain passes, ended by Stop.
  int turns = 0;
  // Within depth 1, where each chain yields once, so both runs stop at the same chain.
  const auto press_stop = [&turns](EngineState& s) {
    if (++turns == 5) s.stop = true;
  };
  const std::vector<std::pair<TextLines, DetectionRun>> cases = {
      {{"plain ASCII text, 42 lines"}, {}},
      {{prose}, {.limit = 101, .on_events = press_stop}},
  };
  for (const auto& [text, run] : cases) {
    DetectionRun off_run = run;
    DetectionRun on_run = run;
    on_run.thorough = true;
    turns = 0;
    const Outcome off = Detect(text, off_run);
    turns = 0;
    const Outcome on = Detect(text, on_run);
    EXPECT_FALSE(on.detected);
    EXPECT_TRUE(on.runners_up.empty());
    EXPECT_EQ(on.text_pane, text);
    EXPECT_EQ(on.best, Chain{});
    if (state->detection.sample.empty()) {
      EXPECT_EQ(on, off);
    }
  }
}

TEST_F(ThoroughDetection, ReadingThroughUtf8IsLeftAsItIs) {
  const std::string utf8 =
      "Стандарт описывает порядок обмена сообщениями между сервером и клиентом.";
  const TextLines text = {utf8};
  const Outcome off = Detect(text, {.utf8_box = true});
  const Outcome on = Detect(text, {.thorough = true, .utf8_box = true});
  ASSERT_TRUE(on.utf8);
  EXPECT_TRUE(on.runners_up.empty());
  EXPECT_EQ(on, off);
}

TEST_F(ThoroughDetection, RunnersUpOfAnEarlierDetectionDoNotLinger) {
  ASSERT_FALSE(Thorough({Apply(Steps({4, 1}), Protocol())}).runners_up.empty());
  state->working_text = {"no Russian here"};
  AutoDetect(*state, *window);
  EXPECT_TRUE(state->detection.thorough_runners_up.empty());
}

// ---------------------------------------------------------------------------------------
// The pieces

TEST(ThoroughCandidates, AreEveryIrreducibleChainPastTheCountInSearchOrder) {
  WordReader reader;
  const TextLines text = {Apply(Steps({4, 1}), Protocol())};
  reader.ResetWordReader(text);
  const std::vector<std::string> sample = DrawSample(reader);
  const ChainScorer scorer(sample);
  for (const int limit : {0, 48, 80, 100, 101}) {
    const int min_count = CountAtLimit(limit, sample.size());
    std::vector<ThoroughCandidate> literal;
    Chain chain{};
    do {
      const int count = scorer.Score(chain, false).count;
      if (count >= min_count) literal.push_back({chain, count, 0});
    } while (NextIrreducibleChain(chain, 3));
    const std::vector<ThoroughCandidate> walked = CollectCandidates(sample, 3, limit);
    EXPECT_EQ(walked, literal) << "limit " << limit;
  }
  EXPECT_EQ(CollectCandidates(sample, 1, 0).size(), 13U);
}

// A typeset text converted wrongly twice: its right chain gives back the dash, the number
// sign and the words in guillemets, which the word test refuses, and a wrong chain that
// reads them as letters ("С", "Иредактор") has them accepted. Signs alone are no words and
// a word in guillemets is judged without them, so the right chain is weighed too.
TEST(ThoroughCandidates, SignsOfPrintDoNotKeepTheRightChainBelowTheLimit) {
  const std::string typeset =
      W("Программа «Редактор» открывает файлы — по одному, как и прежде, и закрывает их № 7…");
  const Chain damage = Steps({1, 2});  // taken for DOS, then for KOI-8
  const Chain repair = Steps({8, 5});
  ASSERT_EQ(Apply(repair, Apply(damage, typeset)), typeset);
  WordReader reader;
  const TextLines text = {Apply(damage, typeset)};
  reader.ResetWordReader(text);
  const std::vector<std::string> sample = DrawSample(reader);
  const ChainScorer scorer(sample);
  ASSERT_LT(scorer.Score(repair, false).count, CountAtLimit(80, sample.size()));
  const std::vector<ThoroughCandidate> walked = CollectCandidates(sample, 2, 80);
  const auto found = std::find_if(walked.begin(), walked.end(),
                                  [&](const ThoroughCandidate& c) { return c.chain == repair; });
  ASSERT_NE(found, walked.end());
  // Its count is still the search's own.
  EXPECT_EQ(found->sample_count, scorer.Score(repair, false).count);
}

TEST(ThoroughCandidates, WalkCalledOffLeavesNoCandidates) {
  WordReader reader;
  const TextLines text = {Protocol()};
  reader.ResetWordReader(text);
  const std::vector<std::string> sample = DrawSample(reader);
  int asked = 0;
  const auto candidates = CollectCandidates(sample, 4, 0, [&asked] { return ++asked < 2; });
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(candidates.empty());
}

TEST(ThoroughCountAboveLimit, IsTheFirstCountWhosePercentageIsAboveTheLimit) {
  struct Case {
    int limit;
    std::size_t size;
    int expected;
  };
  for (const Case& c : {Case{80, 25, 21}, Case{80, 19, 16}, Case{79, 25, 20}, Case{0, 25, 1},
                        Case{-1, 25, 0}, Case{100, 25, 26}, Case{99, 3, 3}, Case{67, 3, 3}}) {
    EXPECT_EQ(CountAboveLimit(c.limit, c.size), c.expected) << c.limit << " of " << c.size;
  }
}

TEST(ThoroughCountAtLimit, IsTheFirstCountWhosePercentageReachesTheLimit) {
  EXPECT_EQ(CountAtLimit(80, 25), 20);
  EXPECT_EQ(CountAtLimit(80, 1), 1);
  EXPECT_EQ(CountAtLimit(0, 5), 0);
  EXPECT_EQ(CountAtLimit(101, 3), 4);
}

TEST(ThoroughChainSteps, CountsTheConversionsOfAChain) {
  EXPECT_EQ(ChainSteps(Chain{}), 0U);
  EXPECT_EQ(ChainSteps(Steps({8})), 1U);
  EXPECT_EQ(ChainSteps(Steps({9, 9, 1})), 3U);
}

}  // namespace
}  // namespace lumar
