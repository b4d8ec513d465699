// The race's history: one undo on the whole-screen board of a 1920 x 1080 screen (95 x 49
// nodes) after 1,000 moves of eight players, through the rules and the real BoardView
// (offscreen); and a race file with 100,000 moves of history saved and loaded.
//
// Usage: QT_QPA_PLATFORM=offscreen history_bench [--benchmark_filter=...]

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <memory>
#include <random>

#include "engine/keys.h"
#include "engine/race.h"
#include "files/race_file.h"
#include "files/terminal.h"
#include "quiet_window.h"
#include "windows/board_view.h"

namespace {

using namespace shm;

// The rules' drawing goes to a real board view; everything else is quiet.
class BoardWindow final : public test::QuietWindow {
 public:
  explicit BoardWindow(BoardView* board) : board_(board) { outer = {28800, 16200}; }
  void ClearPicture() override { if (board_) board_->ClearPicture(); }
  void Line(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, Ink ink) override {
    if (board_) board_->Line(x1, y1, x2, y2, ink);
  }
  void SetFillStyle(FillStyle style) override { if (board_) board_->SetFillStyle(style); }
  void SetFillColor(Ink ink) override { if (board_) board_->SetFillColor(ink); }
  void Circle(std::int64_t x, std::int64_t y, int radius, Ink outline, CircleKind kind) override {
    if (board_) board_->Circle(x, y, radius, outline, kind);
  }
  std::uint32_t MoveMark() override { return board_ ? board_->MoveMark() : 0; }
  bool BackToMark(std::uint32_t mark) override { return board_ && board_->BackToMark(mark); }

 private:
  BoardView* board_;
};

// A race of `players` on the whole-screen board, `moves` keys that keep the movers on the board
// and off each other, with a few blinks between them.
void PlayRace(Race& race, RaceState& state, int players, int moves) {
  NewRaceSettings settings;
  settings.gamerCount = players;
  settings.columns = 95;
  settings.rows = 49;
  settings.magnitOn = false;
  settings.xOn = false;
  settings.soundOn = false;
  race.NewRace(settings);
  std::mt19937 rng(2092);
  for (int k = 0; k < moves && race.Window().open; ++k) {
    const Gamer& m = state.Gamers[static_cast<std::size_t>(race.Mover())];
    std::array<int, 9> digits = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::shuffle(digits.begin(), digits.end(), rng);
    int chosen = 5;
    for (const int limit : {900, 1 << 30}) {  // slow enough to turn before an edge, if it can
      bool found = false;
      for (const int d : digits) {
        const MoveOutcome o = ResolveMove(race.Rules(), m.CX, m.CY, m.CVX, m.CVY, KeyNVX(d), KeyNVY(d));
        if (o.off || std::abs(o.cvx) > limit || std::abs(o.cvy) > limit) continue;
        // Room to stop before the edges: n steps of speed need n(n-1)/2 steps of way.
        const auto room = [](std::int64_t at, std::int64_t v, std::int64_t size) {
          const std::int64_t n = std::abs(v) / kStep;
          const std::int64_t stop = at + (v < 0 ? -1 : 1) * kStep * n * (n - 1) / 2;
          return stop >= 0 && stop <= size;
        };
        if (limit < (1 << 30) && (!room(o.x, o.cvx, std::int64_t{state.MW} * kStep) ||
                                  !room(o.y, o.cvy, std::int64_t{state.MH} * kStep)))
          continue;
        bool crush = false;
        for (int i = 1; i <= state.GamerCount; ++i) {
          const Gamer& v = state.Gamers[static_cast<std::size_t>(i)];
          crush = crush || (&v != &m && v.Alive && v.CX == o.x && v.CY == o.y);
        }
        if (crush) continue;
        chosen = d;
        found = true;
        break;
      }
      if (found) break;
    }
    if (k % 3 == 0) race.BlinkTick();
    race.KeyPress(kKeyOne + chosen - 1);
    if (race.Window().open) race.PauseTick();
  }
}

void BM_UndoAfterMoves(benchmark::State& st) {
  BoardView view;
  view.resize(1920, 1050);
  view.ResetPicture(QSize(1920, 1080));
  view.show();
  BoardWindow window(&view);
  RaceState state;
  Race race(state, window);
  PlayRace(race, state, 8, static_cast<int>(st.range(0)));
  if (race.Turns().Done() != static_cast<std::size_t>(st.range(0)))
    st.SkipWithError("the race ended early");
  for (auto _ : st) {
    if (!race.Undo()) st.SkipWithError("nothing to take back");
    st.PauseTiming();
    race.Redo();
    st.ResumeTiming();
  }
}
BENCHMARK(BM_UndoAfterMoves)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

struct BigRace {
  test::QuietWindow window;
  RaceState state;
  Race race{state, window};
  BigRace() {
    window.outer = {28800, 16200};
    PlayRace(race, state, 2, 100000);
  }
};

BigRace& Big() {
  static BigRace big;
  return big;
}

void BM_SaveHistory(benchmark::State& st) {
  BigRace& big = Big();
  if (big.race.Turns().Done() != 100000) st.SkipWithError("the race ended early");
  QTemporaryDir dir;
  const FilePath path(dir.filePath(QStringLiteral("big.rsv")));
  for (auto _ : st) WriteText(path, RaceToText(big.state, big.race.Turns()), big.window);
  st.counters["turns"] = static_cast<double>(big.race.Turns().Done());
}
BENCHMARK(BM_SaveHistory)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadHistory(benchmark::State& st) {
  BigRace& big = Big();
  QTemporaryDir dir;
  const FilePath path(dir.filePath(QStringLiteral("big.rsv")));
  WriteText(path, RaceToText(big.state, big.race.Turns()), big.window);
  test::QuietWindow window;
  window.outer = {28800, 16200};
  RaceState state;
  Race race(state, window);
  for (auto _ : st) {
    LoadRace(race, window, path, LoadOptions{});
    if (race.Turns().Done() != 100000) st.SkipWithError("the history was not kept");
  }
}
BENCHMARK(BM_LoadHistory)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
