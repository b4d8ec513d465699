// The zoomed race board's costs as a race grows: a scroll step and a zoom change of the real
// BoardView (offscreen), on the whole-screen board of a 1920 x 1080 screen (95 x 49 nodes)
// with eight players' trails, dots and blinks drawn as the rules draw them. Reports CPU time;
// the counter bytes_per_move is the display list's memory per move (with its index by area),
// tile_bytes the zoomed picture's tiles kept.
//
// Usage: QT_QPA_PLATFORM=offscreen board_view_bench [--benchmark_filter=...]

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollBar>
#include <algorithm>
#include <array>
#include <memory>
#include <random>

#include "windows/board_view.h"

namespace {

using namespace shm;

constexpr int kColumns = 95;
constexpr int kRows = 49;
constexpr std::array<int, 8> kColours = {1, 2, 4, 5, 9, 10, 12, 13};

struct Player {
  std::int64_t x, y, vx, vy;
};

// A board with `moves` moves of eight players steering at random inside the board.
std::unique_ptr<BoardView> Board(int moves) {
  auto view = std::make_unique<BoardView>();
  view->resize(1920, 1050);
  view->ResetPicture(QSize(1920, 1080));
  view->SetBoardTwips(std::int64_t{kColumns} * kStep, std::int64_t{kRows} * kStep);
  view->show();
  for (int x = 0; x <= kColumns; ++x)
    view->Line(x * kStep, 0, x * kStep, std::int64_t{kRows} * kStep, {palette::kGrey, kNoPlayer});
  for (int y = 0; y <= kRows; ++y)
    view->Line(0, y * kStep, std::int64_t{kColumns} * kStep, y * kStep, {palette::kGrey, kNoPlayer});
  std::mt19937 gen(2092);
  std::array<Player, 8> players{};
  for (std::size_t i = 0; i < players.size(); ++i)
    players[i] = {static_cast<std::int64_t>(10 + 10 * i) * kStep, 24 * kStep, 0, 0};
  std::uniform_int_distribution<int> turn(-1, 1);
  for (int m = 0; m < moves; ++m) {
    const std::size_t i = static_cast<std::size_t>(m) % players.size();
    Player& p = players[i];
    const Ink ink{kColours[i], static_cast<int>(i) + 1};
    std::int64_t vx = 0;
    std::int64_t vy = 0;
    bool inside = false;
    for (int tries = 0; tries < 20 && !inside; ++tries) {
      vx = std::clamp<std::int64_t>(p.vx + turn(gen) * kStep, -3 * kStep, 3 * kStep);
      vy = std::clamp<std::int64_t>(p.vy + turn(gen) * kStep, -3 * kStep, 3 * kStep);
      inside = p.x + vx >= 0 && p.y + vy >= 0 && p.x + vx <= kColumns * kStep &&
               p.y + vy <= kRows * kStep;
    }
    if (!inside) {  // stopped at the edge: one step towards the middle
      vx = p.x < kColumns * kStep / 2 ? kStep : -kStep;
      vy = p.y < kRows * kStep / 2 ? kStep : -kStep;
    }
    const std::int64_t x = p.x + vx;
    const std::int64_t y = p.y + vy;
    view->SetFillStyle(FillStyle::Transparent);
    view->Circle(p.x, p.y, kDotRadius, {palette::kBrightWhite, kNoPlayer}, CircleKind::Dot);
    view->SetFillStyle(FillStyle::Solid);
    view->SetFillColor(ink);
    view->Circle(x, y, kDotRadius, ink, CircleKind::Dot);
    view->Line(p.x, p.y, x, y, ink);
    p = {x, y, vx, vy};
    // The next player's blink.
    const Player& next = players[(i + 1) % players.size()];
    view->SetFillColor({palette::kBrightWhite, kNoPlayer});
    view->Circle(next.x, next.y, kDotRadius, ink, CircleKind::Blink);
  }
  QApplication::processEvents();
  return view;
}

// What the window has to repaint, painted as the event loop would.
void Paint() {
  QCoreApplication::sendPostedEvents();
  QApplication::processEvents();
}

void BM_ScrollStep(benchmark::State& state) {
  const auto view = Board(static_cast<int>(state.range(0)));
  view->SetZoom(2.0);
  view->repaint();
  QScrollBar* bar = view->verticalScrollBar();
  int direction = 1;
  for (auto _ : state) {
    if (bar->value() >= bar->maximum()) direction = -1;
    if (bar->value() <= bar->minimum()) direction = 1;
    bar->setValue(bar->value() + direction * bar->singleStep());
    Paint();
  }
  state.counters["ops_per_move"] =
      static_cast<double>(view->OperationCount()) / static_cast<double>(state.range(0));
  state.counters["bytes_per_move"] =
      static_cast<double>(view->DisplayListBytes()) / static_cast<double>(state.range(0));
}
BENCHMARK(BM_ScrollStep)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The first pass over the board, top to bottom, where every step down may bring in tiles not
// drawn yet (the tiles are forgotten between passes: the palette changes, outside the timing).
// steps: the steps of one pass; the time per step is the pass's time divided by it.
void BM_ScrollFirstPass(benchmark::State& state) {
  const auto view = Board(static_cast<int>(state.range(0)));
  view->SetZoom(2.0);
  QScrollBar* bar = view->verticalScrollBar();
  int steps = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bar->setValue(bar->minimum());
    view->SetColourBlind(!view->ColourBlind());
    Paint();
    state.ResumeTiming();
    steps = 0;
    while (bar->value() < bar->maximum()) {
      bar->setValue(bar->value() + bar->singleStep());
      Paint();
      ++steps;
    }
  }
  state.counters["steps"] = steps;
  state.counters["tile_bytes"] = static_cast<double>(view->ZoomedTileBytes());
}
BENCHMARK(BM_ScrollFirstPass)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_ZoomChange(benchmark::State& state) {
  const auto view = Board(static_cast<int>(state.range(0)));
  bool larger = false;
  for (auto _ : state) {
    view->SetZoom(larger ? 2.5 : 2.0);
    Paint();
    larger = !larger;
  }
}
BENCHMARK(BM_ZoomChange)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
