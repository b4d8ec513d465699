/*
 * Plays moves through SelTarget and KeyPress on the designed board, with the velocity change as
 * SelTarget's last two arguments, and checks the recorded window calls and the players' state. The
 * tests cover the drawing and captions of a plain move, crashes on and past the border lines,
 * crushing players on the landing node, the end of the race by a win or by no survivors, cyclic
 * turn passing and extreme loaded values. A move that passes the turn moves Curg on, so tests that
 * chain moves set Curg back themselves.
 */
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "recording_window.h"

namespace shm::test {
namespace {

using ::testing::ElementsAre;

// The caption recorded after a turn in a two-player race where nobody is out yet.
const std::string kCaption2of2 =
    "caption(Quorvane® Шмякалки™2000 Professional - число играющих: 2, число погибших: 0)";

// The worked example on the designed board without the field: player 1 moves diagonally and
// then keeps its velocity; player 2 runs into the right edge.
TEST(Move, WorkedExampleFirstMoveDrawsRingDotAndTrail) {
  Fixture f;
  f.Setup(2);
  // Key '3' from (0, 0) at rest gives velocity (300, 300) and a landing point of (300, 300).
  f.race.KeyPress('3');
  EXPECT_THAT(f.window.calls,
              ElementsAre("blink(0)", "hidetarg()",
                          // white marker on the mover's node
                          "fillstyle(solid)", "fillcolor(15)", "circle(0,0,40,1)",
                          // ring on the node left, dot on the landing node, trail
                          "fillstyle(transparent)", "circle(0,0,40,15)", "fillstyle(solid)",
                          "fillcolor(1)", "circle(300,300,40,1)", "line(0,0,300,300,1)",
                          "lblPovr(P1; P2; )", kCaption2of2, "pause(1)",
                          "lbl(Переход хода. Обождите...)"));
  const Gamer& p1 = f.state.Gamers[1];
  EXPECT_EQ(p1.CX, 300);
  EXPECT_EQ(p1.CY, 300);
  EXPECT_EQ(p1.CVX, 300);
  EXPECT_EQ(p1.CVY, 300);
  EXPECT_EQ(f.state.Curg, 2);
  // After a passed turn the state stays locked until the next player takes over.
  EXPECT_TRUE(f.state.Locked);
}

TEST(Move, WorkedExampleKeepingVelocityAndCrashIntoTheEdge) {
  Fixture f;
  f.Setup(3);
  // The first call sets velocity (300, 300). The second adds nothing, so player 1 goes on to 300 +
  // 300 = 600 on each axis.
  f.race.SelTarget(1, 300, 300);
  // The first move passed the turn to player 2, so Curg is set back to 1 by hand.
  f.state.Curg = 1;
  f.race.SelTarget(1, 0, 0);
  EXPECT_EQ(f.state.Gamers[1].CX, 600);
  EXPECT_EQ(f.state.Gamers[1].CY, 600);

  f.window.Clear();
  f.state.Curg = 2;
  // Player 2 starts on (6600, 5700), and +300 lands it at 6900, past the right border. It crashes,
  // stays on its node and keeps velocity 0, because the key is not applied after a crash.
  f.race.SelTarget(2, 300, 0);
  const Gamer& p2 = f.state.Gamers[2];
  EXPECT_FALSE(p2.Alive);
  EXPECT_EQ(p2.CX, 6600) << "a crashed player stays on the node it left";
  EXPECT_EQ(p2.CY, 5700);
  EXPECT_EQ(p2.CVX, 0);
  EXPECT_THAT(f.window.calls,
              ElementsAre("line(6600,5700,6900,5700,2)", "lblMes(P2 сгинул самостоятельно!)",
                          "msg(information,ok,Внимание ! Игрок P2 врезался!.)",
                          "lblPovr(P1; P3; )",
                          "caption(Quorvane® Шмякалки™2000 Professional - число играющих: 2, "
                          "число погибших: 1)",
                          "pause(1)", "lbl(Переход хода. Обождите...)"));
  EXPECT_EQ(f.state.Curg, 3);
}

// A start node, a velocity change from rest, and whether the landing point counts as on the board.
struct EdgeCase {
  const char* name;
  int cx, cy, nvx, nvy;
  bool onBoard;
};

class Edge : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(Edge, BorderLinesBelongToTheBoard) {
  const EdgeCase& c = GetParam();
  Fixture f;
  f.Setup(3);
  f.state.Gamers[1].CX = c.cx;
  f.state.Gamers[1].CY = c.cy;
  f.race.SelTarget(1, c.nvx, c.nvy);
  EXPECT_EQ(f.state.Gamers[1].Alive, c.onBoard);
}

// The border lines x 0 and 6600 and y 0 and 5700 are on the board, and one step past any of them
// is a crash. For example, 6300 + 300 lands on 6600, while 6600 + 300 leaves the board.
INSTANTIATE_TEST_SUITE_P(
    Points, Edge,
    ::testing::Values(EdgeCase{"left_line", 300, 300, -300, 0, true},
                      EdgeCase{"beyond_left", 0, 300, -300, 0, false},
                      EdgeCase{"top_line", 300, 300, 0, -300, true},
                      EdgeCase{"beyond_top", 300, 0, 0, -300, false},
                      EdgeCase{"right_line", 6300, 300, 300, 0, true},
                      EdgeCase{"beyond_right", 6600, 300, 300, 0, false},
                      EdgeCase{"bottom_line", 300, 5400, 0, 300, true},
                      EdgeCase{"beyond_bottom", 300, 5700, 0, 300, false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(Move, StandingStillDrawsATrailOfNoLengthAndCrushesNobody) {
  Fixture f;
  f.Setup(2);
  f.state.Gamers[1].CX = 900;
  f.state.Gamers[1].CY = 900;
  f.race.SelTarget(1, 0, 0);
  EXPECT_TRUE(f.state.Gamers[1].Alive);
  EXPECT_TRUE(f.state.Gamers[2].Alive);
  EXPECT_EQ(f.state.Gamers[1].CX, 900);
  EXPECT_EQ(f.state.Gamers[1].CY, 900);
  EXPECT_TRUE(f.window.Messages().empty());
  EXPECT_EQ(f.state.Curg, 2) << "the turn passes";
  // The trail is drawn all the same: a line of no length on the node.
  ASSERT_FALSE(f.window.Only({"line"}).empty());
  EXPECT_EQ(f.window.Only({"line"}).back(), "line(900,900,900,900,1)");
}

// A player who is out is not on the board, even if its node is the landing node.
TEST(Move, LandingOnAnEliminatedPlayerCrushesNobody) {
  Fixture f;
  f.Setup(3);
  f.state.Gamers[3].CX = 300;
  f.state.Gamers[3].CY = 300;
  f.state.Gamers[3].Alive = false;
  f.race.SelTarget(1, 300, 300);
  EXPECT_TRUE(f.window.Messages().empty());
  EXPECT_EQ(f.state.Curg, 2);
}

TEST(Move, SeveralPlayersOnTheNodeAreCrushedInIndexOrder) {
  Fixture f;
  f.Setup(5);
  // XOn is set and two draws are queued, and the expected calls show one closing message for each
  // crushed player. Players are handled in index order, 2 before 4, and the list of survivors is
  // shown again after each.
  f.state.XOn = true;
  f.window.draws = {1, 2};
  for (int i : {2, 4}) {
    f.state.Gamers[i].CX = 300;
    f.state.Gamers[i].CY = 300;
  }
  f.race.SelTarget(1, 300, 300);
  EXPECT_FALSE(f.state.Gamers[2].Alive);
  EXPECT_FALSE(f.state.Gamers[4].Alive);
  EXPECT_THAT(f.window.Only({"msg", "lblMes", "lblPovr"}),
              ElementsAre("lblPovr(P1; P3; P4; P5; )", "lblMes(P2 был заб{ы/и}т...)",
                          "msg(exclamation,ok,Вы забили игрока P2!)",
                          "msg(none,ok,P2 канул в Лету.)", "lblPovr(P1; P3; P5; )",
                          "lblMes(P4 был заб{ы/и}т...)",
                          "msg(exclamation,ok,Вы забили игрока P4!)",
                          "msg(none,ok,P4 чистяк сгинул!)", "lblPovr(P1; P3; P5; )"));
  // Players 2 and 4 are out, so from player 1 the turn goes to 3.
  EXPECT_EQ(f.state.Curg, 3) << "the turn passes to the next live player";
}

TEST(Move, WinByCrushingEndsTheRaceWithoutTurnPassing) {
  Fixture f;
  f.Setup(2);
  f.state.SoundOn = true;
  f.state.Gamers[2].CX = 300;
  f.state.Gamers[2].CY = 300;
  f.race.SelTarget(1, 300, 300);
  // The filter includes pause, and none appears: a win closes the window without passing the turn.
  // SoundOn adds the sound call before the winner's message.
  EXPECT_THAT(f.window.Only({"msg", "lblMes", "sound", "close", "pause", "options"}),
              ElementsAre("lblMes(P2 был заб{ы/и}т...)",
                          "msg(exclamation,ok,Вы забили игрока P2!)",
                          "lblMes(Поздравления игроку P1)", "sound(tada.wav)",
                          "msg(exclamation,ok,Выиграл игрок : P1)", "options(1)", "close()"));
  EXPECT_FALSE(f.race.Window().open);
}

TEST(Move, CrashLeavingOnePlayerDeclaresTheWinnerAtTurnPassing) {
  Fixture f;
  f.Setup(2);
  f.state.SoundOn = false;
  f.state.XOn = false;
  f.state.Curg = 2;
  // Player 2 moves right from the right border and crashes, so only player 1 remains. The winner
  // is announced and Curg goes back to 1, with no sound because SoundOn is off.
  f.race.SelTarget(2, 300, 0);
  EXPECT_THAT(f.window.Only({"msg", "lblMes", "sound"}),
              ElementsAre("lblMes(P2 сгинул самостоятельно!)",
                          "msg(information,ok,Внимание ! Игрок P2 врезался!.)",
                          "lblMes(P1 крут!)", "msg(exclamation,ok,Выиграл игрок : P1)"));
  EXPECT_EQ(f.state.Curg, 1);
}

TEST(Move, LastPlayerCrashingLeavesNobody) {
  Fixture f;
  f.Setup(2);
  f.state.Gamers[2].Alive = false;
  // The only live player moves left from x 0 and crashes, so nobody remains and the window closes.
  f.race.SelTarget(1, -300, 0);
  EXPECT_THAT(f.window.Only({"msg", "lblMes"}),
              ElementsAre("lblMes(P1 сгинул самостоятельно!)",
                          "msg(information,ok,Внимание ! Игрок P1 врезался!.)",
                          "lblMes(Все забили на игру...)",
                          "msg(information,ok,Игра окончена! Последний выживший: P1)"));
  EXPECT_FALSE(f.race.Window().open);
}

struct TurnCase {
  const char* name;
  int count;
  int curg;
  std::vector<int> out;
  int next;
};

class TurnOrder : public ::testing::TestWithParam<TurnCase> {};

TEST_P(TurnOrder, PassesToTheNextLivePlayerCyclically) {
  const TurnCase& c = GetParam();
  Fixture f;
  f.Setup(c.count);
  for (int i : c.out) f.state.Gamers[i].Alive = false;
  // Curg is stored as a 16-bit value.
  f.state.Curg = static_cast<std::int16_t>(c.curg);
  // A standing move from the current player's start node never crushes anybody.
  f.race.SelTarget(c.curg, 0, 0);
  EXPECT_EQ(f.state.Curg, c.next);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TurnOrder,
    ::testing::Values(TurnCase{"skips_player_3", 4, 2, {3}, 4},
                      TurnCase{"wraps_and_skips_player_1", 4, 4, {1}, 2},
                      TurnCase{"plain_wrap", 3, 3, {}, 1},
                      TurnCase{"skips_several", 8, 5, {6, 7, 8, 1}, 2}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(Move, ExtremeLoadedValuesNeitherOverflowNorCrash) {
  Fixture f;
  f.Setup(3);
  Gamer& p = f.state.Gamers[1];
  p.CX = std::numeric_limits<std::int32_t>::max();
  p.CVX = std::numeric_limits<std::int32_t>::max();
  f.race.SelTarget(1, 300, 0);
  EXPECT_FALSE(p.Alive) << "a landing point far beyond the board is a crash";
  // The landing point is summed in 64 bits: 2147483647 + 2147483647 + 300 = 4294967594, far past
  // the board.
  EXPECT_THAT(f.window.Only({"line"}),
              ElementsAre("line(2147483647,0,4294967594,0,1)"));

  // Back onto the board from far away: the velocity is held to 32 bits.
  Gamer& q = f.state.Gamers[2];
  q.CX = std::numeric_limits<std::int32_t>::min();
  q.CY = 0;
  q.CVX = std::numeric_limits<std::int32_t>::max();
  q.CVY = 0;
  f.state.Curg = 2;
  f.race.SelTarget(2, 300, 300);
  EXPECT_TRUE(q.Alive);
  // The landing point uses the unclamped sum, -2147483648 + 2147483647 + 300 = 299. The stored
  // velocity is clamped to the 32-bit maximum.
  EXPECT_EQ(q.CX, 299);
  EXPECT_EQ(q.CVX, std::numeric_limits<std::int32_t>::max());
}

}  // namespace
}  // namespace shm::test
