#include "engine/detection.h"

#include <gtest/gtest.h>

#include <random>

#include "decoders/utf8.h"
#include "detection_fixtures.h"
#include "engine/chain_search.h"
#include "engine/detection_report.h"
#include "engine/detection_sample.h"
#include "engine/word_reader.h"
#include "text/windows1251.h"

namespace lumar {
namespace {

using test::Steps;
using test::W;

class Detection : public ::testing::Test {
 protected:
  void SetUp() override {
    test::UseEnglishDefaults(state);
    // Each chain of depth 1 yields once, so the count of yields tells where it ended.
    window.on_events = [this] { ++yields; };
  }
  bool Detect(const TextLines& text) {
    state.working_text = text;
    return AutoDetect(state, window);
  }
  const Chain& Best() const { return state.detection.best_chain; }

  EngineState state;
  HeadlessWindow window;
  int yields = 0;
};

struct SingleConversion {
  const char* name;
  CodePageId code_page;
  Chain expected;
  int chains_before;  // chains scored before the one that ends the search
};

class DetectsSingleConversions : public Detection,
                                 public ::testing::WithParamInterface<SingleConversion> {};

TEST_P(DetectsSingleConversions, EndsAtTheChainThatRepairsTheText) {
  const auto& c = GetParam();
  ASSERT_TRUE(Detect(test::InCodePage(test::RussianProse(), c.code_page)));
  EXPECT_EQ(Best(), c.expected);
  EXPECT_EQ(yields, c.chains_before);
  EXPECT_GT(state.detection.best_percentage, 80);
  EXPECT_EQ(window.text_pane, TextLines{test::RussianProse()});
  EXPECT_TRUE(state.detected);
  EXPECT_EQ(window.progress_position, 0);
}

INSTANTIATE_TEST_SUITE_P(FirstNinthSixthFourth, DetectsSingleConversions,
                         ::testing::Values(SingleConversion{"Windows", kWindows, Chain{}, 0},
                                           SingleConversion{"Koi8", kKoi8, Steps({8}), 8},
                                           SingleConversion{"Dos", kDos, Steps({5}), 5},
                                           SingleConversion{"Iso", kIso, Steps({3}), 3}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(Detection, WindowsTextOnceTakenForKoi8IsRepairedAtTheThirdChain) {
  const std::string garbled = ConvertText(test::RussianProse(), kKoi8, kWindows);
  ASSERT_TRUE(Detect({garbled}));
  EXPECT_EQ(Best(), Steps({2}));
  EXPECT_EQ(yields, 2);
}

TEST_F(Detection, RepairsTextConvertedWronglyTwiceAndThreeTimes) {
  // Windows text read as KOI-8 and made Windows, then read as Dos and made Windows, then
  // read as ISO 8859-5 and made Windows.
  const std::string prose = test::RussianProse();
  const std::string twice = ConvertText(ConvertText(prose, kKoi8, kWindows), kDos, kWindows);
  const std::string thrice = ConvertText(twice, kIso, kWindows);
  for (const auto& [text, depth] : {std::pair{twice, 2}, std::pair{thrice, 3}}) {
    ASSERT_TRUE(Detect({text}));
    EXPECT_EQ(ChainDepth(Best()), depth);
    EXPECT_EQ(window.text_pane, TextLines{prose});
    EXPECT_EQ(TranslateText(state.table, text), prose);
  }
}

TEST_F(Detection, WorkerThreadsFindTheSameChainAsOneThread) {
  // Read as KOI-8, as Dos, as ISO 8859-5 and as KOI-8 again, made Windows each time: the
  // repair lies at depth 4, where worker threads score the blocks.
  std::string garbled = test::RussianProse();
  for (CodePageId wrong : {kKoi8, kDos, kIso, kKoi8})
    garbled = ConvertText(garbled, wrong, kWindows);
  Chain expected{};
  for (const int threads : {1, 4, 0}) {
    state.detection_threads = threads;
    ASSERT_TRUE(Detect({garbled})) << threads;
    if (threads == 1) expected = Best();
    EXPECT_EQ(Best(), expected) << threads;
    EXPECT_EQ(ChainDepth(Best()), 4);
    EXPECT_EQ(window.text_pane, TextLines{test::RussianProse()});
  }
}

TEST_F(Detection, StopReachesASearchRunningOnWorkerThreads) {
  state.cfg.DetectionLimit = 101;
  state.detection_threads = 4;
  window.on_events = [this] {
    if (window.status == "Checking 8-x coding...") state.stop = true;
  };
  // Words of random high bytes: few chains recognise any, so few blocks can be skipped
  // and the search would run for seconds.
  std::mt19937 random(7);
  std::string line;
  for (int w = 0; w < 25; ++w) {
    for (int i = 0; i < 6; ++i) line += static_cast<char>(0x80 + random() % 128);
    line += ' ';
  }
  EXPECT_FALSE(Detect({line}));
  EXPECT_EQ(window.status, "User break.");
  EXPECT_EQ(window.progress_position, 0);
}

TEST_F(Detection, TargetStepIsAddedToTheTableOnlyAtTheEnd) {
  state.target = kDos;
  ASSERT_TRUE(Detect(test::InCodePage(test::RussianProse(), kKoi8)));
  // The pane shows detection's candidate in Windows-1251; the table goes on to Dos.
  EXPECT_EQ(window.text_pane, TextLines{test::RussianProse()});
  EXPECT_EQ(TranslateText(state.table, ConvertText(test::RussianProse(), kWindows, kKoi8)),
            ConvertText(test::RussianProse(), kWindows, kDos));
}

TEST_F(Detection, ReportsTheRoundedShareOfASmallSample) {
  state.cfg.DetectionLimit = 60;
  // Two Russian words and one that nothing can make Russian.
  ASSERT_TRUE(Detect({W("мама мыла ") + "\x80\x81\x82"}));
  EXPECT_EQ(state.detection.best_percentage, 67);
  EXPECT_EQ(window.report_pane, TextLines{"Russian text detected 67% without convertion"});
}

TEST_F(Detection, AnEqualCountKeepsTheEarlierChain) {
  // One word that only Dos -> Windows repairs and one that only KOI-8 -> Windows repairs:
  // both chains recognise one word; the Dos chain comes first.
  const std::vector<std::string> sample{ConvertText(W("дорога"), kWindows, kDos),
                                        ConvertText(W("молоко"), kWindows, kKoi8)};
  const ChainScorer scorer(sample);
  ASSERT_EQ(scorer.Score(Steps({5}), false).count, 1);
  ASSERT_EQ(scorer.Score(Steps({8}), false).count, 1);
  for (std::uint8_t pair = 0; pair < 5; ++pair) {
    ASSERT_EQ(scorer.Score(Steps({pair}), false).count, 0);
  }
  state.cfg.DetectionLimit = 101;
  window.on_events = [this] {
    if (++yields == 9) state.stop = true;  // seen after chain 9, still at depth 1
  };
  Detect({sample[0] + " " + sample[1]});
  EXPECT_EQ(Best(), Steps({5}));
}

TEST_F(Detection, EmptyOrAsciiTextHasNoSample) {
  for (const TextLines& text : {TextLines{}, TextLines{"plain ASCII text 123"}}) {
    state.base64 = true;
    window.status = "100%";
    EXPECT_FALSE(Detect(text));
    EXPECT_EQ(window.report_pane, (TextLines{"Base64 converted.", "Russian text not found."}));
    EXPECT_EQ(window.status, "Russian text not found.");
    EXPECT_EQ(state.detection.end, DetectionEnd::kNoWords);
    EXPECT_FALSE(window.report_scroll_bar);
    EXPECT_EQ(window.text_pane, text);
    EXPECT_TRUE(state.report);
  }
}

TEST_F(Detection, StopEndsTheSearchWithUserBreak) {
  state.cfg.DetectionLimit = 101;
  window.on_events = [this] { state.stop = true; };
  EXPECT_FALSE(Detect({test::RussianProse()}));
  EXPECT_EQ(window.status, "User break.");
  EXPECT_EQ(Best(), Chain{});
  EXPECT_EQ(window.text_pane, TextLines{test::RussianProse()});

  state.cfg.English = false;
  state.stop = false;
  Detect({test::RussianProse()});
  EXPECT_EQ(window.status, "\xCF\xF0\xE5\xF0\xE2\xE0\xED\xEE.");
}

TEST_F(Detection, StoppedDetectionSucceedsWhenTheLimitWasReached) {
  // 100% is not above a limit of 100: the search goes on until Stop, then succeeds.
  state.cfg.DetectionLimit = 100;
  window.on_events = [this] { state.stop = true; };
  ASSERT_TRUE(Detect({W("мама мыла раму")}));
  EXPECT_EQ(state.detection.best_percentage, 100);
  EXPECT_EQ(window.status, "User break.");
}

TEST_F(Detection, ALimitAbove100NeverSucceeds) {
  state.cfg.DetectionLimit = 101;
  window.on_events = [this] {
    if (++yields == 20) state.stop = true;
  };
  EXPECT_FALSE(Detect({test::RussianProse()}));
  EXPECT_EQ(state.detection.best_percentage, 100);
}

TEST_F(Detection, ALimitBelowOneEndsAtTheFirstChainThatRecognisesAWord) {
  state.cfg.DetectionLimit = 0;
  const TextLines text = test::InCodePage(test::RussianProse(), kKoi8);
  ASSERT_TRUE(Detect(text));
  WordReader reader;
  reader.ResetWordReader(text);
  const ChainScorer scorer(DrawSample(reader));
  Chain first{};
  while (scorer.Score(first, false).count == 0) ASSERT_TRUE(NextIrreducibleChain(first));
  EXPECT_EQ(Best(), first);
}

TEST_F(Detection, ANegativeLimitSucceedsEvenWithNothingRecognised) {
  state.cfg.DetectionLimit = -1;
  window.on_events = [this] { state.stop = true; };
  EXPECT_TRUE(Detect({"\x80\x81\x82 \x83\x84\x85"}));
  EXPECT_EQ(state.detection.best_count, 0);
  EXPECT_EQ(window.report_pane, TextLines{"Russian text detected 0% without convertion"});
}

TEST_F(Detection, ASearchThatRunsOutFailsAndSaysSo) {
  // Every word is recognised at once, so no later chain can beat it: the search runs
  // through all 469,070,941 chains without Stop.
  state.cfg.DetectionLimit = 101;
  window.status = "Checking 8-x coding...";
  EXPECT_FALSE(Detect({W("дом")}));
  EXPECT_EQ(window.status, "Russian text not recognised.");
  EXPECT_EQ(window.progress_position, 0);
  EXPECT_EQ(state.detection.best_percentage, 100);
  EXPECT_EQ(state.detection.end, DetectionEnd::kBelowLimit);
}

// The best reading fell short of the limit: the status and the first report line say so,
// and the pane shows the text as it was, not the reading that failed.
TEST_F(Detection, AFailedDetectionSaysSoAndLeavesTheTextAsItWas) {
  state.cfg.DetectionLimit = 101;
  const TextLines koi8 = {ConvertText(W("дом"), kWindows, kKoi8)};
  EXPECT_FALSE(Detect(koi8));
  EXPECT_EQ(window.text_pane, koi8);
  EXPECT_EQ(window.status, "Russian text not recognised.");
  ASSERT_EQ(window.report_pane.size(), 3u);
  EXPECT_EQ(window.report_pane[0], "Russian text not recognised: no reading reached 101%.");
  EXPECT_EQ(window.report_pane[1], "Russian text detected 100% when converted:");

  state.cfg.English = false;
  EXPECT_FALSE(Detect(koi8));
  EXPECT_EQ(window.status, W("Русский текст не распознан."));
  ASSERT_FALSE(window.report_pane.empty());
  EXPECT_EQ(window.report_pane[0],
            W("Русский текст не распознан: ни одно прочтение не достигло 101%."));
}

TEST_F(Detection, Utf8WordsAreScoredOnlyWithTheUtf8Box) {
  const std::string utf8_prose = Windows1251ToUtf8(test::RussianProse());
  window.on_events = [this] {
    if (++yields == 13) state.stop = true;
  };
  Detect({utf8_prose});
  EXPECT_FALSE(state.utf8_source);
  state.stop = false;

  window.options[RunOption::kUtf8] = true;
  ASSERT_TRUE(Detect({utf8_prose}));
  EXPECT_TRUE(state.utf8_source);
  EXPECT_EQ(Best(), Chain{});
  EXPECT_EQ(window.text_pane, TextLines{test::RussianProse()});
  EXPECT_EQ(window.report_pane,
            (TextLines{"Russian text detected 100% when converted:", "    UTF-8  ->  ASCII"}));
}

TEST_F(Detection, ProgressShowsTheDepthInTheStatusLine) {
  std::vector<std::string> statuses;
  state.cfg.DetectionLimit = 101;
  window.on_events = [&] {
    if (statuses.empty() || statuses.back() != window.status) statuses.push_back(window.status);
    if (window.status == "Checking 2-x coding...") state.stop = true;
  };
  window.progress_maximum = 0;
  Detect({W("дом")});
  EXPECT_EQ(window.progress_maximum, 144);
  ASSERT_FALSE(statuses.empty());
  EXPECT_EQ(statuses.front(), "Checking 1-x coding...");
}

}  // namespace
}  // namespace lumar
