// Key to picture: how long the real race window takes from a key press to the repainted and
// flushed window, on whatever Qt platform runs it (xcb under Xvfb, or offscreen).
//
// The whole-screen board of a 1920 x 1080 screen (95 x 49 nodes) with eight players; the
// players steer at random but stay on the board and off each other's nodes, so that the race
// lasts and the trails pile up. Each move is timed from the key event to the end of the event
// processing that paints and flushes the window; the turn change is fired between moves and not
// timed. Prints the median, mean, 99th percentile and maximum.
//
// Usage: key_latency [moves] [--sync] [--zoom Z]
//   --sync    also waits for the window system to have taken the picture (a round trip on xcb)
//   --zoom Z  shows the board at zoom Z (drawn anew from the drawing operations)

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <array>
#include <cstdio>
#include <random>
#include <string>
#include <vector>
#include <time.h>

#include "engine/race.h"
#include "engine/race_state.h"
#include "platform/services.h"
#include "quiet_services.h"
#include "players/computer_players.h"
#include "windows/race_window_host.h"

namespace {

using namespace shm;

using bench::FixedRandom;
using bench::NoClipboard;
using bench::NoSound;
using bench::QuietMessages;

// The keys of the keypad laid out as their unit vectors.
constexpr std::array<std::array<int, 2>, 9> kVectors = {
    {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {0, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}};

// A key for the current player that keeps it on the board, off the others' nodes and not too
// fast; any key when there is none.
int ChooseKey(const RaceState& s, std::mt19937& gen) {
  const Gamer& g = s.Gamers[static_cast<std::size_t>(s.Curg)];
  std::vector<int> good;
  for (int k = 0; k < 9; ++k) {
    const std::int64_t vx = std::int64_t{g.CVX} + 300 * kVectors[static_cast<std::size_t>(k)][0];
    const std::int64_t vy = std::int64_t{g.CVY} - 300 * kVectors[static_cast<std::size_t>(k)][1];
    if (std::max(std::abs(vx), std::abs(vy)) > 900) continue;
    const std::int64_t x = g.CX + vx;
    const std::int64_t y = g.CY + vy;
    // Room to brake before the edge.
    const std::int64_t margin = std::max(std::abs(vx), std::abs(vy));
    if (x < margin || y < margin || x > s.MW * 300 - margin || y > s.MH * 300 - margin) continue;
    bool taken = false;
    for (int i = 1; i <= s.GamerCount; ++i) {
      const Gamer& o = s.Gamers[static_cast<std::size_t>(i)];
      if (i != s.Curg && o.Alive && o.CX == x && o.CY == y) taken = true;
    }
    if (!taken) good.push_back(k);
  }
  if (good.empty()) return '5';
  return '1' + good[std::uniform_int_distribution<std::size_t>(0, good.size() - 1)(gen)];
}

void Press(QWidget* window, int code) {
  const auto key = static_cast<Qt::Key>(Qt::Key_0 + (code - '0'));
  const QString text(QChar(static_cast<char16_t>(code)));
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(window, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(window, &release);
}

// CPU time of this thread: on a loaded machine the wall clock also counts the slices other
// processes take.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  int moves = 1500;
  bool sync = false;
  double zoom = 1.0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--sync")
      sync = true;
    else if (arg == "--zoom" && i + 1 < argc)
      zoom = std::atof(argv[++i]);
    else
      moves = std::max(1, std::atoi(argv[i]));
  }

  QuietMessages messages;
  NoClipboard clipboard;
  NoSound sound;
  FixedRandom random;
  RaceState state;
  RaceWindowHost host(messages, clipboard, sound, random);
  Race race(state, host);
  players::ComputerPlayers computer(2092);
  race.SetAdvisor(&computer);
  host.SetRace(&race);

  NewRaceSettings settings;
  settings.gamerCount = 8;
  settings.maxMap = true;  // the whole screen
  settings.magnitOn = false;
  settings.soundOn = false;
  std::mt19937 gen(2092);

  std::vector<double> ms;
  std::vector<double> firstKeys;  // the first key of each race
  std::vector<double> cpu;
  ms.reserve(static_cast<std::size_t>(moves));
  cpu.reserve(static_cast<std::size_t>(moves));
  int races = 0;
  QElapsedTimer clock;
  while (static_cast<int>(ms.size()) < moves) {
    if (!race.NewRace(settings).started) {
      std::fprintf(stderr, "key_latency: the race did not start\n");
      return 1;
    }
    ++races;
    frmMain* w = host.Window();
    w->Board()->SetZoom(zoom);
    // Let the window be mapped and painted once before anything is timed.
    for (int i = 0; i < 20; ++i) {
      QApplication::processEvents();
      QApplication::sendPostedEvents();
    }
    const std::size_t first = ms.size();
    while (host.Window() == w && static_cast<int>(ms.size()) < moves) {
      const int code = ChooseKey(state, gen);
      const double cpu0 = ThreadCpuMs();
      clock.start();
      Press(w, code);
      QApplication::processEvents();
      if (sync) QGuiApplication::sync();
      ms.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
      cpu.push_back(ThreadCpuMs() - cpu0);
      if (host.Window() != w) break;  // the race is over
      // The turn change, untimed.
      if (w->Pause()->isActive()) QMetaObject::invokeMethod(w->Pause(), "timeout");
      QApplication::processEvents();
    }
    if (ms.size() > first) firstKeys.push_back(ms[first]);
    if (host.Window() == w) race.EndRace();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  const QScreen* screen = QGuiApplication::primaryScreen();
  const auto mean = [](const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    return sum / static_cast<double>(v.size());
  };
  std::printf("platform %s, screen %dx%d, board %dx%d, %d players, %d moves in %d race(s), "
              "zoom %.2f%s\n",
              qPrintable(QGuiApplication::platformName()), screen->size().width(),
              screen->size().height(), int(state.MW), int(state.MH), int(state.GamerCount),
              moves, races, zoom, sync ? ", with a window-system round trip" : "");
  std::printf("key to picture, wall: median %.3f ms, mean %.3f ms, p99 %.3f ms, max %.3f ms\n",
              Percentile(ms, 0.5), mean(ms), Percentile(ms, 0.99), Percentile(ms, 1.0));
  std::printf("key to picture, CPU:  median %.3f ms, mean %.3f ms, p99 %.3f ms, max %.3f ms\n",
              Percentile(cpu, 0.5), mean(cpu), Percentile(cpu, 0.99), Percentile(cpu, 1.0));
  // The first key after a race window is shown meets a window system that has not drawn the
  // window's whole area since it was mapped; it is counted above and shown on its own here.
  std::printf("first key of a race, wall: max %.3f ms over %zu race(s)\n",
              firstKeys.empty() ? 0.0 : Percentile(firstKeys, 1.0), firstKeys.size());
  return 0;
}
