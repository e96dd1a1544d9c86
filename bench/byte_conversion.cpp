// One core at the speed of memory: a code page conversion into a buffer at 2 GB/s or more,
// an 8-bit text to UTF-8 at 1 GB/s or more, and correct UTF-8 checked at 4 GB/s or more.
// Argument: the text's size in megabytes; 64 is well past the caches, 1 stays in them.
#include <benchmark/benchmark.h>

#include <string>

#include "text/byte_translation.h"
#include "text/code_pages.h"
#include "text/line_conversion.h"
#include "text/utf8_encoder.h"
#include "text/utf8_validation.h"
#include "text/windows1251.h"

namespace {

// Russian prose with its punctuation, in Windows-1251, to the size asked; without the
// signs of print (« » — № …), whose UTF-8 forms take three bytes, when `letters_only`.
std::string Windows1251Text(std::size_t megabytes, bool letters_only = false) {
  const std::string phrase = lumar::Utf8ToWindows1251(
      letters_only ? "Съешь же ещё этих мягких французских булок, да выпей чаю. "
                     "В чащах юга жил бы цитрус? Да, но фальшивый экземпляр! \"Ёлки\" - N5...\n"
                   : "Съешь же ещё этих мягких французских булок, да выпей чаю. "
                     "В чащах юга жил бы цитрус? Да, но фальшивый экземпляр! «Ёлки» — №5…\n");
  std::string t;
  const std::size_t size = megabytes << 20;
  t.reserve(size + phrase.size());
  while (t.size() < size) t += phrase;
  t.resize(size);
  return t;
}

lumar::ByteTable256 Koi8ToWindows() {
  lumar::TranslationTable table;
  lumar::BuildTranslationTable(table, lumar::kKoi8, lumar::kWindows);
  return table.bytes();
}

void SetBytes(benchmark::State& state, std::size_t bytes) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(bytes));
}

void BM_TranslateBytes(benchmark::State& state) {
  const std::string text = lumar::ConvertText(
      Windows1251Text(static_cast<std::size_t>(state.range(0))), lumar::kWindows, lumar::kKoi8);
  const lumar::ByteTable256 table = Koi8ToWindows();
  std::string out(text.size(), '\0');
  for (auto _ : state) {
    lumar::TranslateBytes(table, text.data(), text.size(), out.data());
    benchmark::ClobberMemory();
  }
  SetBytes(state, text.size());
}
BENCHMARK(BM_TranslateBytes)->Arg(64)->Arg(1)->Unit(benchmark::kMillisecond);

// KOI-8 in, UTF-8 out: the conversion and the encoding in one pass. Bytes counted are input.
// Args: megabytes, letters and ASCII signs only (as KOI-8 text is: it has no « » — №).
void BM_EncodeUtf8(benchmark::State& state) {
  const std::string text =
      lumar::ConvertText(Windows1251Text(static_cast<std::size_t>(state.range(0)), state.range(1)),
                         lumar::kWindows, lumar::kKoi8);
  const lumar::Utf8Encoder encoder(Koi8ToWindows());
  std::string out(lumar::Utf8Encoder::MaxOutput(text.size()), '\0');
  std::size_t written = 0;
  for (auto _ : state) {
    written = encoder.Encode(text, out.data());
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(written);
  SetBytes(state, text.size());
}
BENCHMARK(BM_EncodeUtf8)->ArgsProduct({{64, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

void BM_ValidateUtf8(benchmark::State& state) {
  const std::string text =
      lumar::Windows1251ToUtf8(Windows1251Text(static_cast<std::size_t>(state.range(0))));
  bool ok = false;
  for (auto _ : state) {
    ok = lumar::ValidateUtf8(text);
    benchmark::DoNotOptimize(ok);
  }
  if (!ok) state.SkipWithError("the text is not well-formed");
  SetBytes(state, text.size());
}
BENCHMARK(BM_ValidateUtf8)->Arg(64)->Arg(1)->Unit(benchmark::kMillisecond);

// The same text fed in pieces of 64 KB, as a stream reads it.
void BM_ValidateUtf8Pieces(benchmark::State& state) {
  const std::string text = lumar::Windows1251ToUtf8(Windows1251Text(64));
  const std::size_t piece = 64 << 10;
  bool ok = false;
  for (auto _ : state) {
    lumar::Utf8Validator validator;
    for (std::size_t at = 0; at < text.size(); at += piece)
      validator.Feed(std::string_view(text).substr(at, piece));
    ok = validator.Finish();
    benchmark::DoNotOptimize(ok);
  }
  if (!ok) state.SkipWithError("the text is not well-formed");
  SetBytes(state, text.size());
}
BENCHMARK(BM_ValidateUtf8Pieces)->Unit(benchmark::kMillisecond);

// A piece of lines as a streamed conversion writes it: KOI-8 in, line ends written as asked.
// Args: UTF-8 out, CR LF in and out.
void BM_ConvertLines(benchmark::State& state) {
  std::string text = lumar::ConvertText(Windows1251Text(64), lumar::kWindows, lumar::kKoi8);
  const bool utf8 = state.range(0) != 0;
  const bool crlf = state.range(1) != 0;
  if (crlf) {
    std::string with_cr;
    for (const char c : text) {
      if (c == '\n') with_cr += '\r';
      with_cr += c;
    }
    text = std::move(with_cr);
  }
  const lumar::ByteTable256 table = Koi8ToWindows();
  const lumar::Utf8Encoder encoder(table);
  const lumar::ByteConversion conversion{&table, utf8 ? &encoder : nullptr};
  const std::string_view line_end = crlf ? "\r\n" : "\n";
  std::string out(lumar::MaxConvertedLines(text.size(), conversion, line_end), '\0');
  std::size_t written = 0;
  for (auto _ : state) {
    written = lumar::ConvertLines(text, conversion, line_end, out.data());
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(written);
  SetBytes(state, text.size());
}
BENCHMARK(BM_ConvertLines)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
