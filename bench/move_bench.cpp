// The pure rule of a move alone: landing point, the field's push, the edge test and the new
// velocity, for states spread over the board, with and without the field.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "engine/keys.h"
#include "engine/move.h"

namespace shm {
namespace {

struct Sample {
  std::int32_t cx, cy, cvx, cvy;
  int digit;
};

// args: field on (0/1), vertical (0/1)
void BM_ResolveMove(benchmark::State& bench) {
  MoveRules rules;
  rules.MW = 60;
  rules.MH = 40;
  rules.MagnitOn = bench.range(0) != 0;
  rules.VertMagnit = bench.range(1) != 0;
  rules.field.left = (rules.MW / 2 - rules.field.width / 600) * kStep;
  rules.field.top = (rules.MH / 2 - rules.field.height / 600) * kStep;

  std::mt19937 gen(2092);
  std::vector<Sample> samples(4096);
  for (Sample& s : samples) {
    s.cx = static_cast<std::int32_t>(gen() % 61) * kStep;
    s.cy = static_cast<std::int32_t>(gen() % 41) * kStep;
    s.cvx = (static_cast<std::int32_t>(gen() % 9) - 4) * kStep;
    s.cvy = (static_cast<std::int32_t>(gen() % 9) - 4) * kStep;
    s.digit = static_cast<int>(gen() % 9) + 1;
  }
  std::size_t i = 0;
  for (auto _ : bench) {
    const Sample& s = samples[i++ & (samples.size() - 1)];
    const MoveOutcome m =
        ResolveMove(rules, s.cx, s.cy, s.cvx, s.cvy, KeyNVX(s.digit), KeyNVY(s.digit));
    benchmark::DoNotOptimize(m);
  }
  bench.counters["moves/s"] = benchmark::Counter(static_cast<double>(bench.iterations()),
                                                 benchmark::Counter::kIsRate);
}

BENCHMARK(BM_ResolveMove)->ArgNames({"field", "vert"})->Args({0, 0})->Args({1, 0})->Args({1, 1});

}  // namespace
}  // namespace shm

BENCHMARK_MAIN();
