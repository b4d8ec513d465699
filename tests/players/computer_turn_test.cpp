// The computer's turns inside a race: the think timer, its keys handled as keyboard keys,
// people's keys ignored on its turns, placement by walking the cursor, and exact replays.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/race.h"
#include "players/computer_players.h"
#include "quiet_window.h"

namespace shm::players {
namespace {

using ::testing::ElementsAre;

// A quiet window that writes down the computer's part and the target frame.
class ThinkWindow : public test::QuietWindow {
 public:
  std::vector<std::string> calls;
  void SetThinkTimer(bool running) override { calls.push_back(running ? "think start" : "think stop"); }
  void ComputerKey(int player, int code) override {
    calls.push_back("computer " + std::to_string(player) + " key " + std::to_string(code));
  }
  void ShowMark(std::int64_t x, std::int64_t y, MarkKind kind) override {
    calls.push_back("mark " + std::to_string(x) + " " + std::to_string(y) +
                    (kind == MarkKind::Doomed ? " doomed" : " crush"));
  }
  void ShowTarg(std::int64_t left, std::int64_t top) override {
    calls.push_back("targ " + std::to_string(left) + " " + std::to_string(top));
  }
  void CloseWindow() override { calls.push_back("close"); }
};

struct Game {
  RaceState state;
  ThinkWindow window;
  Race race{state, window};
  ComputerPlayers computer{2092};
  Game() { race.SetAdvisor(&computer); }
};

NewRaceSettings Settings(std::array<int, kMaxGamers> levels, int players = 2) {
  NewRaceSettings s;
  s.gamerCount = players;
  s.computer = levels;
  s.xOn = false;
  s.soundOn = false;
  s.magnitOn = false;
  return s;
}

TEST(ComputerTurn, ThinkTimerRunsOnlyWhileTheComputerIsToMove) {
  Game g;
  g.race.NewRace(Settings({0, 2}));
  EXPECT_FALSE(g.state.Gamers[1].Computer);
  EXPECT_EQ(g.state.Gamers[2].Computer, 2);
  EXPECT_FALSE(g.race.Window().thinkRunning) << "player 1 is a person";

  g.window.calls.clear();
  g.race.KeyPress('5');
  g.race.PauseTick();
  EXPECT_THAT(g.window.calls, ElementsAre("targ 6300 5400", "think start"));
  EXPECT_EQ(g.state.Curg, 2);

  // A person's key for the computer's player does nothing; Esc still asks.
  g.window.calls.clear();
  const int boxes = g.window.messages;
  g.race.KeyPress('5');
  g.race.KeyPress(' ');
  EXPECT_TRUE(g.window.calls.empty());
  EXPECT_EQ(g.state.Curg, 2);
  g.race.KeyPress(27);
  EXPECT_EQ(g.window.messages, boxes + 1) << "Esc asks whether to leave the race";
  EXPECT_TRUE(g.race.Window().open) << "the quiet window answers No";

  // The tick: one key, then the turn passes and the timer stops.
  g.race.ThinkTick();
  ASSERT_EQ(g.window.calls.size(), 2u);
  EXPECT_EQ(g.window.calls[0].rfind("computer 2 key 5", 0), 0u);
  EXPECT_EQ(g.window.calls[1], "think stop");
  EXPECT_EQ(g.state.Curg, 1);
  EXPECT_TRUE(g.state.Locked);
}

TEST(ComputerTurn, ComputerMovesFirstAndTickWithoutTimerDoesNothing) {
  Game g;
  g.race.NewRace(Settings({1, 0}));
  EXPECT_TRUE(g.race.Window().thinkRunning) << "the first turn of the race is the computer's";
  g.race.KeyPress('3');
  EXPECT_EQ(g.state.Gamers[1].CX, 0) << "the keyboard does not move the computer's player";
  g.race.ThinkTick();
  EXPECT_EQ(g.state.Curg, 2);
  g.window.calls.clear();
  g.race.ThinkTick();
  EXPECT_TRUE(g.window.calls.empty());
}

// A window whose message boxes let the think timer tick while they are open, as a modal box's
// own event loop does.
class TickingBoxes : public ThinkWindow {
 public:
  Race* race = nullptr;
  Answer Message(const std::string& text, Icon icon, Buttons buttons, const std::string& title) override {
    if (race != nullptr) race->ThinkTick();
    return ThinkWindow::Message(text, icon, buttons, title);
  }
};

TEST(ComputerTurn, TickDuringTheComputersOwnMessageBoxWaits) {
  RaceState state;
  TickingBoxes window;
  Race race(state, window);
  ComputerPlayers computer(1);
  race.SetAdvisor(&computer);
  NewRaceSettings s = Settings({1, 1});
  s.manual = true;  // placement shows a box after each of the computer's confirmations
  race.NewRace(s);
  window.race = &race;
  window.calls.clear();
  race.ThinkTick();  // Enter: player 1 placed, a box opens for player 2
  int keys = 0;
  for (const std::string& c : window.calls) keys += c.rfind("computer ", 0) == 0 ? 1 : 0;
  EXPECT_EQ(keys, 1) << "no second key while the first one's box is open";
  EXPECT_EQ(state.Curg, 2);
}

TEST(ComputerTurn, PlacementWalksTheCursorAndConfirms) {
  Game g;
  NewRaceSettings s = Settings({3, 3});
  s.manual = true;
  g.race.NewRace(s);
  ASSERT_TRUE(g.race.Window().thinkRunning);
  int ticks = 0;
  while (!g.state.Placed && ticks < 200) {
    g.race.ThinkTick();
    ++ticks;
  }
  ASSERT_TRUE(g.state.Placed);
  // Player 1 confirms its start node (0, 0) at once; player 2 walks to (6600, 5700).
  EXPECT_EQ(g.state.Gamers[1].CX, 0);
  EXPECT_EQ(g.state.Gamers[1].CY, 0);
  EXPECT_EQ(g.state.Gamers[2].CX, 6600);
  EXPECT_EQ(g.state.Gamers[2].CY, 5700);
  EXPECT_EQ(ticks, 1 + 19 + 3 + 1) << "Enter, 19 diagonal and 3 sideways steps, Enter";
  EXPECT_TRUE(g.race.Window().thinkRunning) << "and the race starts with the computer to move";
}

TEST(ComputerTurn, DangerMarksFollowTheFrame) {
  Game g;
  g.state.DangerOn = true;
  g.race.NewRace(Settings({0, 0}));
  // Player 1 in the top left corner at rest: keys 1, 4, 7, 7, 8, 9 leave the board.
  EXPECT_THAT(g.window.calls,
              ElementsAre("targ -300 -300", "mark -300 300 doomed", "mark -300 0 doomed",
                          "mark -300 -300 doomed", "mark 0 -300 doomed", "mark 300 -300 doomed"));
}

// The menu's switch works on the frame that shows: its marks come at once and go at once, the
// frame staying where it is; with no frame up, only the switch changes.
TEST(ComputerTurn, DangerSwitchActsOnTheFrameShown) {
  Game g;
  g.race.NewRace(Settings({0, 0}));
  g.window.calls.clear();
  g.race.SetDangerOn(true);
  EXPECT_TRUE(g.state.DangerOn);
  EXPECT_THAT(g.window.calls,
              ElementsAre("targ -300 -300", "mark -300 300 doomed", "mark -300 0 doomed",
                          "mark -300 -300 doomed", "mark 0 -300 doomed", "mark 300 -300 doomed"));
  g.window.calls.clear();
  g.race.SetDangerOn(false);
  EXPECT_THAT(g.window.calls, ElementsAre("targ -300 -300"));
  g.race.HideTarg();
  g.window.calls.clear();
  g.race.SetDangerOn(true);
  EXPECT_TRUE(g.state.DangerOn);
  EXPECT_TRUE(g.window.calls.empty());
}

// Plays a race of computer players to its end; returns every key chosen.
std::vector<std::string> PlayOut(std::uint64_t seed, std::array<int, kMaxGamers> levels, int players) {
  Game g;
  g.computer.Seed(seed);
  NewRaceSettings s = Settings(levels, players);
  s.magnitOn = true;
  g.race.NewRace(s);
  for (int n = 0; n < 20000 && g.race.Window().open; ++n) {
    g.race.ThinkTick();
    g.race.PauseTick();
  }
  EXPECT_FALSE(g.race.Window().open) << "the race ends";
  return g.window.calls;
}

TEST(ComputerTurn, SeededRaceReplaysExactly) {
  const std::array<int, kMaxGamers> levels = {1, 2, 3, 1, 0, 0, 0, 0};
  const auto first = PlayOut(7, levels, 4);
  const auto again = PlayOut(7, levels, 4);
  EXPECT_GT(first.size(), 8u);
  EXPECT_EQ(first, again);
  EXPECT_NE(first, PlayOut(8, levels, 4)) << "another seed, another race";
}

}  // namespace
}  // namespace shm::players
