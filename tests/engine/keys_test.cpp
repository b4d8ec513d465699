/*
 * Drives KeyPress, the keyboard path of a race, through a Fixture whose recording window logs
 * every call as text. Digit keys and space choose a velocity change and play the move at once.
 * Some keys, or a locked or placing state, leave both the state and the window untouched. Esc asks
 * for confirmation before it closes the window. When nobody or the current player is out, or Curg
 * is out of range, KeyPress settles whom the move belongs to.
 */
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "recording_window.h"

namespace shm::test {
namespace {

using ::testing::ElementsAre;

// One row per key: the key code and the velocity change it must produce.
struct KeyCase {
  const char* name;
  int code;
  int nvx, nvy;
};

class KeyTable : public ::testing::TestWithParam<KeyCase> {};

// From (3000, 3000), key 49 must give velocity (-300, 300) and a landing point of (2700, 3300).
// Velocity and landing point both equal the key's vector, so the move starts at rest and is
// applied at once.
TEST_P(KeyTable, DigitAddsItsUnitVector) {
  const KeyCase& c = GetParam();
  Fixture f;
  f.Setup(2);
  f.state.Gamers[1].CX = 3000;
  f.state.Gamers[1].CY = 3000;
  f.race.KeyPress(c.code);
  EXPECT_EQ(f.state.Gamers[1].CVX, c.nvx);
  EXPECT_EQ(f.state.Gamers[1].CVY, c.nvy);
  EXPECT_EQ(f.state.Gamers[1].CX, 3000 + c.nvx);
  EXPECT_EQ(f.state.Gamers[1].CY, 3000 + c.nvy);
}

INSTANTIATE_TEST_SUITE_P(
    Keypad, KeyTable,
    ::testing::Values(KeyCase{"k1_down_left", 49, -300, 300}, KeyCase{"k2_down", 50, 0, 300},
                      KeyCase{"k3_down_right", 51, 300, 300}, KeyCase{"k4_left", 52, -300, 0},
                      KeyCase{"k5_none", 53, 0, 0}, KeyCase{"k6_right", 54, 300, 0},
                      KeyCase{"k7_up_left", 55, -300, -300}, KeyCase{"k8_up", 56, 0, -300},
                      KeyCase{"k9_up_right", 57, 300, -300}, KeyCase{"space_as_5", 32, 0, 0}),
    [](const auto& row) { return std::string(row.param.name); });

// Racing sets no flag and keeps what Setup leaves.
enum class Mode { Locked, Placing, Racing };

struct IgnoredCase {
  const char* name;
  Mode mode;
  int code;
};

class IgnoredKeys : public ::testing::TestWithParam<IgnoredCase> {};

TEST_P(IgnoredKeys, DoNothingAtAll) {
  const IgnoredCase& c = GetParam();
  Fixture f;
  f.Setup(2);
  if (c.mode == Mode::Locked) f.state.Locked = true;
  if (c.mode == Mode::Placing) f.state.Placed = false;
  const RaceState before = f.state;
  f.race.KeyPress(c.code);
  // The streamed front() is evaluated only when the assertion fails, which is when calls is
  // non-empty.
  EXPECT_TRUE(f.window.calls.empty()) << f.window.calls.front();
  EXPECT_EQ(f.state.Curg, before.Curg);
  EXPECT_EQ(f.state.Gamers[1].CX, before.Gamers[1].CX);
}

INSTANTIATE_TEST_SUITE_P(
    States, IgnoredKeys,
    ::testing::Values(IgnoredCase{"locked_digit", Mode::Locked, '5'},
                      IgnoredCase{"locked_space", Mode::Locked, ' '},
                      IgnoredCase{"locked_enter", Mode::Locked, 13},
                      IgnoredCase{"locked_esc", Mode::Locked, 27},
                      IgnoredCase{"placing_space", Mode::Placing, ' '},
                      IgnoredCase{"placing_esc", Mode::Placing, 27},
                      IgnoredCase{"placing_letter", Mode::Placing, 'a'},
                      IgnoredCase{"racing_enter", Mode::Racing, 13},
                      IgnoredCase{"racing_letter", Mode::Racing, 'x'},
                      IgnoredCase{"racing_zero", Mode::Racing, '0'},
                      IgnoredCase{"racing_high_code", Mode::Racing, 0x0410}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(Keys, EscAnsweredNoLeavesTheRaceRunning) {
  Fixture f;
  f.Setup(2);
  f.window.answers = {Answer::No};
  // The single queued No answers the yes/no question, and nothing else may be drawn.
  f.race.KeyPress(27);
  EXPECT_THAT(f.window.calls,
              ElementsAre("msg(information,yesno,Вы уверены,  что хотите прекратить эту "
                          "гонку?\r\n\r\nПри выборе утвердительного ответа вы попадете в "
                          "начальный экран настроек.)"));
  EXPECT_TRUE(f.race.Window().open);
}

TEST(Keys, EscAnsweredYesEndsTheRace) {
  Fixture f;
  f.Setup(2);
  f.window.answers = {Answer::Yes};
  f.race.KeyPress(27);
  EXPECT_FALSE(f.race.Window().open);
  EXPECT_EQ(f.window.calls.back(), "close()");
}

TEST(Keys, EveryoneOutShowsAllDeadAndEndsTheRace) {
  Fixture f;
  f.Setup(3);
  // Every slot of a three-player race is out, so any digit ends the race instead of moving.
  for (int i = 1; i <= 3; ++i) f.state.Gamers[i].Alive = false;
  f.race.KeyPress('5');
  EXPECT_THAT(f.window.Messages(), ElementsAre("Все игроки сдохли!"));
  EXPECT_FALSE(f.race.Window().open);
}

TEST(Keys, CurrentPlayerOutMarksItsNodeThenMovesTheNextLivePlayer) {
  Fixture f;
  f.Setup(3);
  f.state.Gamers[3].Alive = false;
  f.state.Curg = 3;
  f.race.KeyPress('6');
  // The white marker lands on the eliminated player's node, the move belongs to player 1.
  EXPECT_EQ(f.window.Only({"circle"}).front(), "circle(0,5700,40,3)");
  EXPECT_EQ(f.state.Gamers[1].CX, 300);
  EXPECT_EQ(f.state.Curg, 2);
}

TEST(Keys, StoredCurgOutsideTheRaceNeverReachesAForeignSlot) {
  Fixture f;
  f.Setup(2);
  // Only two players are in the race, so slot 7 lies outside it.
  f.state.Curg = 7;
  f.race.KeyPress('6');
  EXPECT_EQ(f.state.Gamers[1].CX, 300) << "player 1 moves in place of the unknown player";
  f.state.Curg = -4;
  // The first move locked the state, so it is unlocked again before the second key can act.
  f.state.Locked = false;
  f.race.KeyPress('5');
  // -4 also resolves to player 1, and the turn then passes to player 2.
  EXPECT_EQ(f.state.Curg, 2);
}

}  // namespace
}  // namespace shm::test
