// How often detection gives back exactly the text that was damaged, says "not recognised",
// or claims a wrong text, at one word, one line, a sentence, a paragraph and a page: text
// in a plain code page, after one wrong conversion, after chains of two to four, and noise
// (random bytes, pieces of binary files, and the languages detection must never claim as
// Russian). The material is held-out catalogue text in bench/data/corpus (built by
// scripts/train_russian_model.py; never trained on).
//
//   bench_detection_accuracy                 the held-out lines of the corpus
//   bench_detection_accuracy --tune          the tuning lines, with the model's figures
//   bench_detection_accuracy --classic       the original search alone, for comparison
//   bench_detection_accuracy --cases N       cases per row (default 200)
//   bench_detection_accuracy --verdicts FILE every case's verdict and figures, one a line,
//                                            to tell two builds apart case by case
//   bench_detection_accuracy --only FORM --length LENGTH   the rows of that form and length
//   bench_detection_accuracy --show          the texts and chains of every wrong answer
//   bench_detection_accuracy --show-refused  and of the first 40 texts not recognised
//   bench_detection_accuracy --dump FOLDER   --show, and each shown case's input in a file
//   bench_detection_accuracy --only typography   the rows of typographic text alone
//   bench_detection_accuracy --time-cap MS   stop each case after MS ms (default 300); a
//                                            long cap keeps a loaded machine's verdicts
//                                            those of a quiet one
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/chain_tables.h"
#include "engine/detection.h"
#include "engine/engine_state.h"
#include "engine/headless_window.h"
#include "engine/settings_record.h"
#include "text/code_pages.h"
#include "text/windows1251.h"

namespace {

using lumar::Chain;
using lumar::TextLines;

struct Options {
  std::string part = "bench";
  bool classic = false;
  int cases = 200;
  std::chrono::milliseconds time_cap{300};
  bool show = false;          // print the texts of wrong answers
  bool show_refused = false;  // and of the texts not recognised
  std::FILE* verdicts = nullptr;
  std::string dump;  // folder for the inputs of wrong answers, one file each
};

std::filesystem::path CorpusFolder() {
  return std::filesystem::path(__FILE__).parent_path() / "data" / "corpus";
}

std::vector<std::string> LoadLines(const std::string& part, const std::string& language) {
  std::ifstream in(CorpusFolder() / (part + "_" + language + ".txt"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// ---------------------------------------------------------------------------------------
// Texts of each length, Windows-1251 (or, for German and French, Windows-1252 bytes).

enum class Length { kWord, kLine, kSentence, kParagraph, kPage };
constexpr Length kLengths[] = {Length::kWord, Length::kLine, Length::kSentence, Length::kParagraph,
                               Length::kPage};

const char* LengthName(Length length) {
  switch (length) {
    case Length::kWord:
      return "word";
    case Length::kLine:
      return "line";
    case Length::kSentence:
      return "sentence";
    case Length::kParagraph:
      return "paragraph";
    case Length::kPage:
      return "page";
  }
  return "";
}

bool IsRussianLetter1251(unsigned char b) {
  return b >= 0xC0 || b == 0xA8 || b == 0xB8;
}

std::vector<std::string> WordsOf(const std::vector<std::string>& lines) {
  std::vector<std::string> words;
  for (const auto& line : lines) {
    std::string word;
    auto flush = [&] {
      if (word.size() >= 2) words.push_back(word);
      word.clear();
    };
    for (const char c : line) {
      if (IsRussianLetter1251(static_cast<unsigned char>(c)))
        word.push_back(c);
      else
        flush();
    }
    flush();
  }
  std::sort(words.begin(), words.end());
  words.erase(std::unique(words.begin(), words.end()), words.end());
  return words;
}

// Pieces of the corpus of one length, each a list of lines.
std::vector<TextLines> Texts(const std::vector<std::string>& lines, Length length, int count,
                             std::mt19937& random) {
  std::vector<TextLines> texts;
  if (lines.empty()) return texts;
  if (length == Length::kWord) {
    std::vector<std::string> words = WordsOf(lines);
    std::shuffle(words.begin(), words.end(), random);
    for (const auto& w : words) {
      if (static_cast<int>(texts.size()) == count) break;
      texts.push_back({w});
    }
    return texts;
  }
  auto fits = [&](const std::string& s) {
    if (length == Length::kLine) return s.size() >= 25 && s.size() <= 80;
    if (length == Length::kSentence) return s.size() > 80 && s.size() <= 250;
    return true;
  };
  std::uniform_int_distribution<std::size_t> pick(0, lines.size() - 1);
  for (int attempt = 0; attempt < count * 200 && static_cast<int>(texts.size()) < count;
       ++attempt) {
    std::size_t at = pick(random);
    if (length == Length::kLine || length == Length::kSentence) {
      if (fits(lines[at])) texts.push_back({lines[at]});
      continue;
    }
    const std::size_t wanted = length == Length::kParagraph ? 600 : 3000;
    TextLines text;
    std::size_t size = 0;
    std::string paragraph;
    while (size < wanted) {
      const std::string& line = lines[at++ % lines.size()];
      size += line.size() + 1;
      if (length == Length::kParagraph) {
        paragraph += (paragraph.empty() ? "" : " ") + line;
      } else {
        text.push_back(line);
      }
    }
    if (length == Length::kParagraph) text.push_back(paragraph);
    texts.push_back(std::move(text));
  }
  return texts;
}

std::vector<std::string> InWindows1251(const std::vector<std::string>& utf8) {
  std::vector<std::string> out;
  for (const auto& line : utf8) out.push_back(lumar::Utf8ToWindows1251(line));
  return out;
}

// Latin-1 bytes of a UTF-8 line ("?" for the rest): German and French as 8-bit files hold
// them.
std::string Utf8ToLatin1(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
      ++i;
    } else if ((b & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
      const unsigned cp = ((b & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
      out.push_back(cp < 0x100 ? static_cast<char>(cp) : '?');
      i += 2;
    } else {
      out.push_back('?');
      ++i;
      while (i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) ++i;
    }
  }
  return out;
}

// ---------------------------------------------------------------------------------------
// Damage

Chain RandomChain(std::mt19937& random, int depth) {
  Chain chain{};
  std::uniform_int_distribution<int> pair(1, lumar::kPairCount - 1);
  for (std::size_t k = 0; k < static_cast<std::size_t>(depth); ++k) {
    do {
      chain[k] = static_cast<std::uint8_t>(pair(random));
    } while (k > 0 && lumar::IsReducibleStep(chain[k - 1], chain[k]));
  }
  return chain;
}

TextLines Apply(const Chain& chain, const TextLines& text) {
  const lumar::ByteTable table = lumar::ChainTable(chain);
  TextLines out = text;
  for (auto& line : out)
    for (char& c : line) c = static_cast<char>(table[static_cast<lumar::Byte>(c)]);
  return out;
}

// Whether some chain brings the damaged text back: a conversion that turns two bytes into
// one loses what no detection can restore.
bool Lossless(const TextLines& original, const TextLines& damaged) {
  std::array<int, 256> seen{};
  seen.fill(-1);
  for (std::size_t l = 0; l < original.size(); ++l) {
    for (std::size_t i = 0; i < original[l].size(); ++i) {
      const auto from = static_cast<unsigned char>(damaged[l][i]);
      const auto to = static_cast<unsigned char>(original[l][i]);
      if (seen[from] >= 0 && seen[from] != to) return false;
      seen[from] = to;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// One detection

std::string ChainText(const Chain& chain) {
  std::string text;
  for (const std::uint8_t step : chain) {
    if (step == 0) break;
    text += (text.empty() ? "" : ",") + std::to_string(step);
  }
  return text.empty() ? "as is" : text;
}

// kAsIs: never-claim text claimed as Russian but written as it came.
enum class Result { kRight, kNotRecognised, kWrong, kAsIs };

struct Observation {
  Result result = Result::kNotRecognised;
  double confidence = 0;
  double model_score = 0;
  double rival_share = 0;
  double confirmed_percent = 0;
  bool weighed = false;
  bool stopped = false;  // the time cap called the search off: the verdict depends on speed
  bool unchanged = false;
  TextLines shown;
  bool utf8 = false;
  Chain chain{};  // the chain taken, and the runners-up, for --show
  std::vector<lumar::ThoroughCandidate> runners_up;
};

Observation Detect(const TextLines& damaged, const TextLines& expected, const Options& options) {
  lumar::EngineState state;
  state.cfg = lumar::DefaultSettings(0);
  state.cfg.ThoroughDetection = !options.classic;
  state.detection_threads = 1;
  state.working_text = damaged;
  lumar::HeadlessWindow window;
  window.options[lumar::RunOption::kUtf8] = true;
  // A text that no chain makes Russian sends the search through all 469 million chains;
  // Stop after a while, as a user (or --max-seconds) would.
  const auto started = std::chrono::steady_clock::now();
  window.on_events = [&] {
    if (std::chrono::steady_clock::now() - started > options.time_cap) state.stop = true;
  };
  const bool detected = lumar::AutoDetect(state, window);
  Observation o;
  o.weighed = state.detection.weighed;
  o.stopped = state.stop.load();
  o.confidence = state.detection.confidence;
  o.model_score = state.detection.model_score;
  o.rival_share = state.detection.rival_share;
  o.confirmed_percent = state.detection.confirmed_percent;
  o.unchanged = window.text_pane == damaged;
  o.shown = window.text_pane;
  o.chain = state.detection.best_chain;
  o.utf8 = state.utf8_source;
  o.runners_up = state.detection.thorough_runners_up;
  if (!detected)
    o.result = Result::kNotRecognised;
  else
    o.result = window.text_pane == expected ? Result::kRight : Result::kWrong;
  return o;
}

// ---------------------------------------------------------------------------------------
// Rows

struct Case {
  TextLines damaged;
  TextLines expected;  // empty: nothing may be claimed
  TextLines original;  // never-claim text before its damage: restoring it changes nothing
  Chain damage{};      // the chain that damaged it
};

struct Row {
  std::string form;
  Length length;
  std::vector<Case> cases;
};

struct Tally {
  int right = 0;
  int not_recognised = 0;
  int wrong = 0;
  int as_is = 0;
  std::vector<Observation> observations;
};

// The input of a case as a file of its own, named after its row and number, to be run
// through lumar-cli.
void DumpInput(const std::string& folder, const Row& row, std::size_t i) {
  std::string name = row.form + "_" + LengthName(row.length) + "_" + std::to_string(i) + ".txt";
  std::replace_if(
      name.begin(), name.end(), [](char c) { return c == ' ' || c == ':'; }, '_');
  std::ofstream out(std::filesystem::path(folder) / name, std::ios::binary);
  const TextLines& text = row.cases[i].damaged;
  for (std::size_t l = 0; l < text.size(); ++l) out << text[l] << (l + 1 < text.size() ? "\n" : "");
}

Tally RunRow(const Row& row, const Options& options) {
  Tally tally;
  std::vector<Observation> observations(row.cases.size());
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i = next++; i < row.cases.size(); i = next++) {
      const Case& c = row.cases[i];
      observations[i] = Detect(c.damaged, c.expected.empty() ? TextLines{} : c.expected, options);
      // Never-claim material: a claim that changes the text is wrong; one that leaves it
      // alone is counted apart.
      if (c.expected.empty() && observations[i].result != Result::kNotRecognised)
        observations[i].result = observations[i].unchanged || (!c.original.empty() &&
                                                               observations[i].shown == c.original)
                                     ? Result::kAsIs
                                     : Result::kWrong;
    }
  };
  std::vector<std::thread> threads;
  const unsigned n = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
  for (unsigned t = 0; t < n; ++t) threads.emplace_back(work);
  for (auto& t : threads) t.join();
  for (const auto& o : observations) {
    if (o.result == Result::kRight) ++tally.right;
    if (o.result == Result::kNotRecognised) ++tally.not_recognised;
    if (o.result == Result::kWrong) ++tally.wrong;
    if (o.result == Result::kAsIs) ++tally.as_is;
  }
  if (options.show) {
    int shown = 0;
    // Every wrong answer; the texts not recognised up to a screenful.
    for (std::size_t i = 0; i < row.cases.size(); ++i) {
      const bool wrong = observations[i].result == Result::kWrong;
      if (!wrong &&
          !(options.show_refused && observations[i].result == Result::kNotRecognised && shown < 40))
        continue;
      if (!wrong) ++shown;
      std::printf("  case %zu (%s)\n", i, wrong ? "wrong" : "not recognised");
      const auto& want =
          row.cases[i].expected.empty() ? row.cases[i].damaged : row.cases[i].expected;
      const auto& got = observations[i].shown;
      // The first line that differs, of a text of several.
      std::size_t line = 0;
      while (line + 1 < want.size() && line < got.size() && want[line] == got[line]) ++line;
      std::printf("  want: %s\n  got:  %s\n", lumar::Windows1251ToUtf8(want[line]).c_str(),
                  lumar::Windows1251ToUtf8(line < got.size() ? got[line] : "").c_str());
      if (!options.dump.empty()) DumpInput(options.dump, row, i);
      const auto& original = row.cases[i].original;
      if (line < original.size())
        std::printf("  before its damage: %s\n", lumar::Windows1251ToUtf8(original[line]).c_str());
      std::printf("  damage %s, taken %s%s, runners-up", ChainText(row.cases[i].damage).c_str(),
                  ChainText(observations[i].chain).c_str(), observations[i].utf8 ? " + UTF-8" : "");
      for (const auto& r : observations[i].runners_up)
        std::printf(" %s (%.2f)", ChainText(r.chain).c_str(), r.model_score);
      std::printf("\n");
    }
  }
  if (options.verdicts) {
    for (std::size_t i = 0; i < observations.size(); ++i) {
      const Observation& o = observations[i];
      std::string shown;
      for (const auto& line : o.shown) shown += line + '\n';
      std::fprintf(options.verdicts, "%s|%s|%zu|%d|%s|%.17g|%.17g|%.17g|%.17g|%zx\n",
                   row.form.c_str(), LengthName(row.length), i, static_cast<int>(o.result),
                   o.stopped ? "stopped" : "ran", o.confidence, o.model_score, o.rival_share,
                   o.confirmed_percent, std::hash<std::string>{}(shown));
    }
  }
  tally.observations = std::move(observations);
  return tally;
}

void AddDamaged(Row& row, const std::vector<TextLines>& texts, std::mt19937& random,
                const std::function<Chain(std::mt19937&)>& damage) {
  for (const TextLines& text : texts) {
    for (int attempt = 0; attempt < 20; ++attempt) {
      const Chain chain = damage(random);
      TextLines damaged = Apply(chain, text);
      if (!Lossless(text, damaged)) continue;
      row.cases.push_back({std::move(damaged), text, {}, chain});
      break;
    }
  }
}

// The texts in a plain code page, after one wrong conversion and after chains of two to four.
std::vector<Row> DamagedRows(const std::string& prefix, Length length,
                             const std::vector<TextLines>& texts, std::mt19937& random) {
  static constexpr int kPlainPairs[] = {0, 1, 2, 4};  // as it is, then Dos, KOI-8, ISO files
  std::vector<Row> rows;
  Row plain{prefix + "plain code page", length, {}};
  AddDamaged(plain, texts, random, [&](std::mt19937& r) {
    Chain chain{};
    chain[0] = static_cast<std::uint8_t>(kPlainPairs[r() % 4]);
    return chain;
  });
  rows.push_back(std::move(plain));
  Row single{prefix + "single conversion", length, {}};
  AddDamaged(single, texts, random, [](std::mt19937& r) { return RandomChain(r, 1); });
  rows.push_back(std::move(single));
  for (int depth = 2; depth <= 4; ++depth) {
    Row chain{prefix + "chain of " + std::to_string(depth), length, {}};
    AddDamaged(chain, texts, random, [depth](std::mt19937& r) { return RandomChain(r, depth); });
    rows.push_back(std::move(chain));
  }
  return rows;
}

// Windows-1251 signs of Russian print.
constexpr char kOpeningQuote = '\xAB';
constexpr char kClosingQuote = '\xBB';
constexpr char kDash = '\x97';
constexpr char kEllipsis = '\x85';
constexpr char kNumberSign = '\xB9';

// A line set as Russian print sets it: straight quotes as guillemets, " - " as a dash,
// "..." as an ellipsis; where the line has none of them, a word in guillemets, a dash between
// two words, an ellipsis at the end and a number with its sign. A single word is quoted.
std::string Typeset(const std::string& line, Length length, std::mt19937& random) {
  if (length == Length::kWord) return std::string(1, kOpeningQuote) + line + kClosingQuote;
  std::string out;
  bool opening = true;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') {
      out.push_back(opening ? kOpeningQuote : kClosingQuote);
      opening = !opening;
    } else if (line.compare(i, 3, " - ") == 0) {
      out += std::string(" ") + kDash + " ";
      i += 2;
    } else if (line.compare(i, 3, "...") == 0) {
      out.push_back(kEllipsis);
      i += 2;
    } else {
      out.push_back(line[i]);
    }
  }
  std::vector<std::size_t> spaces;
  for (std::size_t i = 1; i + 1 < out.size(); ++i) {
    if (out[i] == ' ' && out[i - 1] != ' ' && out[i + 1] != ' ') spaces.push_back(i);
  }
  if (out.find(kOpeningQuote) == std::string::npos && !spaces.empty()) {
    // The word after a space, up to the next space, in guillemets.
    const std::size_t begin = spaces[random() % spaces.size()] + 1;
    const std::size_t end = std::min(out.find(' ', begin), out.size());
    out.insert(end, 1, kClosingQuote);
    out.insert(begin, 1, kOpeningQuote);
    spaces.clear();
    for (std::size_t i = 1; i + 1 < out.size(); ++i) {
      if (out[i] == ' ' && out[i - 1] != ' ' && out[i + 1] != ' ') spaces.push_back(i);
    }
  }
  if (out.find(kDash) == std::string::npos && !spaces.empty()) {
    const std::size_t at = spaces[random() % spaces.size()];
    out.replace(at, 1, std::string(" ") + kDash + " ");
  }
  if (out.find(kNumberSign) == std::string::npos)
    out += std::string(" ") + kNumberSign + " " + std::to_string(1 + random() % 99);
  if (out.find(kEllipsis) == std::string::npos) out.push_back(kEllipsis);
  return out;
}

std::string RandomBytes(std::mt19937& random, std::size_t size) {
  std::string s(size, '\0');
  for (char& c : s) c = static_cast<char>(random() & 0xFF);
  return s;
}

// Pieces of the programs on this machine: bytes that are no text at all.
std::vector<std::string> BinaryPieces(std::mt19937& random, std::size_t size, int count) {
  std::vector<std::string> pieces;
  std::vector<std::filesystem::path> files;
  for (const char* name : {"/usr/bin/ls", "/usr/bin/bash", "/usr/bin/cmake", "/usr/bin/gzip",
                           "/usr/bin/python3", "/usr/lib/x86_64-linux-gnu/libc.so.6"}) {
    if (std::filesystem::exists(name)) files.emplace_back(name);
  }
  for (int k = 0; k < count && !files.empty(); ++k) {
    std::ifstream in(files[static_cast<std::size_t>(k) % files.size()], std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (all.size() <= size) continue;
    std::uniform_int_distribution<std::size_t> at(0, all.size() - size);
    pieces.push_back(all.substr(at(random), size));
  }
  return pieces;
}

std::size_t NoiseSize(Length length) {
  switch (length) {
    case Length::kWord:
      return 8;
    case Length::kLine:
      return 64;
    case Length::kSentence:
      return 200;
    case Length::kParagraph:
      return 800;
    case Length::kPage:
      return 4000;
  }
  return 64;
}

TextLines AsLines(const std::string& bytes) {
  TextLines lines(1);
  for (const char c : bytes) {
    if (c == '\n') {
      lines.emplace_back();
    } else if (c != '\r') {
      lines.back().push_back(c);
    }
  }
  return lines;
}

void Print(const std::string& form, Length length, const Tally& t, bool tune) {
  const double n = static_cast<double>(std::max<std::size_t>(1, t.observations.size()));
  std::printf("%-22s %-10s %5zu %8.1f %8.1f %8.1f %8.1f\n", form.c_str(), LengthName(length),
              t.observations.size(), 100.0 * t.right / n, 100.0 * t.not_recognised / n,
              100.0 * t.wrong / n, 100.0 * t.as_is / n);
  if (!tune) return;
  // The model's figures of the claimed and of the weighed-but-refused, for the thresholds.
  for (const Result kind :
       {Result::kRight, Result::kWrong, Result::kNotRecognised, Result::kAsIs}) {
    std::vector<double> conf, score, rival, confirmed;
    for (const auto& o : t.observations) {
      if (o.result != kind || !o.weighed) continue;
      conf.push_back(o.confidence);
      score.push_back(o.model_score);
      rival.push_back(o.rival_share);
      confirmed.push_back(o.confirmed_percent);
    }
    if (conf.empty()) continue;
    auto q = [](std::vector<double> v, double p) {
      std::sort(v.begin(), v.end());
      return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
    };
    const char* name = kind == Result::kRight   ? "right"
                       : kind == Result::kWrong ? "WRONG"
                       : kind == Result::kAsIs  ? "AS-IS"
                                                : "refused";
    std::printf(
        "    %-8s n=%-4zu score min/5%%/50%%/max %6.2f %6.2f %6.2f %6.2f | rival min/5%%/50%% "
        "%5.2f %5.2f %5.2f | confirmed min/5%%/50%% %5.1f %5.1f %5.1f | conf max %5.2f\n",
        name, conf.size(), q(score, 0), q(score, 0.05), q(score, 0.5), q(score, 1), q(rival, 0),
        q(rival, 0.05), q(rival, 0.5), q(confirmed, 0), q(confirmed, 0.05), q(confirmed, 0.5),
        q(conf, 1));
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::string only;
  std::string only_length;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--tune") == 0) options.part = "tune";
    if (std::strcmp(argv[i], "--classic") == 0) options.classic = true;
    if (std::strcmp(argv[i], "--cases") == 0 && i + 1 < argc) options.cases = std::atoi(argv[++i]);
    if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) only = argv[++i];
    if (std::strcmp(argv[i], "--length") == 0 && i + 1 < argc) only_length = argv[++i];
    if (std::strcmp(argv[i], "--show") == 0) options.show = true;
    if (std::strcmp(argv[i], "--time-cap") == 0 && i + 1 < argc)
      options.time_cap = std::chrono::milliseconds(std::atoi(argv[++i]));
    if (std::strcmp(argv[i], "--verdicts") == 0 && i + 1 < argc) {
      options.verdicts = std::fopen(argv[++i], "w");
      if (!options.verdicts) {
        std::fprintf(stderr, "cannot write %s\n", argv[i]);
        return 2;
      }
    }
    if (std::strcmp(argv[i], "--show-refused") == 0) options.show = options.show_refused = true;
    if (std::strcmp(argv[i], "--dump") == 0 && i + 1 < argc) {
      options.dump = argv[++i];
      options.show = true;
    }
  }
  const bool tune = options.part == "tune";
  const std::vector<std::string> russian = InWindows1251(LoadLines(options.part, "ru"));
  if (russian.empty()) {
    std::fprintf(stderr, "no corpus in %s\n", CorpusFolder().c_str());
    return 2;
  }
  std::printf("%s part of the corpus, %s detection, up to %d cases a row\n", options.part.c_str(),
              options.classic ? "classic" : "default", options.cases);
  std::printf("%-22s %-10s %5s %8s %8s %8s %8s\n", "form", "length", "cases", "right%", "notrec%",
              "wrong%", "as-is%");
  std::printf(
      "(right: the exact text back; notrec: \"not recognised\"; wrong: claimed and not the\n"
      " text; as-is: noise or another language claimed as Russian, written unchanged,\n"
      " or restored to what it was before its damage)\n");

  std::mt19937 random(1251);
  auto skipped = [&](const Row& row) {
    return (!only.empty() && row.form.find(only) == std::string::npos) ||
           (!only_length.empty() && only_length != LengthName(row.length));
  };
  for (const Length length : kLengths) {
    const std::vector<TextLines> texts = Texts(russian, length, options.cases, random);
    for (const Row& row : DamagedRows("", length, texts, random)) {
      if (skipped(row)) continue;
      Print(row.form, length, RunRow(row, options), tune);
    }
  }

  // Noise: nothing may be claimed.
  for (const Length length : kLengths) {
    std::vector<Row> rows;
    Row bytes{"noise: random bytes", length, {}};
    for (int k = 0; k < options.cases; ++k)
      bytes.cases.push_back({AsLines(RandomBytes(random, NoiseSize(length))), {}, {}});
    rows.push_back(std::move(bytes));
    Row binary{"noise: binary files", length, {}};
    for (const auto& piece : BinaryPieces(random, NoiseSize(length), options.cases))
      binary.cases.push_back({AsLines(piece), {}, {}});
    rows.push_back(std::move(binary));
    for (const char* language : {"en", "uk", "be", "bg", "sr", "mk", "kk", "de", "fr"}) {
      const auto utf8 = LoadLines(options.part, language);
      std::vector<std::string> lines;
      const bool latin = std::strcmp(language, "de") == 0 || std::strcmp(language, "fr") == 0;
      for (const auto& line : utf8)
        lines.push_back(latin ? Utf8ToLatin1(line) : lumar::Utf8ToWindows1251(line));
      Row row{std::string("never claim: ") + language, length, {}};
      for (auto& text : Texts(lines, length, options.cases, random))
        row.cases.push_back({text, {}, {}});
      // The same text after one wrong conversion must not be claimed either.
      Row damaged{std::string("never claim: ") + language + " x1", length, {}};
      for (auto& text : Texts(lines, length, options.cases / 2, random))
        damaged.cases.push_back({Apply(RandomChain(random, 1), text), {}, text});
      rows.push_back(std::move(row));
      rows.push_back(std::move(damaged));
    }
    for (const Row& row : rows) {
      if (skipped(row)) continue;
      if (!row.cases.empty()) Print(row.form, length, RunRow(row, options), tune);
    }
  }
  // Typography: the same corpus set with the signs of Russian print, which detection must
  // give back as they were. Drawn with their own random numbers, so that the rows above
  // stay the texts they were.
  std::mt19937 typeset_random(869);
  for (const Length length : kLengths) {
    std::vector<TextLines> texts = Texts(russian, length, options.cases, typeset_random);
    for (TextLines& text : texts) {
      for (std::string& line : text) line = Typeset(line, length, typeset_random);
    }
    for (Row& row : DamagedRows("typography ", length, texts, typeset_random)) {
      if (!skipped(row)) Print(row.form, length, RunRow(row, options), tune);
    }
  }
  if (options.verdicts) std::fclose(options.verdicts);
  return 0;
}
