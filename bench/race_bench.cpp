// The engine with a window that does nothing: how many moves a second the rules resolve, turn
// changes and remarks included, and what one move costs alone.
#include <benchmark/benchmark.h>

#include <array>
#include <random>

#include "engine/race.h"
#include "quiet_window.h"

namespace shm {
namespace {

// Keys drawn once, so that the benchmark measures the rules and not the generator: mostly
// gentle keys so that races last, 5 (keep going) and its neighbours.
const std::array<int, 4096>& KeySequence() {
  static const std::array<int, 4096> keys = [] {
    std::array<int, 4096> k{};
    std::mt19937 gen(2092);
    std::discrete_distribution<int> pick({1, 2, 1, 2, 6, 2, 1, 2, 1});
    for (int& key : k) key = '1' + pick(gen);
    return k;
  }();
  return keys;
}

NewRaceSettings Settings(int players, int columns, int rows) {
  NewRaceSettings settings;
  settings.gamerCount = players;
  settings.columns = static_cast<std::int16_t>(columns);
  settings.rows = static_cast<std::int16_t>(rows);
  settings.magnitOn = true;
  settings.soundOn = false;
  return settings;
}

// Whole random races, each from its new race to its end. args: players, columns, rows
void BM_RandomRaces(benchmark::State& bench) {
  const NewRaceSettings settings = Settings(static_cast<int>(bench.range(0)),
                                            static_cast<int>(bench.range(1)),
                                            static_cast<int>(bench.range(2)));
  RaceState state;
  test::QuietWindow window;
  window.outer = {60000, 32000};  // room for a board of 190 x 100
  Race race(state, window);
  const auto& keys = KeySequence();
  std::size_t next = 0;

  std::int64_t moves = 0;
  std::int64_t races = 0;
  for (auto _ : bench) {
    race.NewRace(settings);
    ++races;
    for (int n = 0; n < 100000 && race.Window().open; ++n) {
      race.KeyPress(keys[next++ & (keys.size() - 1)]);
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

// One move and its turn change, its turn recorded in the race's history: every player steps
// away from its side edge, stops, steps back and stops again (keys 6, 4, 4, 6 or 4, 6, 6, 4),
// so nobody ever leaves or meets anybody. A race is played to 100,000 moves (a long race; its
// history 4.8 MB), then a new one begins outside the timing, as a player would begin one: the
// history keeps its memory for the next race. A race that never ended would time the system
// handing out fresh memory instead (docs/performance.md).
// One iteration is one key and the pause tick after it. args: players
void BM_OneMove(benchmark::State& bench) {
  const int players = static_cast<int>(bench.range(0));
  NewRaceSettings settings = Settings(players, 190, 100);
  settings.magnitOn = false;
  RaceState state;
  test::QuietWindow window;
  window.outer = {60000, 32000};
  Race race(state, window);
  constexpr std::array<int, 4> kRight = {'6', '4', '4', '6'};
  constexpr std::array<int, 4> kLeft = {'4', '6', '6', '4'};
  std::array<const std::array<int, 4>*, kMaxGamers + 1> cycle{};
  const auto begin = [&] {
    race.NewRace(settings);
    for (int i = 1; i <= players; ++i)
      cycle[static_cast<std::size_t>(i)] =
          state.Gamers[static_cast<std::size_t>(i)].CX < state.MW * kStep ? &kRight : &kLeft;
  };
  begin();
  constexpr std::int64_t kRaceMoves = 100000;
  std::int64_t n = 0;
  std::int64_t inRace = 0;
  for (auto _ : bench) {
    if (inRace == kRaceMoves) {
      bench.PauseTiming();
      race.EndRace();
      begin();
      inRace = 0;
      bench.ResumeTiming();
    }
    const auto& keys = *cycle[static_cast<std::size_t>(state.Curg)];
    race.KeyPress(keys[static_cast<std::size_t>((inRace++ / players) % 4)]);
    ++n;
    race.PauseTick();
  }
  if (!race.Window().open) bench.SkipWithError("the race ended");
  if (race.Turns().Done() != static_cast<std::size_t>(inRace)) bench.SkipWithError("a turn was not kept");
  bench.counters["moves/s"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_OneMove)->ArgName("players")->Arg(2)->Arg(8);

}  // namespace
}  // namespace shm

BENCHMARK_MAIN();
