#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/history.h"
#include "engine/keys.h"
#include "recording_window.h"

namespace shm::test {
namespace {

// What a player sees of a race at a turn's start: the state and the last text of each label.
struct Seen {
  std::string state;
  std::string turnLabel, commentary, survivors, caption;
  bool operator==(const Seen&) const = default;
};

std::string LastOf(const RecordingWindow& w, const std::string& op) {
  const std::string prefix = op + "(";
  for (auto it = w.calls.rbegin(); it != w.calls.rend(); ++it)
    if (it->rfind(prefix, 0) == 0) return *it;
  return {};
}

Seen SeenOf(const Fixture& f) {
  const RaceState& s = f.state;
  std::string text = "Curg=" + std::to_string(s.Curg) + " Locked=" + std::to_string(s.Locked);
  for (int i = 1; i <= s.GamerCount; ++i) {
    const Gamer& g = s.Gamers[static_cast<std::size_t>(i)];
    text += " | " + std::to_string(g.CX) + "," + std::to_string(g.CY) + " v" +
            std::to_string(g.CVX) + "," + std::to_string(g.CVY) + (g.Alive ? " in" : " out");
  }
  return {text, LastOf(f.window, "lbl"), LastOf(f.window, "lblMes"), LastOf(f.window, "lblPovr"),
          LastOf(f.window, "caption")};
}

struct RaceCase {
  const char* name;
  unsigned seed;
  int players;
  std::int16_t columns, rows;
  bool field;
  int steps;
};

class RandomRaces : public ::testing::TestWithParam<RaceCase> {};

// Keys, undos and redos at random: whenever the race stands at its n-th turn, it is exactly as it
// was when that turn was first reached, labels included; a new key drops what could be redone.
TEST_P(RandomRaces, StandAsTheyStoodAtThatMove) {
  const RaceCase& c = GetParam();
  Fixture f;
  NewRaceSettings settings;
  settings.gamerCount = c.players;
  settings.columns = c.columns;
  settings.rows = c.rows;
  settings.magnitOn = c.field;
  settings.xOn = false;
  settings.soundOn = false;
  std::mt19937 rng(c.seed);
  for (int i = 0; i < 4000; ++i) f.window.draws.push_back(static_cast<int>(rng() % 8) + 1);
  ASSERT_TRUE(f.race.NewRace(settings).started);

  std::vector<Seen> at{SeenOf(f)};  // at[n]: the race when its n-th turn was reached
  int undos = 0;
  int redos = 0;
  for (int step = 0; step < c.steps && f.race.Window().open; ++step) {
    const auto pick = rng() % 10;
    const std::size_t before = f.race.Turns().Done();
    if (pick < 5) {
      // Mostly keys that keep the mover on the board, so that the race lasts; now and then any.
      int digit = static_cast<int>(rng() % 9) + 1;
      for (int tries = 0; tries < 8 && rng() % 16 != 0; ++tries) {
        const Gamer& g = f.state.Gamers[static_cast<std::size_t>(f.race.Mover())];
        if (!ResolveMove(f.race.Rules(), g.CX, g.CY, g.CVX, g.CVY, KeyNVX(digit), KeyNVY(digit)).off)
          break;
        digit = static_cast<int>(rng() % 9) + 1;
      }
      f.race.KeyPress(kKeyOne + digit - 1);
      if (!f.race.Window().open) break;  // somebody won
      f.race.PauseTick();
      ASSERT_EQ(f.race.Turns().Done(), before + 1);
      ASSERT_EQ(f.race.Turns().Turns().size(), before + 1) << "a new key drops the redo tail";
      at.resize(before + 1);
      at.push_back(SeenOf(f));
    } else if (pick < 7) {
      const bool can = f.race.CanUndo();
      ASSERT_EQ(f.race.Undo(), can);
      if (can) {
        ++undos;
        ASSERT_EQ(f.race.Turns().Done(), before - 1);
      }
    } else {
      const bool can = f.race.CanRedo();
      ASSERT_EQ(f.race.Redo(), can);
      if (can) ++redos;
    }
    const std::size_t done = f.race.Turns().Done();
    ASSERT_LT(done, at.size());
    ASSERT_EQ(SeenOf(f), at[done]) << "step " << step << " at turn " << done;
    ASSERT_TRUE(f.race.Window().blinkRunning);
    ASSERT_FALSE(f.race.Window().pauseRunning);
  }
  EXPECT_GT(undos, 0) << "the race took something back";
  EXPECT_GT(redos, 0) << "and played something again";
}

INSTANTIATE_TEST_SUITE_P(
    History, RandomRaces,
    ::testing::Values(RaceCase{"TwoOnTheDesignedBoard", 3, 2, 22, 19, false, 300},
                      RaceCase{"ThreeWithTheField", 7, 3, 12, 11, true, 300},
                      RaceCase{"EightCrowded", 42, 8, 11, 10, false, 400},
                      RaceCase{"FourWithTheField", 2026, 4, 16, 12, true, 500}),
    [](const ::testing::TestParamInfo<RaceCase>& row) { return std::string(row.param.name); });

// The turn a state and a key give is the one the race records when that key is played.
TEST(History, RecordedTurnsAreTheOnesTheStateAndKeyGive) {
  Fixture f;
  NewRaceSettings settings;
  settings.gamerCount = 3;
  settings.magnitOn = true;
  settings.columns = 11;
  settings.rows = 10;
  ASSERT_TRUE(f.race.NewRace(settings).started);
  std::mt19937 rng(5);
  for (int n = 0; n < 60 && f.race.Window().open; ++n) {
    const RaceState before = f.state;
    const int digit = static_cast<int>(rng() % 9) + 1;
    f.race.KeyPress(kKeyOne + digit - 1);
    const Turn& t = f.race.Turns().Turns().back();
    Turn expected;
    ASSERT_TRUE(TurnOf(before, digit, t.pushX, t.pushY, expected));
    EXPECT_EQ(t.player, expected.player);
    EXPECT_EQ(t.nx, expected.nx);
    EXPECT_EQ(t.ny, expected.ny);
    EXPECT_EQ(t.nvx, expected.nvx);
    EXPECT_EQ(t.nvy, expected.nvy);
    EXPECT_EQ(t.knockedOut, expected.knockedOut);
    std::string why;
    EXPECT_TRUE(CheckTurns(StartOf(f.state, f.race.Turns().Turns(), f.race.Turns().Done()),
                           f.race.Turns().Turns(), f.state, why))
        << why;
    if (f.race.Window().open) f.race.PauseTick();
  }
}

TEST(History, NothingToTakeBackAtTheStartOrWhenUndoIsOff) {
  Fixture f;
  ASSERT_TRUE(f.race.NewRace(NewRaceSettings{}).started);
  EXPECT_FALSE(f.race.CanUndo());
  EXPECT_FALSE(f.race.Undo());
  f.race.KeyPress(kKeyOne + 2);
  f.race.PauseTick();
  f.race.SetUndoAllowed(false);
  EXPECT_FALSE(f.race.CanUndo());
  EXPECT_FALSE(f.race.Undo());
  f.race.SetUndoAllowed(true);
  EXPECT_TRUE(f.race.Undo());
  EXPECT_FALSE(f.race.Undo());
  EXPECT_TRUE(f.race.Redo());
  EXPECT_FALSE(f.race.Redo());
}

// A crash and a crush, taken back: the players come back into the race.
TEST(History, TakingBackBringsKnockedOutPlayersBack) {
  Fixture f;
  NewRaceSettings settings;
  settings.gamerCount = 3;
  settings.magnitOn = false;
  ASSERT_TRUE(f.race.NewRace(settings).started);
  // Player 1 at the top left corner presses 4: off the board.
  f.race.KeyPress(kKeyOne + 3);
  f.race.PauseTick();
  ASSERT_FALSE(f.state.Gamers[1].Alive);
  const Turn t = f.race.Turns().Turns().back();
  EXPECT_TRUE(t.Crashed());
  EXPECT_EQ(t.knockedOut, 1u);
  ASSERT_TRUE(f.race.Undo());
  EXPECT_TRUE(f.state.Gamers[1].Alive);
  EXPECT_EQ(f.state.Curg, 1);
}

// A computer that presses 5 (keeps its velocity: at rest it stays where it is).
class StillComputer final : public KeyAdvisor {
 public:
  int ChooseKey(const Race&, int) override { return kKeyFive; }
  void DangerMarks(const Race&, int, std::vector<NodeMark>&) override {}
};

// Against the computer one undo goes back to before the person's last move, and one redo plays
// it and the computer's moves after it.
TEST(History, AgainstTheComputerUndoGoesBackToThePersonsMove) {
  Fixture f;
  StillComputer computer;
  f.race.SetAdvisor(&computer);
  NewRaceSettings settings;
  settings.gamerCount = 3;
  settings.magnitOn = false;
  settings.computer = {0, 1, 1, 0, 0, 0, 0, 0};
  ASSERT_TRUE(f.race.NewRace(settings).started);
  const Seen start = SeenOf(f);
  f.race.KeyPress(kKeyOne + 2);  // the person: 3
  f.race.PauseTick();
  f.race.ThinkTick();            // computer 2
  f.race.PauseTick();
  f.race.ThinkTick();            // computer 3
  f.race.PauseTick();
  ASSERT_EQ(f.race.Turns().Done(), 3u);
  ASSERT_EQ(f.state.Curg, 1);
  const Seen after = SeenOf(f);
  ASSERT_TRUE(f.race.Undo());
  EXPECT_EQ(f.race.Turns().Done(), 0u);
  EXPECT_EQ(SeenOf(f), start);
  EXPECT_FALSE(f.race.Window().thinkRunning) << "the person's turn again";
  EXPECT_FALSE(f.race.CanUndo());
  ASSERT_TRUE(f.race.Redo());
  EXPECT_EQ(f.race.Turns().Done(), 3u);
  EXPECT_EQ(SeenOf(f), after);
}

// A window that keeps no display list: the race draws the board again, and what it draws is the
// grid, the start dots and the trails of the turns still played, with marks where each began.
TEST(History, WithoutMarksTheBoardIsDrawnAgainFromTheTurns) {
  Fixture f;
  NewRaceSettings settings;
  settings.magnitOn = false;
  ASSERT_TRUE(f.race.NewRace(settings).started);
  f.race.KeyPress(kKeyOne + 2);
  f.race.PauseTick();
  f.race.KeyPress(kKeyOne + 6);
  f.race.PauseTick();
  f.window.Clear();
  ASSERT_TRUE(f.race.Undo());
  const auto cls = f.window.Only({"cls"});
  EXPECT_EQ(cls.size(), 1u);
  // Player 1's move (3 from the top left corner) is drawn again; player 2's is not.
  const auto lines = f.window.Only({"line"});
  EXPECT_NE(std::find(lines.begin(), lines.end(), "line(0,0,300,300,1)"), lines.end());
  for (const auto& l : lines) EXPECT_NE(l.rfind("line(6600,5700,", 0), 0u) << l;
}

}  // namespace
}  // namespace shm::test
