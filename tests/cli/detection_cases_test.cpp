// Detection against the real program, one table of cases: texts from one word to a
// paragraph in each code page, texts converted wrongly several times, noise and other
// languages; each with the output and exit status a user must get. The default detection
// claims only what the letter model confirms; --classic keeps the original search's
// answers, wrong ones included.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

#include "engine/exit_status.h"
#include "temp_folder.h"
#include "text/charsets.h"
#include "text/code_pages.h"
#include "text/windows1251.h"

namespace lumar::cli {
namespace {

using test::ReadBytes;
using test::TempFolder;

constexpr int kSuccess = ExitCode(ExitStatus::kSuccess);
constexpr int kNotRecognised = ExitCode(ExitStatus::kNotRecognised);

// Windows-1251 text taken for each code page in turn and converted from it to Windows-1251.
std::string Damaged(const std::string& utf8, std::initializer_list<CodePageId> taken_for) {
  std::string bytes = Utf8ToWindows1251(utf8);
  for (const CodePageId page : taken_for) bytes = ConvertText(bytes, page, kWindows);
  return bytes;
}

// Windows-1251 text put through conversions between code pages, each taking the bytes for
// the first page of its pair and writing them in the second.
std::string Converted(const std::string& utf8,
                      std::initializer_list<std::pair<CodePageId, CodePageId>> steps) {
  std::string bytes = Utf8ToWindows1251(utf8);
  for (const auto& [from, to] : steps) bytes = ConvertText(bytes, from, to);
  return bytes;
}

std::string InPage(const std::string& utf8, CodePageId page) {
  return ConvertText(Utf8ToWindows1251(utf8), kWindows, page);
}

// Text in one character set taken for another and converted by a converter with full
// tables (iconv's), which carries every character both sets hold, the letters beyond the
// Russian ones included.
std::string FullyConverted(const std::string& bytes, Charset taken_for, Charset into) {
  std::string out;
  for (const char c : bytes) {
    Byte b = '?';  // the texts below hold no character that `into` lacks
    UnicodeToCharset(into, CharsetToUnicode(taken_for, static_cast<Byte>(c)), b);
    out.push_back(static_cast<char>(b));
  }
  return out;
}

// ISO 8859-5 text taken for Windows-1251 and converted to ISO 8859-5.
std::string IsoTakenForWindows(const std::string& utf8) {
  return FullyConverted(InPage(utf8, kIso), Charset::kWindows1251, Charset::kIso88595);
}

// Windows-1251 text taken for ISO 8859-5 and converted to Windows-1251.
std::string WindowsTakenForIso(const std::string& utf8) {
  return FullyConverted(Utf8ToWindows1251(utf8), Charset::kIso88595, Charset::kWindows1251);
}

std::string RandomBytes(unsigned seed, std::size_t size) {
  std::mt19937 random(seed);
  std::string s(size, '\0');
  // No NUL: -i refuses such a file outright, which is another test's business.
  for (char& c : s) c = static_cast<char>(1 + random() % 255);
  return s;
}

struct DetectionCase {
  const char* name;
  std::string input;
  std::vector<std::string> options;
  std::string output;  // UTF-8; for a text not recognised: the input, byte for byte
  int status;
};

void PrintTo(const DetectionCase& c, std::ostream* os) {
  *os << c.name;
}

const std::string kPrivet = "Привет";
const std::string kProtocol =
    "Стандарт описывает порядок обмена сообщениями между сервером и клиентом. Каждое "
    "сообщение начинается с заголовка, в котором указаны длина данных, номер версии и "
    "признак сжатия.";
const std::string kAntiperspirant = "Антипреспирант \"Фу.Тухлая дыня.\"";
const std::string kTypography = "Съешь же ещё этих мягких французских булок — да выпей чаю.";
const std::string kTypesetSentence =
    "Программа «Редактор» открывает файлы — по одному, как и прежде, и закрывает их № 7…";
const std::string kTypesetSplitQuote = "Поток — содержит недостаточно «данных.» № 32…";
const std::string kTypesetMostlySigns =
    "ошибка при копировании отношения « . » (из « » в « — »): № 95…";
// Four dashes standing as words: a chain that reads each one as a lone "С" is no likelier.
const std::string kDashesAsWords =
    "Направление для выполнения вторичного нажатия мышью («left» — влево; «right» — вправо; "
    "«up» — вверх; «down» — вниз).";
const std::string kTwoLongWords = "максимальное выравнивание";
const std::string kNearlyUndone =
    "Автоматически открывать папку для носителя, подключённого автоматическим способом";
const std::string kFirTree =
    "В лесу родилась елочка, в лесу она росла; зимой и летом стройная, зеленая была.\n";
const std::string kFirTreeSmall =
    "в лесу родилась елочка, в лесу она росла; зимой и летом стройная, зеленая была.\n";
const std::string kAddress = "Москва, ул. Тверская, д. 7, кв. 12 - почтовый индекс 125009.\n";
const std::string kHeSaid =
    "Он сказал: \"Я вернусь через час\", - и ушел, не закрыв за собой дверь.\n";
const std::string kOutOfRange = "значение за пределами диапазона [0, 0xffffffff]\n";
const std::string kUkrainian =
    "Їжак ліг під ліщиною, гілля шелестіло, зірки світили, місяць ріс над рікою.";
const std::string kBulgarian =
    "Това е дълъг текст на български език, който не трябва да бъде разпознат като руски.";

// "ГРЕШКА ДИНАМИЧКОГ СВЕЗИВАЧА!!!" after a wrong conversion, as it came.
const std::string kSerbianLineConverted =
    "\xD3\xE0\xD5\xE8\xDA\xD0 \xD4\xD8\xDD\xD0\xDC\xD8\xE7\xDA\xDE\xD3 "
    "\xE1\xD2\xD5\xD7\xD8\xD2\xD0\xE7\xD0!!!";

// A paragraph of catalogue lines; converted wrongly four times, a single conversion reads
// back every letter but the capital of "Установите", which only a word of it holds.
const std::string kCatalogueParagraph =
    "нераспознанная кодировка: \" \" в конструкции типы и не имеют общего Установите wallevel "
    "\"replica\" или \"logical\" при запуске сервера. Подавать сигнал при нажатии "
    "модификатора. recoveryprefetch не поддерживается на платформах, где отсутствует "
    "posixfadvise(). Ограничения не могут использоваться, когда ключи секционирования включают "
    "выражения. привести логическое значение jsonb к типу нельзя нужно быть владельцем большого "
    "объекта недостаточно данных осталось в сообщении clientcert можно определить только в "
    "строках \"hostssl\" не удалось загрузить список отзыва сертификатов SSL из файла \" \": "
    "название языка в произвольном формате этого потока в";
// Typeset lines whose signs alone three wrong conversions changed ("«" into "Х", "—" into
// "§", "№" into "”"): their letters read right as they stand.
const std::string kTypesetKeys =
    "Ограничения не могут использоваться, когда ключи — секционирования «включают» выражения. "
    "№ 64…";

std::vector<DetectionCase> Cases() {
  std::vector<DetectionCase> cases = {
      // One word: the right reading or nothing, never another word.
      {"PrivetKoi8", InPage(kPrivet, kKoi8), {}, kPrivet, kSuccess},
      {"PrivetDos", InPage(kPrivet, kDos), {}, kPrivet, kSuccess},
      {"PrivetIso", InPage(kPrivet, kIso), {}, kPrivet, kSuccess},
      {"PrivetWindows", InPage(kPrivet, kWindows), {}, kPrivet, kSuccess},
      {"DomKoi8", InPage("дом", kKoi8), {}, "дом", kSuccess},
      {"DomDos", InPage("дом", kDos), {}, "дом", kSuccess},
      // Words whose bytes spell another word in another code page, nearly as likely to the
      // model ("снег" as "Вьих", "поезд" as "треяд"): left as they are.
      {"SnegIso", InPage("снег", kIso), {}, InPage("снег", kIso), kNotRecognised},
      {"LesKoi8", InPage("Лес", kKoi8), {}, InPage("Лес", kKoi8), kNotRecognised},
      {"PoezdKoi8", InPage("поезд", kKoi8), {}, InPage("поезд", kKoi8), kNotRecognised},
      {"StulDos", InPage("стул", kDos), {}, InPage("стул", kDos), kNotRecognised},
      // A word whose rivals one step or more away are no words, however Russian their
      // letters look ("плоб", "мерода", "ния"): the word is given back.
      {"MetodaDos", InPage("метода", kDos), {}, "метода", kSuccess},
      {"KonetsDos", InPage("конец", kDos), {}, "конец", kSuccess},
      {"LiboKoi8", InPage("либо", kKoi8), {}, "либо", kSuccess},
      {"VersieiIso", InPage("версией", kIso), {}, "версией", kSuccess},
      {"FlagiIso", InPage("флаги", kIso), {}, "флаги", kSuccess},
      // Two full-table steps read "окна" in DOS as "одна", another word: left alone.
      {"OknaDos", InPage("окна", kDos), {}, InPage("окна", kDos), kNotRecognised},
      // Common words whose rivals a few steps away are rare forms ("всея", "паке", "дач")
      // or no words: the common word is given back.
      {"VsekhKoi8", InPage("всех", kKoi8), {}, "всех", kSuccess},
      {"BazuKoi8", InPage("базу", kKoi8), {}, "базу", kSuccess},
      {"NikhDos", InPage("них", kDos), {}, "них", kSuccess},
      {"DvaIso", InPage("два", kIso), {}, "два", kSuccess},
      // KOI-8 taken for ISO 8859-5: "ІАЅ" may be a word of another language as it stands, so
      // no reading gains for being a word form, and a converter with full tables that reads
      // "Нет" does not either: "что" still leads.
      {"ChtoKoi8ToIso", ConvertText(Utf8ToWindows1251("что"), kKoi8, kIso), {}, "что", kSuccess},
      // Long words are word forms too: the rival one letter off ("подгоровлен") is not.
      {"PodgotovlenDos", InPage("подготовлен", kDos), {}, "подготовлен", kSuccess},
      // The word test refuses "клиентскую" for its four consonants; it is a word form.
      {"KlientskuyuKoi8", InPage("клиентскую", kKoi8), {}, "клиентскую", kSuccess},
      // Taken for ISO 8859-5 and converted to DOS, or the other way: a letter or two
      // changed, the rest left as it was ("знахение", "Ўежима"). Each is put right when
      // the reading makes it a word form; a word of another language that a step retouches
      // into no Russian word form is left alone.
      {"ZnachenieIsoToDos",
       ConvertText(Utf8ToWindows1251("значение"), kIso, kDos),
       {},
       "значение",
       kSuccess},
      {"VersiiIsoToDos",
       ConvertText(Utf8ToWindows1251("версии"), kIso, kDos),
       {},
       "версии",
       kSuccess},
      {"RezhimaDosToIso",
       ConvertText(Utf8ToWindows1251("режима"), kDos, kIso),
       {},
       "режима",
       kSuccess},
      {"BelarusianDanyyaWindows",
       InPage("даныя", kWindows),
       {},
       InPage("даныя", kWindows),
       kNotRecognised},
      // Longer than a detection sample word holds.
      {"LongWordWindows", InPage("секционированных", kWindows), {}, "секционированных", kSuccess},
      {"LongWordKoi8", InPage("суперпользователем", kKoi8), {}, "суперпользователем", kSuccess},
      // Taken for DOS and converted to ISO 8859-5: half the letters stay, the others come out
      // as Ukrainian capitals after small letters ("маниЇесЄа"), which no word holds.
      {"ManifestaDosToIso",
       ConvertText(Utf8ToWindows1251("манифеста"), kDos, kIso),
       {},
       "манифеста",
       kSuccess},
      // Words of other languages that one step makes a Russian word ("ени" as "хэш", "бъде"
      // as "буде"): as they stand they may be right, so they are left alone.
      {"SerbianEniWindows", InPage("ени", kWindows), {}, InPage("ени", kWindows), kNotRecognised},
      {"BulgarianBadeWindows",
       InPage("бъде", kWindows),
       {},
       InPage("бъде", kWindows),
       kNotRecognised},
      // Words of other languages as they stand (a Kazakh "Сырт", a Ukrainian abbreviation in
      // capitals) or after one conversion (Bulgarian "къси" as "ЯєЈЫ"): one step makes of
      // each a string the model finds as Russian ("Блав", "ухам", "куси") but no word form,
      // and a reading of another language is there: nothing is claimed.
      {"KazakhSyrtWindows", InPage("Сырт", kWindows), {}, InPage("Сырт", kWindows), kNotRecognised},
      {"UkrainianCapitalsWindows", "\xD5\xC8\xC1\xCD", {}, "\xD5\xC8\xC1\xCD", kNotRecognised},
      {"BulgarianKasiConverted", "\xDF\xBA\xA3\xDB", {}, "\xDF\xBA\xA3\xDB", kNotRecognised},
      // A Serbian line in capitals after one conversion: a step reads it in small letters,
      // of which only "грешка" is a Russian word form. Over so few words the list speaks.
      {"SerbianLineConverted", kSerbianLineConverted, {}, kSerbianLineConverted, kNotRecognised},
      // The validator rejects "Фу": the text as it is still wins over a reading it accepts.
      {"AntiperspirantWindows", InPage(kAntiperspirant, kWindows), {}, kAntiperspirant, kSuccess},
      {"AntiperspirantKoi8", InPage(kAntiperspirant, kKoi8), {}, kAntiperspirant, kSuccess},
      {"AntiperspirantDos", InPage(kAntiperspirant, kDos), {}, kAntiperspirant, kSuccess},
      {"AntiperspirantIso", InPage(kAntiperspirant, kIso), {}, kAntiperspirant, kSuccess},
      // A euro sign beside KOI-8 mojibake: the sign stays, the word is repaired.
      {"EuroBesideKoi8", "\x88 " + InPage(kPrivet, kKoi8), {}, "€ " + kPrivet, kSuccess},
      {"TypographyWindows", InPage(kTypography, kWindows), {}, kTypography, kSuccess},
      {"DashesAsWordsKoi8", InPage(kDashesAsWords, kKoi8), {}, kDashesAsWords, kSuccess},
      {"DashesAsWordsDos", InPage(kDashesAsWords, kDos), {}, kDashesAsWords, kSuccess},
      // Typeset text converted wrongly twice: the guillemets, the dash, the number sign and
      // the ellipsis come back too, and a chain that makes them letters glued to the words
      // ("Уникаких…") or words of their own ("С") is no repair.
      {"TypesetSentenceTwice",
       Converted(kTypesetSentence, {{kWindows, kDos}, {kWindows, kKoi8}}),
       {},
       kTypesetSentence,
       kSuccess},
      // A guillemet split from its word by a full stop ("«данных" and "»"), and a line of
      // more signs than words: the words that are words are judged as a sample of their own.
      {"TypesetLineSplitQuoteTwice",
       Converted(kTypesetSplitQuote, {{kIso, kDos}, {kKoi8, kIso}}),
       {},
       kTypesetSplitQuote,
       kSuccess},
      {"TypesetLineMostlySignsTwice",
       Converted(kTypesetMostlySigns, {{kIso, kDos}, {kKoi8, kDos}}),
       {},
       kTypesetMostlySigns,
       kSuccess},
      {"TypesetWordTwice",
       Converted("«никаких»", {{kKoi8, kDos}, {kKoi8, kIso}}),
       {},
       Converted("«никаких»", {{kKoi8, kDos}, {kKoi8, kIso}}),
       kNotRecognised},
      {"TypesetSignsDamagedThrice",
       Converted(kTypesetKeys, {{kKoi8, kDos}, {kIso, kWindows}, {kDos, kKoi8}}),
       {},
       Converted(kTypesetKeys, {{kKoi8, kDos}, {kIso, kWindows}, {kDos, kKoi8}}),
       kNotRecognised},
      // A typeset word after one conversion reads as a word with a quote it never opens.
      {"TypesetShortWordOnce",
       Converted("«ов»", {{kDos, kWindows}}),
       {},
       Converted("«ов»", {{kDos, kWindows}}),
       kNotRecognised},
      // Converted wrongly twice and three times.
      {"ProtocolIso", InPage(kProtocol, kIso), {}, kProtocol, kSuccess},
      {"ProtocolIsoThenDos",
       ConvertText(ConvertText(Utf8ToWindows1251(kProtocol), kWindows, kIso), kWindows, kDos),
       {},
       kProtocol,
       kSuccess},
      {"ProtocolTwice", Damaged(kProtocol, {kKoi8, kDos}), {}, kProtocol, kSuccess},
      {"ProtocolThrice", Damaged(kProtocol, {kKoi8, kDos, kIso}), {}, kProtocol, kSuccess},
      // Two long words, both Russian word forms, four conversions away: too few trigrams to
      // prove four steps by their number, but no chain makes two such words of chance.
      {"TwoLongWordsFourTimes",
       Converted(kTwoLongWords, {{kDos, kWindows}, {kDos, kKoi8}, {kIso, kDos}, {kWindows, kDos}}),
       {},
       kTwoLongWords,
       kSuccess},
      {"TwoLongWordsAndLatinFourTimes",
       Converted("отсутствует параметр publicationnames",
                 {{kIso, kDos}, {kIso, kKoi8}, {kWindows, kDos}, {kWindows, kKoi8}}),
       {},
       "отсутствует параметр publicationnames",
       kSuccess},
      // Three or four words three or four conversions away, their letters alone a little
      // short of the height that proves so many steps; their long words are word forms.
      {"ThreeWordsWithLongFormsThrice",
       Converted("GEQO: число итераций алгоритма.",
                 {{kIso, kDos}, {kWindows, kKoi8}, {kDos, kIso}}),
       {},
       "GEQO: число итераций алгоритма.",
       kSuccess},
      {"QuotedPlaceholderWithLongFormsFourTimes",
       Converted("столбец \" \" имеет псевдотип",
                 {{kDos, kWindows}, {kIso, kKoi8}, {kDos, kWindows}, {kDos, kKoi8}}),
       {},
       "столбец \" \" имеет псевдотип",
       kSuccess},
      // Rivals that read a letter or two otherwise ("Топоставление", "‹втоматически") score
      // nearly as well to the letter model; the word list knows the right words only.
      {"FirstLetterRivalTwice",
       Converted("Сопоставление графического планшета", {{kKoi8, kDos}, {kKoi8, kWindows}}),
       {},
       "Сопоставление графического планшета",
       kSuccess},
      {"SignForFirstLetterRivalFourTimes",
       Converted("Автоматически определить имя узла выбранной службы перед возвратом",
                 {{kWindows, kKoi8}, {kWindows, kDos}, {kKoi8, kWindows}, {kIso, kKoi8}}),
       {},
       "Автоматически определить имя узла выбранной службы перед возвратом",
       kSuccess},
      {"QuotedPlaceholdersThrice",
       Converted("Таблица \" \" ссылается на \" \".",
                 {{kIso, kWindows}, {kIso, kWindows}, {kIso, kWindows}}),
       {},
       "Таблица \" \" ссылается на \" \".",
       kSuccess},
      {"QuotedPlaceholderAfterColonThrice",
       Converted("неверное указание отношения: \" \"",
                 {{kWindows, kIso}, {kWindows, kKoi8}, {kWindows, kIso}}),
       {},
       "неверное указание отношения: \" \"",
       kSuccess},
      // Chains that one step nearly undoes: that step leaves a capital after a small letter
      // ("максималЯное", "приЁма", "подключШнного"), which is no clean text of another
      // language the chain merely retouches.
      {"TwoLongWordsIsoToDos",
       Converted(kTwoLongWords, {{kIso, kDos}}),
       {},
       kTwoLongWords,
       kSuccess},
      {"NearlyUndoneThrice",
       Converted("завершение приёма журнала из-за тайм-аута",
                 {{kKoi8, kDos}, {kIso, kWindows}, {kDos, kIso}}),
       {},
       "завершение приёма журнала из-за тайм-аута",
       kSuccess},
      {"NearlyUndoneTwice",
       Converted(kNearlyUndone, {{kKoi8, kDos}, {kWindows, kKoi8}}),
       {},
       kNearlyUndone,
       kSuccess},
      // A letter only one word holds, read by a chain that is right on every other byte:
      // "Зстановите" is no word form, "Установите" is, and a chain reads it so.
      {"CatalogueParagraphFourTimes",
       Converted(kCatalogueParagraph,
                 {{kKoi8, kDos}, {kIso, kWindows}, {kIso, kKoi8}, {kDos, kWindows}}),
       {},
       Converted(kCatalogueParagraph,
                 {{kKoi8, kDos}, {kIso, kWindows}, {kIso, kKoi8}, {kDos, kWindows}}),
       kNotRecognised},
      // Damaged by a converter with full tables: a letter that lies beyond the Russian
      // ones on the way (ISO 8859-5's "В" taken for Windows-1251 is "І", which ISO 8859-5
      // keeps at 0xA6) has no way back through these tables, which carry the Russian
      // letters alone. The chain that reads the other letters gives "¦ лесу", one of five
      // steps turns "¦" into a dash ("– лесу"), "Москва" comes out "Босква", "Он" "Ен",
      // "значение" "знахение": left as they came. With no such letter, the repair stands.
      {"FullTableIsoCapitalV",
       IsoTakenForWindows(kFirTree),
       {},
       IsoTakenForWindows(kFirTree),
       kNotRecognised},
      {"FullTableIsoCapitalM",
       IsoTakenForWindows(kAddress),
       {},
       IsoTakenForWindows(kAddress),
       kNotRecognised},
      {"FullTableIsoCapitalO",
       IsoTakenForWindows(kHeSaid),
       {},
       IsoTakenForWindows(kHeSaid),
       kNotRecognised},
      {"FullTableWindowsSmallCh",
       WindowsTakenForIso(kOutOfRange),
       {},
       WindowsTakenForIso(kOutOfRange),
       kNotRecognised},
      {"FullTableIsoSmallLetters", IsoTakenForWindows(kFirTreeSmall), {}, kFirTreeSmall, kSuccess},
      // A stray control character in a long text (a DOS end-of-file mark) is no sign of a
      // binary file.
      {"ProtocolKoi8WithEndOfFileMark",
       InPage(kProtocol + " " + kProtocol, kKoi8) + "\x1A",
       {},
       kProtocol + " " + kProtocol + "\x1A",
       kSuccess},
      // Never Russian: written back exactly as it came, exit 1.
      {"UkrainianWindows",
       InPage(kUkrainian, kWindows),
       {},
       InPage(kUkrainian, kWindows),
       kNotRecognised},
      {"BulgarianWindows",
       InPage(kBulgarian, kWindows),
       {},
       InPage(kBulgarian, kWindows),
       kNotRecognised},
      // Right UTF-8 text of another alphabet that a Mac Cyrillic or another code page's
      // misreading would make Russian-looking: one capital or a few letters are no repair.
      {"MacedonianWordUtf8", "Џерси\n", {}, "Џерси\n", kNotRecognised},
      {"MacedonianPlaceUtf8", "Џордан\n", {}, "Џордан\n", kNotRecognised},
      {"BelarusianCatalogueLineUtf8", "тып : %s\n", {}, "тып : %s\n", kNotRecognised},
      {"SerbianCatalogueLineUtf8",
       "%s: наведено је више сигнала\n",
       {},
       "%s: наведено је више сигнала\n",
       kNotRecognised},
      // Quotes that a Windows-1251/Mac Cyrillic twin reading would make capitals glued to
      // words: right Russian stays and is claimed as it stands; Bulgarian stays, exit 1.
      {"RussianGuillemetGluedToAWordUtf8",
       "цель псевдонима «%s»не включена\n",
       {},
       "цель псевдонима «%s»не включена\n",
       kSuccess},
      {"BulgarianLowQuotesAroundARegexUtf8",
       "непознат знак след „(?P“\n",
       {},
       "непознат знак след „(?P“\n",
       kNotRecognised},
      // Few words: the word list, not the letter model alone, says they are Russian.
      {"BulgarianFewWordsUtf8",
       "Затваряне на прозореца\n",
       {},
       "Затваряне на прозореца\n",
       kNotRecognised},
      {"BulgarianFewWordsCrLfUtf8",
       "Затваряне на прозореца\r\n",
       {},
       "Затваряне на прозореца\r\n",
       kNotRecognised},
      {"OneSmallWordKoi8CaseSwapUtf8", "велювс\n", {}, "велювс\n", kNotRecognised},
      {"MacedonianInRussianLettersUtf8",
       "Датотеката не може да се отвори.\n",
       {},
       "Датотеката не може да се отвори.\n",
       kNotRecognised},
      {"FrenchLatin1",
       "Le caf\xE9 \xE0 la gare, o\xF9 l'on \xE9tait d\xE9j\xE0 all\xE9s.",
       {},
       "Le caf\xE9 \xE0 la gare, o\xF9 l'on \xE9tait d\xE9j\xE0 all\xE9s.",
       kNotRecognised},
      // The classic search keeps its answers, wrong ones included.
      {"ClassicPrivetKoi8", InPage(kPrivet, kKoi8), {"--classic"}, "Тфкюеж", kSuccess},
      {"ClassicDomKoi8", InPage("дом", kKoi8), {"--classic"}, "дро", kSuccess},
      {"ClassicProtocolIso", InPage(kProtocol, kIso), {"--classic"}, kProtocol, kSuccess},
  };
  for (unsigned seed = 1; seed <= 4; ++seed) {
    const std::string noise = RandomBytes(seed, seed == 4 ? 65536 : 64);
    cases.push_back({"RandomBytes", noise, {}, noise, kNotRecognised});
  }
  return cases;
}

class DetectionCases : public ::testing::TestWithParam<DetectionCase> {
 protected:
  TempFolder folder_;
};

TEST_P(DetectionCases, GiveTheExpectedTextAndStatus) {
  const DetectionCase& c = GetParam();
  const std::string file = folder_.Write("in.txt", c.input);
  std::string command = std::string("'") + LUMAR_CLI_PATH + "'";
  for (const auto& option : c.options) command += " " + option;
  command += " '" + file + "' >'" + (folder_ / "out") + "' 2>/dev/null";
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), c.status);
  EXPECT_EQ(ReadBytes(folder_ / "out"), c.output);
  // -i writes a repair and leaves a text that is not recognised untouched.
  const std::string in_place = folder_.Write("in_place.txt", c.input);
  const int again = std::system(("'" + std::string(LUMAR_CLI_PATH) + "' -i " +
                                 (c.options.empty() ? std::string() : c.options.front()) + " '" +
                                 in_place + "' 2>/dev/null")
                                    .c_str());
  ASSERT_TRUE(WIFEXITED(again));
  EXPECT_EQ(WEXITSTATUS(again), c.status);
  if (c.status == kNotRecognised) {
    EXPECT_EQ(ReadBytes(in_place), c.input);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, DetectionCases, ::testing::ValuesIn(Cases()),
                         [](const auto& param_info) {
                           return std::string(param_info.param.name) +
                                  std::to_string(param_info.index);
                         });

}  // namespace
}  // namespace lumar::cli
