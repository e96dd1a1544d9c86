// The readings of Unicode text, as one table: each form of the UTF-8 era made from right
// text, what must come out, and whether it is claimed. Right text in any language must
// come back byte for byte.

#include "engine/unicode_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bench/unicode_forms.h"

namespace lumar {
namespace {

using forms::Lost;

constexpr const char* kTypography =
    "Съешь же ещё этих мягких французских булок — да выпей чаю. «Ёлки-палки»";
constexpr const char* kPlain =
    "Все счастливые семьи похожи друг на друга, каждая несчастливая семья несчастлива "
    "по-своему.";

constexpr const char* kLatinJoined =
    "-l, --next-wal-file=ФАЙЛWAL задать минимальное начальное положение для нового WAL";

constexpr const char* kLatinQuoted =
    "Направление для выполнения вторичного нажатия мышью («left» — влево; «right» — вправо; "
    "«up» — вверх; «down» — вниз).";

constexpr const char* kCamelCaseName =
    "Документ открыт в МойОфис\n"
    "Программа сохраняет файл во временную папку и затем переименовывает его.\n";

// Whether the reading is claimed. Right text in another language must come back as it
// is; whether it is also taken for Russian is the model's call, not this table's.
enum class Claim { kYes, kNo, kEither };
constexpr Claim kYes = Claim::kYes;
constexpr Claim kNo = Claim::kNo;

struct ReadingCase {
  const char* name;
  std::string input;
  std::string output;
  Claim claim;
  std::size_t steps;
};

std::string InPage(const char* text, Charset written, Charset read) {
  std::string out;
  EXPECT_TRUE(forms::CodePageReadAs(text, written, read, out));
  return out;
}

// A long right line first, then lines misread as KOI8-R among right ones.
std::string MixedKoi8() {
  std::string text = std::string(kPlain) + " " + kPlain + " " + kPlain + "\n";
  for (int k = 0; k < 3; ++k)
    text += forms::Utf8ReadAs(kTypography, Charset::kKoi8R) + "\n" + kPlain + "\n";
  return text;
}

std::string MixedKoi8Right() {
  std::string text = std::string(kPlain) + " " + kPlain + " " + kPlain + "\n";
  for (int k = 0; k < 3; ++k) text += std::string(kTypography) + "\n" + kPlain + "\n";
  return text;
}

// A page in Windows-1251 read as Mac Cyrillic whose one line has no capital but a lone "В".
std::string LoneCapitalPage() {
  return std::string(kPlain) + "\n" + "В таблице нет ни одной строки.\n" + kPlain + "\n";
}

std::string Mixed() {
  return std::string(kPlain) + "\n" + forms::Utf8ReadAs(kTypography, Charset::kWindows1251) + "\n" +
         kPlain + "\n";
}

class UnicodeReadingTable : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(UnicodeReadingTable, GivesTheExpectedText) {
  const ReadingCase& c = GetParam();
  const UnicodeReading r = ReadUnicodeText(c.input);
  if (c.claim != Claim::kEither) {
    EXPECT_EQ(r.recognised, c.claim == kYes);
  }
  EXPECT_EQ(r.Result(c.input), c.output);
  EXPECT_EQ(r.steps.size(), c.steps);
  EXPECT_EQ(r.changed, c.output != c.input);
}

const ReadingCase kCases[] = {
    // Right text stays exactly as it is.
    {"RussianTypography", kTypography, kTypography, kYes, 0},
    {"RussianPlain", kPlain, kPlain, kYes, 0},
    {"Ukrainian", "Нехай живе вільна Україна, і ґанок їхній є гарний.",
     "Нехай живе вільна Україна, і ґанок їхній є гарний.", Claim::kEither, 0},
    {"Bulgarian", "Българският език е индоевропейски език от групата на южнославянските езици.",
     "Българският език е индоевропейски език от групата на южнославянските езици.", Claim::kEither,
     0},
    // Bulgarian and Belarusian without a letter of their own read as Russian to the model;
    // a hard sign before a consonant or at the end, or the endings "ць" and "ыя", which no
    // Russian word has, leave them unclaimed. Russian hard signs, and a name spelled the
    // old way in a longer Russian text, do not.
    {"BulgarianHardSignBeforeO", "Съобщението беше изпратено успешно.",
     "Съобщението беше изпратено успешно.", kNo, 0},
    {"BulgarianArticle", "Файлът не може да бъде отворен — опитайте отново.",
     "Файлът не може да бъде отворен — опитайте отново.", kNo, 0},
    {"BelarusianEnding", "Не атрымалася адкрыць файл: доступ забаронены.",
     "Не атрымалася адкрыць файл: доступ забаронены.", kNo, 0},
    {"BelarusianNotReadBack", "не ёсць выканальным файлам", "не ёсць выканальным файлам", kNo, 0},
    // Bulgarian and Macedonian in Russian letters alone: their commonest words are no
    // Russian words.
    {"BulgarianInRussianLetters", "не може да се прочете", "не може да се прочете", kNo, 0},
    {"MacedonianInRussianLetters", "Не успеав да ги прочитам податоците од подпроцесот",
     "Не успеав да ги прочитам податоците од подпроцесот", kNo, 0},
    {"RussianHardSigns", "Объявление о съезде: подъезд закрыт, адъютант ждёт у входа.",
     "Объявление о съезде: подъезд закрыт, адъютант ждёт у входа.", kYes, 0},
    {"RussianWithAnOldName",
     "Газета «Коммерсантъ» вышла утром, и мы прочитали её за завтраком вместе с соседями по "
     "дому, а потом долго спорили о ценах на хлеб и молоко в нашем городе.",
     "Газета «Коммерсантъ» вышла утром, и мы прочитали её за завтраком вместе с соседями по "
     "дому, а потом долго спорили о ценах на хлеб и молоко в нашем городе.",
     kYes, 0},
    // Read as Mac Cyrillic, Windows-1251 "Е", "Ф", "С" and "В" are signs ("…сли", "”раза",
    // "‘ этой", "‚ субботу") and "я" is "Я": readings that only put signs for letters, or
    // capitals for small letters, do not hold back a right sentence as it stands.
    {"RussianCapitalEAtTheStart",
     "Если эту библиотеку безопасно использовать как модуль вывода для всех пользователей, "
     "добавьте её в список и перезагрузите конфигурацию сервера.",
     "Если эту библиотеку безопасно использовать как модуль вывода для всех пользователей, "
     "добавьте её в список и перезагрузите конфигурацию сервера.",
     kYes, 0},
    {"RussianCapitalFAtTheStart", "Фраза подстановки в тезаурусе не определена (правило )",
     "Фраза подстановки в тезаурусе не определена (правило )", kYes, 0},
    {"RussianLoneCapitalS", "С этой базой данных связана подготовленная транзакция.",
     "С этой базой данных связана подготовленная транзакция.", kYes, 0},
    {"RussianLoneCapitalVAndDash", "В субботу обещают солнце, а в воскресенье — снова дождь.",
     "В субботу обещают солнце, а в воскресенье — снова дождь.", kYes, 0},
    {"RussianSmallYa", "название языка в произвольном формате этого потока в",
     "название языка в произвольном формате этого потока в", kYes, 0},
    // Letters that a twin reading gives where the text has signs, but glued into a word of
    // mixed case or to a sign, are no reason to hold it back.
    {"RussianQuotedSpeech", "«Почему ты молчишь?» — спросила мама, не поднимая глаз.",
     "«Почему ты молчишь?» — спросила мама, не поднимая глаз.", kYes, 0},
    {"RussianQuotedYo", "«Ёлки-палки», — сказал он и закрыл дверь.",
     "«Ёлки-палки», — сказал он и закрыл дверь.", kYes, 0},
    // The same rivals leave a capital of the text as it stands in doubt: it may be the small
    // letter misread.
    {"CapitalYaMayBeMisread", "название Языка в произвольном формате этого потока в",
     "название Языка в произвольном формате этого потока в", kNo, 0},
    // A Serbian line whose words lead bytes of no Russian letter cannot be UTF-8 read as
    // ISO 8859-5, although one of its words ("УИ", bytes C3 B8) is.
    {"SerbianNotUtf8", "неисправна УИ величина блока", "неисправна УИ величина блока", kNo, 0},
    {"French", "Le café est très bon à Paris, n’est-ce pas ?",
     "Le café est très bon à Paris, n’est-ce pas ?", Claim::kEither, 0},
    // One letter read back through some code page is always some Russian letter ("é" in
    // Windows-1252 is "И" in KOI8-R): that proves nothing.
    {"OneAccentedLetter", "é", "é", Claim::kEither, 0},
    {"OneLatin1Sign", "¢", "¢", Claim::kEither, 0},
    {"CjkAndEmoji", "日本語のテキスト 🙂 €", "日本語のテキスト 🙂 €",
     Claim::kEither, 0},
    // Latin words in quotes, and a Russian ending on a Latin word, are no misspelt Russian
    // words: the model, which knows Russian alone, would hold back the right line for them.
    {"RussianWithLatinWordsInGuillemets", kLatinQuoted, kLatinQuoted, kYes, 0},
    {"RussianEndingOnALatinWord",
     "сбой select() в postmaster'е:", "сбой select() в postmaster'е:", kYes, 0},
    // Mac Cyrillic and Windows-1251 read as each other turn a lone "€" into "И" or "я", but
    // cannot take "Билет" or "Счёт" (their capital would have been "Ѕ" or a sign): no line
    // takes such a step, and right text stands as it is.
    {"RussianEuroBesideACapital", "Билет стоит 15 € — дешевле, чем в прошлом году.",
     "Билет стоит 15 € — дешевле, чем в прошлом году.", kYes, 0},
    {"RussianEuroAfterDigits", "Счёт на 3 450 € оплачен полностью — спасибо за терпение.",
     "Счёт на 3 450 € оплачен полностью — спасибо за терпение.", kYes, 0},
    // A lone letter among signs is no Russian text: CP866 "Её" and "Фраза" read as
    // Windows-1251 are "…с" and "”а § ", and "с" and "а" are words.
    {"Cp866AsWindows1251LoneLetterAfterDots", InPage("Её", Charset::kCp866, Charset::kWindows1251),
     InPage("Её", Charset::kCp866, Charset::kWindows1251), kNo, 0},
    {"Cp866AsWindows1251LoneLetterAmongSigns",
     InPage("Фраза", Charset::kCp866, Charset::kWindows1251),
     InPage("Фраза", Charset::kCp866, Charset::kWindows1251), kNo, 0},
    {"CrLfAndNoFinalLineEnd", std::string(kPlain) + "\r\n" + kTypography,
     std::string(kPlain) + "\r\n" + kTypography, kYes, 0},
    // Right text of another alphabet, or Russian whose signs a code page would make letters,
    // written as right text is: Windows-1251 and Mac Cyrillic share the small letters, so
    // one capital or sign read back is all such a repair rests on, and the model, which
    // knows Russian alone, cannot tell "Џерси" from a misread "Перси".
    {"MacedonianName", "Џерси\n", "Џерси\n", kNo, 0},
    {"MacedonianNameAlone", "Џибути", "Џибути", kNo, 0},
    {"SerbianTwoWords", "Њукастл над Тином", "Њукастл над Тином", kNo, 0},
    {"SerbianJe", "%s: индекс архиве је празан", "%s: индекс архиве је празан", kNo, 0},
    {"UkrainianYe", "«%s»: немає такого файла", "«%s»: немає такого файла", kNo, 0},
    {"UkrainianLoneI", "Як група, так і власник можуть бути опущені,",
     "Як група, так і власник можуть бути опущені,", kNo, 0},
    {"BelarusianCatalogueLine", "тып : %s", "тып : %s", kNo, 0},
    {"RussianGuillemetsAroundAPlaceholder",
     "%X%P: попытка статической компоновки динамического объекта «%pB»",
     "%X%P: попытка статической компоновки динамического объекта «%pB»", Claim::kEither, 0},
    // A Windows-1251/Mac Cyrillic twin reading would put capitals for these quotes ("З%sИне",
    // "Д(?PУ"): a closing quote after what it closes, or a letter beside no Russian letter,
    // gives the twin no ground.
    {"RussianGuillemetGluedToAWord", "цель псевдонима «%s»не включена",
     "цель псевдонима «%s»не включена", kYes, 0},
    {"BulgarianLowQuotesAroundARegex", "непознат знак след „(?P“", "непознат знак след „(?P“", kNo,
     0},
    // Over a few words the word list speaks: Bulgarian in Russian letters alone, and a small
    // word that a KOI8-R/Windows-1251 way back makes capitals of other letters ("ЧЕМАЧУ").
    {"BulgarianFewWords", "Затваряне на прозореца", "Затваряне на прозореца", kNo, 0},
    {"OneSmallWordKoi8CaseSwap", "велювс", "велювс", kNo, 0},
    {"OneCapitalsWordKoi8CaseSwap", InPage("ОШИБКА", Charset::kWindows1251, Charset::kKoi8R),
     "ОШИБКА", kYes, 1},
    // One word read as KOI8-R, its capital small and its small letters capitals: the way
    // back puts the case right and gives a Russian word form, which a word of a few letters
    // needs, as the model alone is not sure of it. One in capitals alone may be right as it
    // stands ("МЕР").
    {"OneCapitalisedWordKoi8CaseSwap", InPage("Права", Charset::kWindows1251, Charset::kKoi8R),
     "Права", kYes, 1},
    {"OneCapitalisedWordKoi8AsWindows1251", InPage("Если", Charset::kKoi8R, Charset::kWindows1251),
     "Если", kYes, 1},
    {"OneCapitalsWordMayBeRight", "МЕР", "МЕР", Claim::kEither, 0},
    // A capital that Mac Cyrillic would show as a closing quote: "»ерусалим" is no reading.
    {"Windows1251AsKoi8CapitalisedName",
     InPage("Иерусалим", Charset::kWindows1251, Charset::kKoi8R), "Иерусалим", kYes, 1},
    {"RussianDashAfterDigits",
     "для внешнего символа обнаружено 32—битное относительное перемещение",
     "для внешнего символа обнаружено 32—битное относительное перемещение", Claim::kEither, 0},
    {"SerbianWordsWhoseLineRepairWouldMarThem", "ЦФА франак БЦЕАО", "ЦФА франак БЦЕАО",
     Claim::kEither, 0},
    // The price: a Mac Cyrillic misreading whose text reads as Serbian or Macedonian as it
    // stands is not repaired; one with a letter those alphabets lack ("й") still is, and so
    // is an opening quote that never closes ("‘" for "С").
    {"MacCyrillicCapitalThatReadsAsSerbian", "Џриведите пример", "Џриведите пример", kNo, 0},
    {"MacCyrillicCapitalBesideRussianLetters", "Џерейти к файлу", "Перейти к файлу", kYes, 1},
    // Over a sentence, such a capital that reads back as a Russian word form among Russian
    // word forms is the misreading; a Macedonian sentence's words are no Russian forms.
    {"Windows1251AsMacCapitalThatReadsAsMacedonian",
     InPage("Билет стоит 15 € — дешевле, чем в прошлом году.", Charset::kWindows1251,
            Charset::kMacCyrillic),
     "Билет стоит 15 € — дешевле, чем в прошлом году.", kYes, 1},
    {"MacCyrillicAsWindows1251CapitalThatReadsAsMacedonian",
     InPage("Где-то в глубине души он понимал, что она права.", Charset::kMacCyrillic,
            Charset::kWindows1251),
     "Где-то в глубине души он понимал, что она права.", kYes, 1},
    {"Windows1251AsMacCapitalThatReadsAsMacedonianOnALine",
     InPage("Получение типов фрагментов", Charset::kWindows1251, Charset::kMacCyrillic),
     "Получение типов фрагментов", kYes, 1},
    {"MacedonianSentenceWithAnInitialCapitalStays", "Ќе биде подобро утре во градот и на селото.",
     "Ќе биде подобро утре во градот и на селото.", kNo, 0},
    {"MacCyrillicCapitalAsAnUnclosedQuote", "‘писок баз данных", "Список баз данных", kYes, 1},
    // UTF-8 read as an 8-bit set, once and more.
    {"Utf8AsWindows1251", "РџСЂРёРІРµС‚, РјРёСЂ! Р­С‚Рѕ РїСЂРѕРІРµСЂРєР° СЃРІСЏР·Рё.",
     "Привет, мир! Это проверка связи.", kYes, 1},
    {"Utf8AsKoi8", forms::Utf8ReadAs(kTypography, Charset::kKoi8R), kTypography, kYes, 1},
    {"Utf8AsCp866", forms::Utf8ReadAs(kTypography, Charset::kCp866), kTypography, kYes, 1},
    {"Utf8AsIso", forms::Utf8ReadAs(kTypography, Charset::kIso88595), kTypography, kYes, 1},
    {"Utf8AsMac", forms::Utf8ReadAs(kTypography, Charset::kMacCyrillic), kTypography, kYes, 1},
    {"Utf8AsWindows1252", forms::Utf8ReadAs(kTypography, Charset::kWindows1252), kTypography, kYes,
     1},
    {"Utf8AsLatin1", forms::Utf8ReadAs(kTypography, Charset::kLatin1), kTypography, kYes, 1},
    {"Utf8AsWindows1251LatinWordsInGuillemets",
     forms::Utf8ReadAs(kLatinQuoted, Charset::kWindows1251), kLatinQuoted, kYes, 1},
    {"Utf8AsWindows1251Twice", forms::Utf8ReadAs(kTypography, Charset::kWindows1251, 2),
     kTypography, kYes, 2},
    // Three times over on a line of three words: each step shows in the characters, so a
    // short line needs no more words per step than a long one.
    {"Utf8AsKoi8ThreeTimesOnALine", forms::Utf8ReadAs("Неверный ключ записи", Charset::kKoi8R, 3),
     "Неверный ключ записи", kYes, 3},
    // A further step back that only reads a right word as some far character ("тип" is
    // CP866 for the UTF-8 of "⨯") or a lone letter as one that lost its partner ("а" is
    // ISO 8859-5 for the lead byte of "А".."П") is no step of the misreading.
    {"Utf8AsKoi8OnceNotTwice", forms::Utf8ReadAs("составной тип", Charset::kKoi8R), "составной тип",
     kYes, 1},
    {"Utf8AsWindows1251WithALoneLetter",
     forms::Utf8ReadAs("В субботу обещают солнце, а в воскресенье — снова дождь.",
                       Charset::kWindows1251),
     "В субботу обещают солнце, а в воскресенье — снова дождь.", kYes, 1},
    // Latin letters joined to Cyrillic ones are the writer's in a Unicode text.
    {"Utf8AsWindows1251LatinJoinedToCyrillic",
     forms::Utf8ReadAs(kLatinJoined, Charset::kWindows1251), kLatinJoined, kYes, 1},
    {"Utf8AsKoi8ThreeTimes", forms::Utf8ReadAs(kTypography, Charset::kKoi8R, 3), kTypography, kYes,
     3},
    // Careless misreadings: the one letter Windows-1251 loses ("И") comes back.
    {"Windows1251DroppedI",
     forms::Utf8ReadAs("Иван и Ирина идут", Charset::kWindows1251, 1, Lost::kDropped),
     "Иван и Ирина идут", kYes, 1},
    {"Windows1251QuestionI",
     forms::Utf8ReadAs("Иван и Ирина идут", Charset::kWindows1251, 1, Lost::kQuestionMark),
     "Иван и Ирина идут", kYes, 1},
    {"Windows1251ReplacementI",
     forms::Utf8ReadAs("Иван и Ирина идут", Charset::kWindows1251, 1, Lost::kReplacementChar),
     "Иван и Ирина идут", kYes, 1},
    // Through ISO 8859-5 every letter whose second byte the set lacks (А..П, р..я) loses
    // it. A word that kept no whole sequence ("БД", the dash, "€" that kept its last byte)
    // weighs in no reading: as it stands it would be a broken word in all of them. The
    // words that kept some are read back as far as they came through.
    {"Iso88595ReplacementCapitalsOnly",
     forms::Utf8ReadAs("создать роль пользователя БД", Charset::kIso88595, 1,
                       Lost::kReplacementChar),
     "б\uFFFDоздаб\uFFFDб\uFFFD б\uFFFDолб\uFFFD полб\uFFFDзоваб\uFFFDелб\uFFFD "
     "а\uFFFDа\uFFFD",
     kYes, 1},
    {"Iso88595DroppedEuroAndDash",
     forms::Utf8ReadAs("Билет стоит 15 € — дешевле, чем в прошлом году.", Charset::kIso88595, 1,
                       Lost::kDropped),
     "аилеб ббоиб 15 тЌ т дебевле, бем в пбоблом годб.", kYes, 1},
    {"Iso88595ReplacementEuroAndDash",
     forms::Utf8ReadAs("Билет стоит 15 € — дешевле, чем в прошлом году.", Charset::kIso88595, 1,
                       Lost::kReplacementChar),
     "а\uFFFDилеб\uFFFD б\uFFFDб\uFFFDоиб\uFFFD 15 т\uFFFDЌ т\uFFFD\uFFFD деб\uFFFDевле, "
     "б\uFFFDем в пб\uFFFDоб\uFFFDлом годб\uFFFD.",
     kYes, 1},
    // An 8-bit text read in the wrong code page and saved as UTF-8.
    {"Koi8AsWindows1251", InPage(kPlain, Charset::kKoi8R, Charset::kWindows1251), kPlain, kYes, 1},
    {"Windows1251AsKoi8", InPage(kPlain, Charset::kWindows1251, Charset::kKoi8R), kPlain, kYes, 1},
    {"Cp866AsWindows1251", InPage(kPlain, Charset::kCp866, Charset::kWindows1251), kPlain, kYes, 1},
    {"Windows1251AsWindows1252", InPage(kPlain, Charset::kWindows1251, Charset::kWindows1252),
     kPlain, kYes, 1},
    {"Windows1251AsMacCyrillic", InPage(kPlain, Charset::kWindows1251, Charset::kMacCyrillic),
     kPlain, kYes, 1},
    {"MacCyrillicAsWindows1251", InPage(kPlain, Charset::kMacCyrillic, Charset::kWindows1251),
     kPlain, kYes, 1},
    {"MacCyrillicAsKoi8", InPage(kPlain, Charset::kMacCyrillic, Charset::kKoi8R), kPlain, kYes, 1},
    // Windows-1251 "У" and "З" are Mac Cyrillic signs: Mac Cyrillic read as KOI8-R undone
    // gives "”становите", a twin that only put a sign for a letter, which splits the choice
    // with the right reading unless it leaves the weighing.
    {"Windows1251AsKoi8CapitalU",
     InPage("Установите wallevel \"replica\" или \"logical\" при запуске сервера.",
            Charset::kWindows1251, Charset::kKoi8R),
     "Установите wallevel \"replica\" или \"logical\" при запуске сервера.", kYes, 1},
    {"Windows1251AsCp866CapitalZ",
     InPage("Значение должно быть в интервале .. .", Charset::kWindows1251, Charset::kCp866),
     "Значение должно быть в интервале .. .", kYes, 1},
    {"MacCyrillicAsKoi8CapitalU",
     InPage("Укажите полный путь к файлу или отключите проверку сертификата.",
            Charset::kMacCyrillic, Charset::kKoi8R),
     "Укажите полный путь к файлу или отключите проверку сертификата.", kYes, 1},
    // Read as Mac Cyrillic, Windows-1251 "У" and "З" are signs: the text as it stands
    // ("”становите") and the step that gives the letter back split the choice.
    {"Windows1251AsMacCapitalU",
     InPage("Установите wallevel \"replica\" или \"logical\" при запуске сервера.",
            Charset::kWindows1251, Charset::kMacCyrillic),
     "Установите wallevel \"replica\" или \"logical\" при запуске сервера.", kYes, 1},
    {"Windows1251AsMacCapitalZ",
     InPage("Задержка в секундах перед срабатыванием щелчка.", Charset::kWindows1251,
            Charset::kMacCyrillic),
     "Задержка в секундах перед срабатыванием щелчка.", kYes, 1},
    {"MacCyrillicAsWindows1251CapitalU",
     InPage("Установите wallevel \"replica\" или \"logical\" при запуске сервера.",
            Charset::kMacCyrillic, Charset::kWindows1251),
     "Установите wallevel \"replica\" или \"logical\" при запуске сервера.", kYes, 1},
    // Mac Cyrillic and Windows-1251 read as CP866 give back the small letters alike, but
    // only Mac Cyrillic has the capitals CP866 shows as they are ("ИМЯФАЙЛА"): the line
    // is read back by the step every word can take.
    {"MacCyrillicAsCp866CapitalsAsTheyStand",
     InPage("-o, --output=ИМЯФАЙЛА направить результаты запроса в файл (или канал |)",
            Charset::kMacCyrillic, Charset::kCp866),
     "-o, --output=ИМЯФАЙЛА направить результаты запроса в файл (или канал |)", kYes, 1},
    // Latin-1 keeps 0x80..0x9F as controls, where Mac Cyrillic and CP866 have capitals.
    {"MacCyrillicAsLatin1", InPage(kPlain, Charset::kMacCyrillic, Charset::kLatin1), kPlain, kYes,
     1},
    {"Cp866AsLatin1", InPage(kPlain, Charset::kCp866, Charset::kLatin1), kPlain, kYes, 1},
    // A Windows-1251 dash read as Latin-1 is U+0097, which Windows-1252 has no byte for: the
    // Latin-1 reading, which undoes every word the Windows-1252 one does and the dash, wins.
    {"Windows1251DashAsLatin1", InPage(kTypography, Charset::kWindows1251, Charset::kLatin1),
     kTypography, kYes, 1},
    // A word that lost one letter gets it back where that letter alone of all that lose
    // the byte makes a Russian word form ("файл", "каждая"), though the letter model is
    // not sure by its margin ("семья", "счастливые" get both their lost letters back, see
    // below); a word that lost three or more keeps them as the misreading left them.
    {"Latin1DroppedOneLetterMakesAWordForm",
     forms::Utf8ReadAs("Программа сохраняет файл во временную папку и затем переименовывает его.",
                       Charset::kLatin1, 1, Lost::kDropped),
     "ÐÑогÑамма ÑоÑÑанÑеÑ файл во вÑеменнÑÑ папку и заÑем пеÑеименовÑваеÑ его.", kYes, 1},
    {"Iso88595DroppedOneLetterMakesAWordForm",
     forms::Utf8ReadAs("Программа сохраняет файл во временную папку и затем переименовывает его.",
                       Charset::kIso88595, 1, Lost::kDropped),
     "абогбамма боббанбеб файл во вбеменнбб папку и забем пебеименовбваеб его.", kYes, 1},
    {"Windows1252DroppedOneLetterMakesAWordForm",
     forms::Utf8ReadAs(kPlain, Charset::kWindows1252, 1, Lost::kDropped),
     "Все счастливые семьи похожи друг на друга, каждая неÑчаÑтливаÑ семья несчастлива "
     "по-Ñвоему.",
     kYes, 1},
    // Two lost letters come back where the pair makes a word form, reads best of every
    // pair and far better than any other pair that makes one ("язык", "первым",
    // "действием"); "быть" (or "бить"?) stays as it came.
    {"Latin1DroppedTwoLettersMakeAWordForm",
     forms::Utf8ReadAs("DROP INDEX CONCURRENTLY должен быть первым действием в транзакции",
                       Charset::kLatin1, 1, Lost::kDropped),
     "DROP INDEX CONCURRENTLY должен бÑÑÑ первым действием в ÑÑанзакÑии", kYes, 1},
    {"Latin1DroppedTwoLettersInALine",
     forms::Utf8ReadAs("Выполните CREATE EXTENSION, чтобы загрузить язык в базу данных.",
                       Charset::kLatin1, 1, Lost::kDropped),
     "ÐÑполниÑе CREATE EXTENSION, ÑÑобÑ загÑÑзиÑÑ язык в базÑ даннÑÑ.", kYes, 1},
    // Windows-1252 reads back characters Latin-1 has no byte for: "ˆ" (Windows-1251 "€")
    // and "Ÿ" (Mac Cyrillic "Я"). The Latin-1 reading, which leaves them as they stood and
    // undoes every other word alike, splits the choice no more.
    {"Windows1251EuroAsWindows1252",
     InPage("Билет стоит 15 € — дешевле, чем в прошлом году.", Charset::kWindows1251,
            Charset::kWindows1252),
     "Билет стоит 15 € — дешевле, чем в прошлом году.", kYes, 1},
    {"MacCyrillicCapitalYaAsWindows1252",
     InPage("Я не знаю, что будет дальше… но уверен, что всё получится.", Charset::kMacCyrillic,
            Charset::kWindows1252),
     "Я не знаю, что будет дальше… но уверен, что всё получится.", kYes, 1},
    // A lost byte that leaves "этих" or "стих" open: the rest is put right, and that
    // letter stays as the misreading left it.
    {"Windows1252DroppedUnsure",
     forms::Utf8ReadAs("Съешь же ещё этих мягких французских булок, да выпей чаю.",
                       Charset::kWindows1252, 1, Lost::kDropped),
     "Съешь же ещё Ñтих мягких французских булок, да выпей чаю.", kYes, 1},
    // Right Serbian and Ukrainian are not taken for Windows-1251 read as Mac Cyrillic.
    {"SerbianStays", "не могу да подесим финоћу", "не могу да подесим финоћу", Claim::kEither, 0},
    {"UkrainianStays", "не можна додати схему до публікації", "не можна додати схему до публікації",
     Claim::kEither, 0},
    // Nor where the step back would only turn letters into signs ("і" into "≥", "У" into
    // "”"): that puts no Russian word right.
    {"UkrainianLettersNotSigns", "не можна одночасно використовувати direct і nocache",
     "не можна одночасно використовувати direct і nocache", Claim::kEither, 0},
    {"UkrainianCapitalNotASign", "У директиві з номером %u, некоректний визначник точності.",
     "У директиві з номером %u, некоректний визначник точності.", Claim::kEither, 0},
    // Mac Cyrillic and Windows-1251 share the small letters. Where the only other letter is
    // a word's first "я" (Windows-1251 "Я"), the misread text reads as well as the right
    // one: neither is claimed.
    {"MacCyrillicAsWindows1251OnlyCaseTells",
     InPage("файл следует указывать явно", Charset::kMacCyrillic, Charset::kWindows1251),
     InPage("файл следует указывать явно", Charset::kMacCyrillic, Charset::kWindows1251), kNo, 0},
    // Where the twins differ in lone signs only, the one that makes them what prose writes
    // alone (a word of one letter, a dash, quotes) is the way back: "‚ таблице" and "З И" are
    // no prose, "В таблице" and "« »" are.
    {"MacCyrillicAsWindows1251LoneSign",
     InPage("В таблице нет ни одной строки.", Charset::kMacCyrillic, Charset::kWindows1251),
     "В таблице нет ни одной строки.", kYes, 1},
    {"MacCyrillicAsWindows1252LoneSign",
     InPage("В таблице нет ни одной строки.", Charset::kMacCyrillic, Charset::kWindows1252),
     "В таблице нет ни одной строки.", kYes, 1},
    {"MacCyrillicAsWindows1251QuotesAlone",
     InPage("Не найдена программа с именем « » в папке.", Charset::kMacCyrillic,
            Charset::kWindows1251),
     "Не найдена программа с именем « » в папке.", kYes, 1},
    {"Windows1251AsMacLoneSignAndDash",
     InPage("В субботу обещают солнце, а в воскресенье — снова дождь.", Charset::kWindows1251,
            Charset::kMacCyrillic),
     "В субботу обещают солнце, а в воскресенье — снова дождь.", kYes, 1},
    {"MacCyrillicAsWindows1251LoneSignAndDash",
     InPage("В субботу обещают солнце, а в воскресенье — снова дождь.", Charset::kMacCyrillic,
            Charset::kWindows1251),
     "В субботу обещают солнце, а в воскресенье — снова дождь.", kYes, 1},
    {"MacCyrillicAsKoi8LoneSignAndDash",
     InPage("В субботу обещают солнце, а в воскресенье — снова дождь.", Charset::kMacCyrillic,
            Charset::kKoi8R),
     "В субботу обещают солнце, а в воскресенье — снова дождь.", kYes, 1},
    {"MacCyrillicAsWindows1252LoneSignAndDash",
     InPage("В субботу обещают солнце, а в воскресенье — снова дождь.", Charset::kMacCyrillic,
            Charset::kWindows1252),
     "В субботу обещают солнце, а в воскресенье — снова дождь.", kYes, 1},
    // Through CP866 the twins read the words alike and differ in the lone signs only: the
    // Windows-1251 twin changes both ("‚", "С"), the Mac Cyrillic one only the dash, and
    // changing more is no reason to win.
    {"MacCyrillicAsCp866LoneSignAndDash",
     InPage("В субботу обещают солнце, а в воскресенье — снова дождь.", Charset::kMacCyrillic,
            Charset::kCp866),
     "В субботу обещают солнце, а в воскресенье — снова дождь.", kYes, 1},
    // Where the twins differ only in the case of a word's first "я", the dictionary tells
    // the case of a word inside a sentence: "языка" is written small, "Ярославле" is a name.
    {"MacCyrillicAsCp866SmallYaInsideASentence",
     InPage("название языка в произвольном формате этого потока в", Charset::kMacCyrillic,
            Charset::kCp866),
     "название языка в произвольном формате этого потока в", kYes, 1},
    {"MacCyrillicAsKoi8SmallYaAfterAComma",
     InPage("формат потока, языка и кодировки не задан", Charset::kMacCyrillic, Charset::kKoi8R),
     "формат потока, языка и кодировки не задан", kYes, 1},
    {"MacCyrillicAsIso88595SmallYaInsideASentence",
     InPage("название языка в произвольном формате этого потока в", Charset::kMacCyrillic,
            Charset::kIso88595),
     "название языка в произвольном формате этого потока в", kYes, 1},
    // Through Windows-1252 the Windows-1251 twin is read twice, as Latin-1 too, which reads
    // the same letters: it lost to the Mac Cyrillic one all the same.
    {"MacCyrillicAsWindows1252SmallYaInsideASentence",
     InPage("название языка в произвольном формате этого потока в", Charset::kMacCyrillic,
            Charset::kWindows1252),
     "название языка в произвольном формате этого потока в", kYes, 1},
    {"Windows1251AsCp866NameWithCapitalYa",
     InPage("в Ярославле шел снег и дождь весь день до вечера", Charset::kWindows1251,
            Charset::kCp866),
     "в Ярославле шел снег и дождь весь день до вечера", kYes, 1},
    // At the start of a line either case may be right ("Явно" begins a sentence, "явно" a
    // line cut from one): neither is claimed.
    {"MacCyrillicAsCp866YaBeginningTheLine",
     InPage("явно указан формат этого потока в", Charset::kMacCyrillic, Charset::kCp866),
     InPage("явно указан формат этого потока в", Charset::kMacCyrillic, Charset::kCp866), kNo, 0},
    {"MacCyrillicAsCp866YaAfterAStop",
     InPage("формат не указан. явно указан формат этого потока в", Charset::kMacCyrillic,
            Charset::kCp866),
     InPage("формат не указан. явно указан формат этого потока в", Charset::kMacCyrillic,
            Charset::kCp866),
     kNo, 0},
    // Latin-1 lacks the signs Windows-1252 reads Mac Cyrillic "Д" and "Т" as ("„", "’"): the
    // Latin-1 reading leaves those words misread and wins on them, but it only undoes part
    // of what the Windows-1252 reading undoes.
    {"MacCyrillicAsWindows1252NotItsLatin1Part",
     InPage("создать роль пользователя БД имястолбцапутицикла Тип цвета тени",
            Charset::kMacCyrillic, Charset::kWindows1252),
     "создать роль пользователя БД имястолбцапутицикла Тип цвета тени", kYes, 1},
    // Twins that hold as many places as prose are told apart by the word list where they
    // read a word otherwise: "Фраза", not "Сраза"; "языка", not "Изыка".
    {"Windows1251AsMacWordListTellsTwins",
     InPage("Фраза подстановки в тезаурусе не определена (правило )", Charset::kWindows1251,
            Charset::kMacCyrillic),
     "Фраза подстановки в тезаурусе не определена (правило )", kYes, 1},
    {"MacCyrillicAsWindows1251WordListTellsTwins",
     InPage("Фраза подстановки в тезаурусе не определена (правило )", Charset::kMacCyrillic,
            Charset::kWindows1251),
     "Фраза подстановки в тезаурусе не определена (правило )", kYes, 1},
    {"Windows1251AsMacWordListTellsSmallYa",
     InPage("название языка в произвольном формате этого потока в", Charset::kWindows1251,
            Charset::kMacCyrillic),
     "название языка в произвольном формате этого потока в", kYes, 1},
    // One word: the twin that reads a sign at the word's edge as the capital of a Russian
    // word form is weighed too, and the word list tells the two ("—равнение" is
    // "Сравнение"); where both twins make word forms ("”раза": "Фраза", "Ураза"), the text
    // as it stands is not claimed either. A right word after an ellipsis stays.
    {"Windows1251AsMacOneWordTwin",
     InPage("Сравнение", Charset::kWindows1251, Charset::kMacCyrillic), "Сравнение", kYes, 1},
    {"MacCyrillicAsWindows1252OneWordTwin",
     InPage("Сопоставление", Charset::kMacCyrillic, Charset::kWindows1252), "Сопоставление", kYes,
     1},
    {"MacCyrillicAsWindows1251OneWordTwinsBothWordForms",
     InPage("Фраза", Charset::kMacCyrillic, Charset::kWindows1251),
     InPage("Фраза", Charset::kMacCyrillic, Charset::kWindows1251), kNo, 0},
    {"RightWordAfterAnEllipsisStays", "…если", "…если", kYes, 0},
    // Right text whose lone capital the twin reads as a dash stays as it is.
    {"LoneCapitalBesideADashStays", "Приём граждан — С 9 утра, выдача документов — после обеда.",
     "Приём граждан — С 9 утра, выдача документов — после обеда.", kYes, 0},
    // On a page the other lines show the misreading: the line with the lone "В" takes the
    // step back too, not left half repaired.
    {"Windows1251AsMacLoneCapitalOnAPage",
     InPage(LoneCapitalPage().c_str(), Charset::kWindows1251, Charset::kMacCyrillic),
     LoneCapitalPage(), kYes, 1},
    {"MacCyrillicAsWindows1251LoneCapitalOnAPage",
     InPage(LoneCapitalPage().c_str(), Charset::kMacCyrillic, Charset::kWindows1251),
     LoneCapitalPage(), kYes, 1},
    // Three letters through a code page ("ход" in KOI8-R read as Windows-1252) are too few
    // for the model to be sure: any three accented letters read so as some letters.
    {"ThreeLettersInACodePage", InPage("ход", Charset::kKoi8R, Charset::kWindows1252),
     InPage("ход", Charset::kKoi8R, Charset::kWindows1252), kNo, 0},
    {"ThreeMadeUpLetters", "ÄØØ", "ÄØØ", kNo, 0},
    // A whole text in KOI8-R read as CP866: the line whose word has a capital after a full
    // stop ("Фу.Тухлая") is put right with the others, not left misread.
    {"Koi8AsCp866CapitalAfterAStop",
     InPage("Антипреспирант \"Фу.Тухлая дыня.\"\nПрограмма сохраняет файл во временную папку "
            "и затем переименовывает его.\n",
            Charset::kKoi8R, Charset::kCp866),
     "Антипреспирант \"Фу.Тухлая дыня.\"\nПрограмма сохраняет файл во временную папку и затем "
     "переименовывает его.\n",
     kYes, 1},
    // Every line of a page misread as a whole takes the step back, the one whose word the
    // word test alone refuses (a name written "МойОфис", a capital right after a small
    // letter) as well: the step is one-to-one on the line, and the line reads better so.
    {"Koi8AsWindows1252CamelCaseName",
     InPage(kCamelCaseName, Charset::kKoi8R, Charset::kWindows1252), kCamelCaseName, kYes, 1},
    // Right lines and misread lines, line by line: only the misread one changes.
    {"MixedKoi8AfterALongRightLine", MixedKoi8(), MixedKoi8Right(), kYes, 1},
    {"MixedLines", Mixed(), std::string(kPlain) + "\n" + kTypography + "\n" + kPlain + "\n", kYes,
     1},
};

INSTANTIATE_TEST_SUITE_P(Forms, UnicodeReadingTable, ::testing::ValuesIn(kCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// A careless misreading (the bytes its set lacks dropped, or "?" / U+FFFD in their place)
// is put right as far as the text allows: every character that came through whole, and a
// lost letter only where the model is sure of it; never another letter.
struct CarelessCase {
  const char* text;
  Charset charset;
  Lost lost;
};

class CarelessReading : public ::testing::TestWithParam<CarelessCase> {};

TEST_P(CarelessReading, RepairsWhatTheTextAllowsAndKeepsTheRest) {
  const CarelessCase& c = GetParam();
  const std::string input = forms::Utf8ReadAs(c.text, c.charset, 1, c.lost);
  const UnicodeReading r = ReadUnicodeText(input);
  EXPECT_TRUE(r.recognised);
  EXPECT_TRUE(
      forms::IsBestCarelessRepair(r.Result(input), forms::CarelessChars(c.text, c.charset, c.lost)))
      << r.Result(input);
}

// Latin-1 and ISO 8859-5 lose the second byte of р..я and А..П: words of lost letters only
// ("эту", "КБ"), words that lost more than came through ("отсутствует"), a dash or "…" that
// lost two bytes of three, a "€" that lost its middle byte; and a page of such lines, where
// one line that cannot be read back whole no longer keeps the others misread.
constexpr const char* kHeavilyLost[] = {
    "создать роль пользователя БД",
    "Билет стоит 15 € — дешевле, чем в прошлом году.",
    "Вы подключены к базе данных как пользователь, отсутствует адрес сервера и порт.",
    "Если эту библиотеку безопасно использовать как модуль вывода, добавьте её в список.",
    "Устанавливается состояние, запрошенное пользователем — подождите немного…",
    "Тип используемого хинтинга при визуализации шрифтов: «none» — не использовать хинтинг.",
    "Вы подключены к базе данных как пользователь, отсутствует адрес сервера и порт.\n"
    "Если эту библиотеку безопасно использовать как модуль вывода, добавьте её в список.\n"
    "Устанавливается состояние, запрошенное пользователем — подождите немного…\n"
    "Сравнение методов синхронизации файлов при однократной записи КБ:\n",
};

// A word alone: Latin-1 and Windows-1252 guess other letters for the bytes both lost
// ("трение" and "ссение" for "чтение"), but where the guess is unsure both keep what the
// misreading left, and the text they give is the same.
constexpr const char* kLoneWords[] = {"чтение", "Последний", "столбец", "параметры"};

std::vector<CarelessCase> CarelessCases() {
  std::vector<CarelessCase> cases;
  for (const Lost lost : {Lost::kDropped, Lost::kQuestionMark, Lost::kReplacementChar}) {
    for (const Charset c :
         {Charset::kWindows1251, Charset::kWindows1252, Charset::kLatin1, Charset::kIso88595})
      cases.push_back({kPlain, c, lost});
    for (const Charset c : {Charset::kWindows1251, Charset::kWindows1252})
      cases.push_back({kTypography, c, lost});
    for (const char* text : kLoneWords) cases.push_back({text, Charset::kLatin1, lost});
    for (const char* text : kHeavilyLost) {
      cases.push_back({text, Charset::kLatin1, lost});
      cases.push_back({text, Charset::kIso88595, lost});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Forms, CarelessReading, ::testing::ValuesIn(CarelessCases()));

TEST(UnicodeReading, NamesTheStepsUndoneInTheReport) {
  const UnicodeReading r = ReadUnicodeText(forms::Utf8ReadAs(kPlain, Charset::kKoi8R));
  ASSERT_EQ(r.steps.size(), 1u);
  EXPECT_EQ(DescribeStep(r.steps[0]), "UTF-8 read as KOI8-R");
  EXPECT_EQ(ReportLines(r, true), std::vector<std::string>{"Undone: UTF-8 read as KOI8-R."});
  UnicodeReading none;
  EXPECT_EQ(ReportLines(none, true),
            std::vector<std::string>{"Not recognised: the text is left as it was."});
}

TEST(EightBitCompetition, OnlyShortTextsWithoutCyrillicLetters) {
  EXPECT_TRUE(EightBitReadingsMayCompete("\xE0\xA0\xA7"));  // "раз" in CP866
  EXPECT_FALSE(EightBitReadingsMayCompete("раз"));
  EXPECT_FALSE(EightBitReadingsMayCompete(std::string(300, 'a') + "\xE0\xA0\xA7"));
}

TEST(EncodeForCodePage, RefusesACharacterTheTargetLacksAndNamesItsLine) {
  std::string out;
  const auto missing = EncodeForCodePage("Привет\nмир — да", Charset::kKoi8R, false, out);
  ASSERT_TRUE(missing.has_value());
  EXPECT_EQ(missing->code_point, U'—');
  EXPECT_EQ(missing->line, 2u);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(DescribeCodePoint(missing->code_point), "U+2014 '—'");

  EXPECT_FALSE(EncodeForCodePage("мир — да", Charset::kKoi8R, true, out).has_value());
  EXPECT_EQ(out, "\xCD\xC9\xD2 ? \xC4\xC1");
  EXPECT_FALSE(EncodeForCodePage("мир — да", Charset::kWindows1251, false, out).has_value());
  EXPECT_EQ(out, "\xEC\xE8\xF0 \x97 \xE4\xE0");
}

}  // namespace
}  // namespace lumar
