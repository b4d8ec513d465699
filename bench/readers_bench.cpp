// The keyed-file readers: a race file opened through the open flow and the settings file read
// into the options window's controls, for files of a few lines up to 100 MB. Each file is
// written once to a temporary folder before its benchmark runs.
//
// The race-file benchmarks also give the process's peak memory while they open the file
// ("peak MiB", and "growth MiB" above what the process held before the first open), from
// /proc/self/status after the peak is reset (Linux). Run one benchmark per process for these
// figures, e.g. --benchmark_filter=BM_OpenRaceShortLines/line:2/.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include "engine/race.h"
#include "files/race_file.h"
#include "files/settings.h"
#include "files/terminal.h"
#include "quiet_window.h"

namespace shm {
namespace {

const QString& Folder() {
  static QTemporaryDir dir;
  static const QString path = dir.path();
  return path;
}

QString WriteOnce(const QString& name, const QByteArray& bytes) {
  const QString path = Folder() + QLatin1Char('/') + name;
  if (QFile::exists(path)) return path;
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) std::abort();
  return path;
}

// The race of eight players as the game saves it.
QByteArray EightPlayers() {
  QByteArray text = "[Save]\r\nMW=22\r\nMH=19\r\nNUM=8\r\nCurg=3\r\n";
  for (int i = 1; i <= 8; ++i) {
    const QByteArray n = "N" + QByteArray::number(i);
    text += n + "=Player" + QByteArray::number(i) + "\r\n" + n + "A=1\r\n";
  }
  for (int i = 1; i <= 8; ++i) {
    const QByteArray n = "N" + QByteArray::number(i);
    text += n + "CX=" + QByteArray::number(i * 600) + "\r\n" + n + "CY=3000\r\n" + n +
            "CVX=0\r\n" + n + "CVY=300\r\n";
  }
  return text;
}

// Lines of text that mean nothing to the reader, `bytes` long in all.
QByteArray Padding(qsizetype bytes) {
  QByteArray line(78, 'x');
  line += "\r\n";
  QByteArray out;
  out.reserve(bytes);
  while (out.size() + line.size() <= bytes) out += line;
  out += QByteArray(bytes - out.size(), 'y');
  return out;
}

// Random bytes, line ends among them.
QByteArray Garbage(qsizetype bytes) {
  std::mt19937 random(2092);
  QByteArray out(bytes, '\0');
  for (char& c : out) c = static_cast<char>(random() & 0xFF);
  return out;
}

// `bytes` of one short line over and over: the cost of a line of its own.
QByteArray Repeated(const QByteArray& line, qsizetype bytes) {
  QByteArray out;
  out.reserve(bytes);
  while (out.size() + line.size() <= bytes) out += line;
  return out;
}

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM"), or -1 where there is none.
long long StatusKiB(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field + ":", 0) == 0) return std::atoll(line.c_str() + field.size() + 1);
  return -1;
}

// Starts the process's peak memory afresh from what it holds now: the bytes a benchmark built
// to write its file do not count. False where the system cannot.
bool ResetPeak() {
  std::FILE* clear = std::fopen("/proc/self/clear_refs", "w");
  if (clear == nullptr) return false;
  const bool done = std::fputs("5", clear) >= 0;
  return std::fclose(clear) == 0 && done;
}

// The open flow as a player meets it: the extension and existence checks, the file read, the
// race started in the window. `players` is the race the file holds (0: whatever garbage gives).
// The file is written before: the bytes made for it are gone by then.
void Open(benchmark::State& bench, const QString& path, int players = 8) {
  RaceState state;
  test::QuietWindow window;
  Race race(state, window);
  const bool peak = ResetPeak();
  const long long before = StatusKiB("VmRSS");
  for (auto _ : bench) {
    OpenRaceFrom(race, window, path, LoadOptions{});
    benchmark::DoNotOptimize(state.MW);
  }
  if (players != 0 && (state.GamerCount != players || !race.Window().open))
    bench.SkipWithError("the race was not opened");
  bench.counters["MB/s"] = benchmark::Counter(
      static_cast<double>(QFile(path).size()) * static_cast<double>(bench.iterations()) / 1e6,
      benchmark::Counter::kIsRate);
  const long long high = StatusKiB("VmHWM");
  if (peak && before >= 0 && high >= 0) {
    bench.counters["peak MiB"] = static_cast<double>(high) / 1024.0;
    bench.counters["growth MiB"] = static_cast<double>(high - before) / 1024.0;
  }
}

void BM_OpenRaceDesigned(benchmark::State& bench) {
  const QString path = WriteOnce(QStringLiteral("eight.rsv"), EightPlayers());
  Open(bench, path);
}

// args: megabytes of padding before the race
void BM_OpenRacePadded(benchmark::State& bench) {
  const qsizetype mb = bench.range(0);
  const QString path = WriteOnce(QStringLiteral("padded%1.rsv").arg(mb),
                                 Padding(mb * 1000 * 1000) + "\r\n" + EightPlayers());
  Open(bench, path);
}

// args: megabytes of random bytes
void BM_OpenRaceGarbage(benchmark::State& bench) {
  const qsizetype mb = bench.range(0);
  const QString path = WriteOnce(QStringLiteral("garbage%1.rsv").arg(mb), Garbage(mb * 1000 * 1000));
  Open(bench, path, 0);
}

// args: which short line fills 100 MB before the race: 0 an empty line ended by CR, 1 "x" and
// CR, 2 "N1=" and CR (the head of a key the reader looks for), 3 "x" and LF, 4 "x" and CR LF
void BM_OpenRaceShortLines(benchmark::State& bench) {
  static const char* const lines[] = {"\r", "x\r", "N1=\r", "x\n", "x\r\n"};
  const auto kind = static_cast<std::size_t>(bench.range(0));
  const QString path = WriteOnce(QStringLiteral("short%1.rsv").arg(kind),
                                 Repeated(lines[kind], 100 * 1000 * 1000) + "\r\n" + EightPlayers());
  Open(bench, path);
}

class Controls final : public OptionControls {
 public:
  QString names[8];
  QString NameBox(int index) const override { return names[index]; }
  void SetNameBox(int index, const QString& text) override { names[index] = text.left(20); }
  void ChooseCountButton(int) override {}
  bool ChkX() const override { return true; }
  void SetChkX(bool) override {}
  bool ChkSelTarg() const override { return true; }
  void SetChkSelTarg(bool) override {}
  bool ChkAdv() const override { return false; }
  void SetChkAdv(bool) override {}
};

// args: megabytes of padding before the settings
void BM_LoadSettings(benchmark::State& bench) {
  const qsizetype mb = bench.range(0);
  QByteArray text = "[settings]\r\nnum=5\r\n";
  for (int k = 1; k <= 8; ++k) text += "name" + QByteArray::number(k) + "=Name\r\n";
  text += "adv=0\r\nsel=0\r\nmes=0\r\n";
  const QString path =
      WriteOnce(QStringLiteral("race%1.cfg").arg(mb),
                mb == 0 ? text : Padding(mb * 1000 * 1000) + "\r\n" + text);
  Controls controls;
  test::QuietWindow boxes;
  for (auto _ : bench) LoadSettings(path, controls, boxes);
}

// One value looked up in a small file: the cost of a single ReadValue call.
void BM_ReadValue(benchmark::State& bench) {
  const QString path = WriteOnce(QStringLiteral("value.rsv"), EightPlayers());
  const QString section = QStringLiteral("Save");
  const QString key = QStringLiteral("N8CVY");
  for (auto _ : bench) benchmark::DoNotOptimize(ReadValue(path, section, key));
}

BENCHMARK(BM_OpenRaceDesigned)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenRacePadded)->ArgName("MB")->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenRaceGarbage)->ArgName("MB")->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_OpenRaceShortLines)->ArgName("line")->DenseRange(0, 4)->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_LoadSettings)->ArgName("MB")->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadSettings)->ArgName("MB")->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadValue)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace shm

BENCHMARK_MAIN();
