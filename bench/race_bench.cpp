// Whole random races through the rules with a window that does nothing: how many moves a
// second the engine resolves, turn changes and remarks included.
#include <benchmark/benchmark.h>

#include <random>

#include "engine/race.h"

namespace shm {
namespace {

class NullWindow final : public RaceWindowOps {
 public:
  TwipSize outer{60000, 32000};  // room for a board of 190 x 100
  std::uint32_t seed = 1;

  Answer Message(const std::string&, Icon, Buttons, const std::string&) override {
    return Answer::Ok;
  }
  void SetBusy(bool) override {}
  void OpenWindow() override {}
  void ShowWindow() override {}
  void CloseWindow() override {}
  TwipSize OuterSize() override { return outer; }
  void PlaceLabels() override {}
  void ShowOptions(bool) override {}
  void ClearPicture() override {}
  void Line(std::int64_t x1, std::int64_t, std::int64_t x2, std::int64_t, int) override {
    benchmark::DoNotOptimize(x1 + x2);
  }
  void SetFillStyle(FillStyle) override {}
  void SetFillColor(int) override {}
  void Circle(std::int64_t x, std::int64_t, int, int) override { benchmark::DoNotOptimize(x); }
  void SetTurnLabel(const std::string& t) override { benchmark::DoNotOptimize(t.data()); }
  void ShowTurnLabel(bool) override {}
  void SetCommentary(const std::string& t) override { benchmark::DoNotOptimize(t.data()); }
  void SetSurvivors(const std::string& t) override { benchmark::DoNotOptimize(t.data()); }
  void SetCaption(const std::string& t) override { benchmark::DoNotOptimize(t.data()); }
  void SetPauseTimer(bool) override {}
  void SetBlinkTimer(bool) override {}
  void ShowTarg(std::int64_t, std::int64_t) override {}
  void HideTarg() override {}
  void ShowCursor(bool) override {}
  void MoveCursor(std::int32_t, std::int32_t) override {}
  void ShowField(const FieldRect&) override {}
  bool PictureToClipboard(std::string&) override { return true; }
  void PlaySound(const std::string&) override {}
  double Random() override {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) / 16777216.0;
  }
};

// args: players, columns, rows
void BM_RandomRaces(benchmark::State& bench) {
  const int players = static_cast<int>(bench.range(0));
  NewRaceSettings settings;
  settings.gamerCount = players;
  settings.columns = static_cast<std::int16_t>(bench.range(1));
  settings.rows = static_cast<std::int16_t>(bench.range(2));
  settings.magnitOn = true;
  settings.soundOn = false;

  RaceState state;
  NullWindow window;
  Race race(state, window);
  std::mt19937 keys(2092);
  // Mostly gentle keys so that races last: 5 (keep going) and its neighbours.
  std::discrete_distribution<int> pick({1, 2, 1, 2, 6, 2, 1, 2, 1});

  std::int64_t moves = 0;
  std::int64_t races = 0;
  for (auto _ : bench) {
    race.NewRace(settings);
    ++races;
    for (int n = 0; n < 100000 && race.Window().open; ++n) {
      race.KeyPress('1' + pick(keys));
      ++moves;
      race.PauseTick();
    }
    race.EndRace();
  }
  bench.counters["moves/s"] = benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kIsRate);
  bench.counters["moves/race"] = static_cast<double>(moves) / static_cast<double>(races);
}

BENCHMARK(BM_RandomRaces)
    ->ArgNames({"players", "cols", "rows"})
    ->Args({2, 22, 19})
    ->Args({8, 22, 19})
    ->Args({2, 190, 100})
    ->Args({8, 190, 100});

}  // namespace
}  // namespace shm

BENCHMARK_MAIN();
