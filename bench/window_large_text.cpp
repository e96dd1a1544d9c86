// The desktop program with a large text: open a 10 MB KOI-8 file with "Convert file after
// open" on, detect, convert and show it in the text pane, as a user does. The time of the
// whole command is what the user waits; the longest stall is the longest time the window
// could not answer input (the event loop did not turn) during it, and the longest stall
// after it the same while the event loop finishes what the command left (a pane that laid
// out its whole text did so in steps between events; one that lays out only the lines it
// shows has little left).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "app/main_window.h"
#include "text/code_pages.h"
#include "text/windows1251.h"

namespace {

std::string ReadProse() {
  QFile file(QStringLiteral(LUMAR_BENCH_DATA "/russian_prose.txt"));
  if (!file.open(QIODevice::ReadOnly)) return "Съешь же ещё этих мягких французских булок.\n";
  const QByteArray data = file.readAll();
  return std::string(data.constData(), static_cast<std::size_t>(data.size()));
}

// About `bytes` of Russian prose in KOI-8, lines ending in CR LF.
std::string Koi8Text(std::size_t bytes) {
  const std::string prose =
      lumar::ConvertText(lumar::Utf8ToWindows1251(ReadProse()), lumar::kWindows, lumar::kKoi8);
  std::string text;
  text.reserve(bytes + prose.size());
  while (text.size() < bytes) {
    for (const char c : prose) {
      if (c == '\n') {
        text += "\r\n";
      } else {
        text += c;
      }
    }
  }
  return text;
}

// Counts the turns of the event loop through a 5 ms timer: the longest time between two is
// the longest the window could not have answered a key or a click.
class StallMeter {
 public:
  static constexpr qint64 kTick = 5;  // ms

  StallMeter() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const qint64 gap = since_.restart();
      longest_ = std::max(longest_, gap);
      prompt_ = gap <= 4 * kTick ? prompt_ + gap : 0;
    });
    timer_.start(kTick);
    since_.start();
  }
  qint64 Longest() {
    longest_ = std::max(longest_, since_.elapsed());
    return longest_;
  }
  void Restart() {
    longest_ = 0;
    since_.restart();
  }
  // The event loop has turned on time for `ms` on end: the window is idle again.
  bool PromptFor(qint64 ms) const { return prompt_ >= ms; }

 private:
  QTimer timer_;
  QElapsedTimer since_;
  qint64 longest_ = 0;
  qint64 prompt_ = 0;
};

// Lets the event loop run until the pane has laid its text out (the loop turns on time
// for a quarter of a second), and gives the longest stall meanwhile.
qint64 LongestStallUntilIdle(StallMeter& meter) {
  meter.Restart();
  QElapsedTimer patience;
  patience.start();
  while (!meter.PromptFor(250) && patience.elapsed() < 30'000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  return meter.Longest();
}

void BM_OpenConvertShow(benchmark::State& state) {
  const auto bytes = static_cast<std::size_t>(state.range(0)) << 20;
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("koi8.txt"));
  {
    QFile file(path);
    const std::string text = Koi8Text(bytes);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), static_cast<qint64>(text.size())) !=
            static_cast<qint64>(text.size())) {
      state.SkipWithError("cannot write the text");
      return;
    }
  }
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
  auto form = std::make_unique<lumar::TForm1>();
  form->state.cfg.ConvertFileOpen = true;
  form->state.cfg.ConvertOnStart = false;
  form->state.cfg.TrayIcon = false;
  form->choose_open_file = [&path](const QString&) { return path; };
  form->show();
  QCoreApplication::processEvents();
  qint64 longest_stall = 0;
  qint64 longest_stall_after = 0;
  bool repaired = true;
  for (auto _ : state) {
    StallMeter meter;
    form->OpenFile();
    // Shown: the first page laid out and painted.
    form->repaint();
    QCoreApplication::processEvents();
    longest_stall = std::max(longest_stall, meter.Longest());
    repaired = repaired && form->state.detected;
    state.PauseTiming();
    longest_stall_after = std::max(longest_stall_after, LongestStallUntilIdle(meter));
    form->Back();  // the next round starts from the same text
    LongestStallUntilIdle(meter);
    state.ResumeTiming();
  }
  std::printf("%d MB: longest stall %lld ms during open + convert + show, %lld ms after it\n",
              static_cast<int>(state.range(0)), static_cast<long long>(longest_stall),
              static_cast<long long>(longest_stall_after));
  state.counters["longest_stall_ms"] = static_cast<double>(longest_stall);
  state.counters["stall_after_ms"] = static_cast<double>(longest_stall_after);
  state.counters["MB"] = static_cast<double>(state.range(0));
  if (!repaired) state.SkipWithError("the text was not repaired");
}
BENCHMARK(BM_OpenConvertShow)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
