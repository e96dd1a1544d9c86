#include "engine/claim_checks.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "detection_fixtures.h"
#include "engine/chain_tables.h"
#include "engine/detection.h"
#include "engine/settings_record.h"
#include "text/windows1251.h"

namespace lumar {
namespace {

using test::Apply;
using test::Steps;
using test::W;

struct Detected {
  bool claimed = false;
  std::string pane;
};

Detected DetectByDefault(const std::string& text) {
  EngineState state;
  state.cfg = DefaultSettings(0);
  state.detection_threads = 1;
  state.working_text = {text};
  HeadlessWindow window;
  window.options[RunOption::kUtf8] = true;
  Detected d;
  d.claimed = AutoDetect(state, window);
  d.pane = window.text_pane.empty() ? "" : window.text_pane.front();
  return d;
}

// Texts whose damage no chain within reach undoes exactly, or that are no Russian at all,
// each of which a chain reads as nearly Russian: a reading that is right on the sample's
// letters but wrong on the capitals or the signs outside it, or a text of another
// Cyrillic language with a few letters made Russian. The right answer is the text itself
// or "not recognised" with the text left as it came; never another text.
TEST(ClaimChecks, ANearlyRussianReadingIsNeverClaimed) {
  struct Case {
    const char* name;
    const char* utf8;
    Chain damage;
  };
  const Case cases[] = {
      {"guillemets read as a capital and an ellipsis",
       "Направление для выполнения вторичного нажатия мышью («left» — влево; «right» — "
       "вправо; «up» — вверх; «down» — вниз).",
       Steps({4, 5})},
      {"guillemets around a slash read as a letter and a single guillemet",
       "Список типов элементов (называемых klass), разделяемых «/» (без сортировки).",
       Steps({4, 1})},
      {"small letters right, the text in capitals",
       "запрос игнорируется; добавьте \\endif или нажмите Ctrl-C для завершения текущего "
       "блока \\if",
       Steps({1, 2, 5})},
      {"a small letter read as a capital inside a word",
       "неподдерживаемое сочетание внешнего ключа с ON COMMIT", Steps({8, 5, 10})},
      {"the capital of the first word read as a sign",
       "Используется для уведомления о том, что заголовок таблицы изменился", Steps({9, 4, 7})},
      {"one word four steps away", "тайм", Steps({1, 11, 2, 11})},
      {"one word three steps away", "фоновых", Steps({1, 4, 10})},
      {"Bulgarian with its hard sign made a Russian u", "Въвеждане на имена и пароли към Git",
       Chain{}},
      {"Bulgarian word", "поддържа", Chain{}},
      {"Belarusian word", "машынам", Chain{}},
      {"Macedonian word of two letters", "ЪР", Chain{}},
      // Thousands of chains of two steps and more make nearly any two bytes a Russian word.
      {"a word of two letters two steps away", "до", Steps({10, 1})},
      {"a word of two letters three steps away", "то", Steps({1, 11, 2})},
      {"Macedonian line", "Дали рамката на прозорецот да има копче за затварање", Chain{}},
  };
  for (const Case& c : cases) {
    const std::string original = Utf8ToWindows1251(c.utf8);
    const std::string damaged = Apply(c.damage, original);
    const Detected d = DetectByDefault(damaged);
    if (d.claimed && d.pane == original) continue;  // put right, or left as it was
    EXPECT_FALSE(d.claimed) << c.name << ": claimed " << Windows1251ToUtf8(d.pane);
    EXPECT_EQ(d.pane, damaged) << c.name;
  }
}

// Russian text the checks must let through: the right reading is still claimed.
TEST(ClaimChecks, RightReadingsStillPass) {
  struct Case {
    const char* name;
    const char* utf8;
    Chain damage;
  };
  const Case cases[] = {
      {"prose with a dash and guillemets, KOI-8 read as Windows-1251",
       "Съешь же ещё этих мягких французских булок — да выпей чаю, сказал он «тихо».", Steps({6})},
      {"a placeholder glued to Latin letters",
       "-l, --next-wal-file=ФАЙЛWAL задать минимальное начальное положение для нового WAL",
       Steps({1})},
      {"a number with its unit", "Температура воздуха 25°С, ветер слабый, осадков не ожидается.",
       Steps({2})},
      {"three steps",
       "Вечером мы пошли гулять по набережной, смотрели на корабли и говорили о будущем.",
       Steps({1, 1, 1})},
      {"a capital that only a name holds",
       "Встреча с Зурабом назначена на понедельник, приходите вовремя и без опозданий.",
       Steps({2})},
      // One conversion is a dozen tables: its reading of two letters that leads every chain
      // by the short text's margin is the word.
      {"a word of two letters after one conversion", "до", Steps({10})},
  };
  for (const Case& c : cases) {
    const std::string original = Utf8ToWindows1251(c.utf8);
    const std::string damaged = Apply(c.damage, original);
    ASSERT_NE(damaged, original) << c.name;
    const Detected d = DetectByDefault(damaged);
    EXPECT_TRUE(d.claimed) << c.name;
    EXPECT_EQ(Windows1251ToUtf8(d.pane), Windows1251ToUtf8(original)) << c.name;
  }
}

// Right text as it stands whose signs are not all those of print ("°", "§", "±"): the
// chains that change signs alone are weighed beside it and read it no better.
TEST(ClaimChecks, TheTextAsItStandsKeepsSignsOfItsOwn) {
  const char* texts[] = {
      "Температура воздуха 25°С, ветер слабый — осадков не ожидается, давление ±2 мм.",
      "Согласно § 3 устава общество «Рассвет» проводит собрание № 5 в начале каждого года.",
  };
  for (const char* utf8 : texts) {
    const std::string text = Utf8ToWindows1251(utf8);
    const Detected d = DetectByDefault(text);
    EXPECT_TRUE(d.claimed) << utf8;
    EXPECT_EQ(Windows1251ToUtf8(d.pane), utf8);
  }
}

// What the words outside the sample make of the bytes the sample never held.
TEST(ClaimChecks, UnsampledWordsAreReadThroughTheChain) {
  struct Case {
    const char* name;
    const char* text;
    const char* sample;
    bool broken;
  };
  const Case cases[] = {
      {"a capital glued to a Latin word", "читать Уleft… дальше", "читать дальше", true},
      {"a sign glued to a word", "читать ±ПИСОК дальше", "читать дальше", true},
      {"a letter of another alphabet in a word", "читать Київ дальше", "читать дальше", true},
      {"mixed case", "читать неподдерживаеУое дальше", "читать дальше", true},
      {"guillemets around a word", "читать «сейчас» дальше", "читать дальше", false},
      {"a Russian word glued to a Latin one", "читать ФАЙЛWAL дальше", "читать дальше", false},
      {"a number with its unit", "читать 25°С дальше", "читать дальше", false},
      {"Latin alone", "читать left дальше", "читать дальше", false},
      {"every byte in the sample", "читать дальше", "читать дальше", false},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> sample = {Utf8ToWindows1251(c.sample)};
    EXPECT_EQ(BreaksUnsampledWords({Utf8ToWindows1251(c.text)}, sample, IdentityTable()), c.broken)
        << c.name;
  }
}

TEST(ClaimChecks, ForeignLettersAndSignsAreFound) {
  EXPECT_TRUE(ForeignSignReading(CountTextBytes({W("разделяемых И/› без")}), IdentityTable()));
  EXPECT_TRUE(ForeignSignReading(CountTextBytes({W("читать ї")}), IdentityTable()));
  EXPECT_FALSE(
      ForeignSignReading(CountTextBytes({W("читать «сейчас» — №5, 25°С, 10 %")}), IdentityTable()));
}

// A capital read as an opening quote by a wrong step, with no closing quote for it.
TEST(ClaimChecks, QuotesOpenedByTheChainMustClose) {
  ByteTable capital_as_quote = IdentityTable();
  capital_as_quote[0xD1] = 0x84;  // "С" read as "„"
  EXPECT_TRUE(
      OpensQuotesItNeverCloses(CountTextBytes({W("Сопоставление таблиц")}), capital_as_quote));
  EXPECT_FALSE(
      OpensQuotesItNeverCloses(CountTextBytes({W("Сопоставление таблиц“")}), capital_as_quote));
  // Quotes the text already held are the text's own.
  EXPECT_FALSE(OpensQuotesItNeverCloses(CountTextBytes({W("„Сопоставление")}), IdentityTable()));
}

// A letter read as a closing quote by a wrong step, with no opening quote for it: "мышы" as
// "»ИМИ", a guillemet that closes a word in guillemets read as a high quote.
TEST(ClaimChecks, QuotesClosedByTheChainMustOpen) {
  struct Case {
    const char* text;
    Byte from;
    Byte to;
    bool unpaired;
  };
  const Case cases[] = {
      {"Мими", 0xCC, 0xBB, true},                    // "М" read as "»"
      {"«Мими»", 0xCC, 0xBB, true},                  // one "«" for two "»"
      {"фиксации» и «кнопки»", 0xBB, 0x93, true},    // "»" read as "“", no "„"
      {"„фиксации» и кнопки", 0xBB, 0x93, false},    // "“" closes the "„"
      {"«фиксации» и «кнопки»", 0xC8, 0xBB, false},  // no "И" in the text
      {"“Мими” и ”", 0xC8, 0x94, false},             // the text's own "”" made by none
  };
  for (const Case& c : cases) {
    ByteTable table = IdentityTable();
    table[c.from] = c.to;
    EXPECT_EQ(ClosesQuotesItNeverOpens(CountTextBytes({W(c.text)}), table), c.unpaired) << c.text;
  }
  // Quotes the text already held are the text's own.
  EXPECT_FALSE(ClosesQuotesItNeverOpens(CountTextBytes({W("Мими»")}), IdentityTable()));
}

// A letter that only one word holds, read by a chain that is right on every other byte:
// another letter makes the word a word form, and a chain of a few steps reads it so.
TEST(ClaimChecks, ALetterOfNoWordFormIsFound) {
  const std::string original = W("Установите сервер и перезапустите его");
  const std::string damaged = Apply(Steps({9, 3, 12, 5}), original);
  std::vector<std::string> words;
  std::string word;
  for (const char c : damaged + " ") {
    if (c != ' ') {
      word.push_back(c);
    } else if (!word.empty()) {
      words.push_back(std::move(word));
      word.clear();
    }
  }
  const TextByteCounts bytes = CountTextBytes({damaged});
  const ByteTable one_step = ChainTable(Steps({2}));
  ASSERT_EQ(Windows1251ToUtf8(Apply(Steps({2}), damaged)), "Зстановите сервер и перезапустите его");
  EXPECT_TRUE(MisreadsLetterOfNoWord(bytes, words, one_step));
  // Through the way back every word is a form.
  ByteTable back = IdentityTable();
  for (std::size_t i = 0; i < original.size(); ++i)
    back[static_cast<Byte>(damaged[i])] = static_cast<Byte>(original[i]);
  EXPECT_FALSE(MisreadsLetterOfNoWord(bytes, words, back));
  // A name no letter makes a word form stays as it is read.
  EXPECT_FALSE(MisreadsLetterOfNoWord(CountTextBytes({W("Зурабу позвонили")}),
                                      {W("Зурабу"), W("позвонили")}, IdentityTable()));
}

// A word or two as they stand whose quotes do not pair: what a wrong step leaves of a
// typeset word ("«ов»" as "лют“").
TEST(ClaimChecks, QuotesOfTheTextAsItStandsPair) {
  const std::pair<const char*, bool> cases[] = {
      {"лют“", true},  {"«ов", true},   {"ов»", true},   {"”текст", true},
      {"«ов»", false}, {"„ов“", false}, {"“ов”", false}, {"ов", false},
  };
  for (const auto& [text, unpaired] : cases)
    EXPECT_EQ(LeavesQuotesUnpaired(CountTextBytes({W(text)})), unpaired) << text;
}

TEST(ClaimChecks, BulgarianAndMacedonianWordsAreNoRussian) {
  ReadingCandidate bulgarian;
  for (const char* w : {"Неправилен", "запис:", "грешка", "при", "разделител"})
    bulgarian.sample.push_back(W(w));
  EXPECT_TRUE(InNearLanguage(bulgarian));
  ReadingCandidate russian;
  for (const char* w : {"Неправильная", "запись:", "ошибка", "при", "разделителе"})
    russian.sample.push_back(W(w));
  EXPECT_FALSE(InNearLanguage(russian));
}

}  // namespace
}  // namespace lumar
