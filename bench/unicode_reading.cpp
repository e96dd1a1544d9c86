// Right UTF-8 must pass at the speed of reading it (goal: 100 MB at 1 GB/s or more on one
// core), and choosing the reading of a typical file must stay within 100 µs, as the 8-bit
// detection does.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench/unicode_forms.h"
#include "engine/unicode_choice.h"
#include "text/utf8_validation.h"

namespace {

using namespace lumar;

const std::filesystem::path kData = std::filesystem::path(__FILE__).parent_path() / "data";

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Russian catalogue lines and written sentences, one under the other.
const std::string& RussianText() {
  static const std::string text =
      ReadFile(kData / "corpus" / "tune_ru.txt") + ReadFile(kData / "unicode_typography_ru.txt");
  return text;
}

constexpr int kTypicalLines = 40;

// A typical file: forty lines, some 3 KB.
std::string TypicalFile() {
  const std::string& text = RussianText();
  std::size_t end = 0;
  for (int line = 0; line < kTypicalLines && end != std::string::npos; ++line)
    end = text.find('\n', end + 1);
  return text.substr(0, end + 1);
}

// A typical file written in `written_in` and read as `read_as`, saved as UTF-8: forty lines
// that the code page can hold. A line with a sign it lacks ("«", "—" in KOI8-R) cannot have
// been written in it, and a file that kept such lines would be measured as right text.
std::string TypicalFileMisread(Charset written_in, Charset read_as) {
  const std::string& text = RussianText();
  std::string file;
  std::string line;
  int lines = 0;
  for (std::size_t at = 0; at < text.size() && lines < kTypicalLines;) {
    std::size_t end = text.find('\n', at);
    end = end == std::string::npos ? text.size() : end + 1;
    if (forms::CodePageReadAs(std::string_view(text).substr(at, end - at), written_in, read_as,
                              line)) {
      file += line;
      ++lines;
    }
    at = end;
  }
  return file;
}

// The whole way of a right UTF-8 input: the check that it is UTF-8, then its reading,
// which leaves it as it is.
void BM_RightUtf8Passes(benchmark::State& bench) {
  std::string big;
  const std::size_t size = static_cast<std::size_t>(bench.range(0)) << 20;
  big.reserve(size + RussianText().size());
  while (big.size() < size) big += RussianText();
  for (auto _ : bench) {
    const bool utf8 = ValidateUtf8(big);
    const UnicodeReading r = ReadUnicodeText(big);
    benchmark::DoNotOptimize(utf8);
    benchmark::DoNotOptimize(r.text.data());
    if (r.changed) bench.SkipWithError("right text was changed");
  }
  bench.SetBytesProcessed(static_cast<std::int64_t>(bench.iterations()) *
                          static_cast<std::int64_t>(big.size()));
}
BENCHMARK(BM_RightUtf8Passes)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

// Choosing the reading of a typical file: right, misread once, misread as a code page.
void BM_ChooseReadingTypicalFile(benchmark::State& bench) {
  const std::string right = TypicalFile();
  std::string input = right;
  if (bench.range(0) == 1) input = forms::Utf8ReadAs(right, Charset::kWindows1251);
  if (bench.range(0) == 2) input = TypicalFileMisread(Charset::kKoi8R, Charset::kWindows1251);
  if (bench.range(0) == 3) input = forms::Utf8ReadAs(right, Charset::kKoi8R, 2);
  for (auto _ : bench) {
    const UnicodeReading r = ReadUnicodeText(input);
    benchmark::DoNotOptimize(r.text.data());
    if ((bench.range(0) == 0) == r.changed)
      bench.SkipWithError("the reading is not the one measured");
  }
  bench.counters["bytes"] = static_cast<double>(input.size());
  bench.SetLabel(bench.range(0) == 0   ? "right"
                 : bench.range(0) == 1 ? "UTF-8 read as Windows-1251"
                 : bench.range(0) == 2 ? "KOI8-R read as Windows-1251"
                                       : "UTF-8 read as KOI8-R twice");
}
BENCHMARK(BM_ChooseReadingTypicalFile)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
