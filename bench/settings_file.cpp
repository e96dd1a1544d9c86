// The settings file: parsing, and a whole load of the store (parse, every value read, no
// write) over files with many further values, up to 100 MB.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "settings/reg_format.h"
#include "settings/registry_file_store.h"
#include "settings/settings_values.h"

namespace {

// Each added line is 33 bytes plus the digits of its index, so 20,000 extra values come to about
// 0.75 MB; zero leaves just the header, key and limit.
std::string SettingsText(std::size_t extra_values) {
  std::string text =
      "Windows Registry Editor Version 5.00\r\n\r\n"
      "[HKEY_CURRENT_USER\\SOFTWARE\\LUMAR\\Settings]\r\n"
      "\"Detection limit\"=dword:00000050\r\n";
  for (std::size_t i = 0; i < extra_values; ++i) {
    text += "\"Further value " + std::to_string(i) + "\"=dword:00000001\r\n";
  }
  return text;
}

void BM_ParseSettingsFile(benchmark::State& state) {
  // Built before the loop, so generating the text is not timed.
  const std::string text = SettingsText(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(lumar::ParseRegistryText(text));
  }
  // Total bytes over the whole run, from which the library derives throughput; iterations() is
  // read once the loop has ended.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}
// 20,000 further values; about 100 MB.
BENCHMARK(BM_ParseSettingsFile)->Arg(20000)->Arg(2800000)->Unit(benchmark::kMillisecond);

void BM_LoadSettingsStore(benchmark::State& state) {
  std::string pattern = (std::filesystem::temp_directory_path() / "lumar-bench-XXXXXX").string();
  // mkdtemp overwrites the X's in place, so pattern must be a writable string.
  const std::string folder = ::mkdtemp(pattern.data());
  { std::ofstream(folder + "/settings.reg", std::ios::binary) << SettingsText(20000); }
  // The store is constructed inside the loop so that its set-up is timed with every read.
  for (auto _ : state) {
    lumar::RegistryFileStore store(folder, [](const std::string&) {});
    // The file's dword 00000050 is hexadecimal, so the stored limit is 80.
    std::int32_t limit = 0;
    lumar::ReadNumber(store, {lumar::kSettingsKey, "Detection limit"}, limit, 80,
                      lumar::kDetectionLimitRange);
    benchmark::DoNotOptimize(limit);
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LoadSettingsStore)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
