// Whole random races through the rules with a window that does nothing: how many moves a
// second the engine resolves, turn changes and remarks included.
#include <benchmark/benchmark.h>

#include <random>

#include "engine/race.h"
#include "quiet_window.h"

namespace shm {
namespace {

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
  test::QuietWindow window;
  window.outer = {60000, 32000};  // room for a board of 190 x 100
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
