// The desktop program with a large text: open a 10 MB KOI-8 file with "Convert file after
// open" on, detect, convert and show it in the text pane, as a user does. The time of the
// whole command is what the user waits; the longest stall is the longest time the window
// could not answer input (the event loop did not turn) during it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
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
  const std::string prose = lumar::ConvertText(lumar::Utf8ToWindows1251(ReadProse()),
                                               lumar::kWindows, lumar::kKoi8);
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
  StallMeter() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      longest_ = std::max(longest_, since_.restart());
    });
    timer_.start(5);
    since_.start();
  }
  qint64 Longest() {
    longest_ = std::max(longest_, since_.elapsed());
    return longest_;
  }

 private:
  QTimer timer_;
  QElapsedTimer since_;
  qint64 longest_ = 0;
};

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
  bool repaired = true;
  for (auto _ : state) {
    StallMeter meter;
    form->OpenFile();
    // Shown: laid out and painted.
    form->repaint();
    QCoreApplication::processEvents();
    longest_stall = std::max(longest_stall, meter.Longest());
    repaired = repaired && form->state.detected;
    state.PauseTiming();
    form->Back();  // the next round starts from the same text
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["longest_stall_ms"] = static_cast<double>(longest_stall);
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
