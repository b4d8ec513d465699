// The pure rule of a move, alone: what SelTarget and the computer players both rely on.
#include <gtest/gtest.h>

#include "engine/keys.h"
#include "engine/history.h"
#include "engine/move.h"

namespace shm::test {
namespace {

MoveRules DesignedBoard(bool field, bool vert) {
  MoveRules r;
  r.MW = 22;
  r.MH = 19;
  r.MagnitOn = field;
  r.VertMagnit = vert;
  r.field.left = 2700;  // the small field of the designed board
  r.field.top = 1500;
  return r;
}

struct RuleCase {
  const char* name;
  bool field, vert;
  std::int32_t cx, cy, cvx, cvy;
  int digit;
  std::int64_t x, y;
  std::int32_t outVx, outVy;
  bool off;
};

class Rule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(Rule, GivesLandingPointVelocityAndCrash) {
  const RuleCase& c = GetParam();
  const MoveOutcome m = ResolveMove(DesignedBoard(c.field, c.vert), c.cx, c.cy, c.cvx, c.cvy,
                                    KeyNVX(c.digit), KeyNVY(c.digit));
  EXPECT_EQ(m.x, c.x);
  EXPECT_EQ(m.y, c.y);
  EXPECT_EQ(m.cvx, c.outVx);
  EXPECT_EQ(m.cvy, c.outVy);
  EXPECT_EQ(m.off, c.off);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, Rule,
    ::testing::Values(
        RuleCase{"DiagonalFromTheCorner", false, false, 0, 0, 0, 0, 3, 300, 300, 300, 300, false},
        RuleCase{"KeyFiveKeepsVelocity", false, false, 300, 300, 300, 300, 5, 600, 600, 300, 300, false},
        RuleCase{"RightEdgeIsOnTheBoard", false, false, 6300, 0, 0, 0, 6, 6600, 0, 300, 0, false},
        RuleCase{"BeyondTheRightEdgeCrashesKeepingVelocity", false, false, 6600, 5700, 0, 0, 6,
                 6900, 5700, 0, 0, true},
        RuleCase{"AboveTheTopCrashes", false, false, 300, 0, 0, 0, 8, 300, -300, 0, 0, true},
        RuleCase{"LeftHalfPushesRight", true, false, 2400, 2100, 300, 0, 5, 3000, 2100, 600, 0, false},
        RuleCase{"RightHalfPushesLeft", true, false, 3000, 2100, 600, 0, 5, 3300, 2100, 300, 0, false},
        RuleCase{"AxisIsNotPushed", true, false, 3000, 2100, 300, 0, 5, 3300, 2100, 300, 0, false},
        RuleCase{"FieldOffPushesNothing", false, false, 2400, 2100, 300, 0, 5, 2700, 2100, 300, 0, false},
        RuleCase{"UpperHalfPushesDown", true, true, 3000, 1200, 0, 300, 5, 3000, 1800, 0, 600, false},
        RuleCase{"LowerHalfPushesUp", true, true, 3000, 3900, 0, 0, 5, 3000, 3600, 0, -300, false},
        RuleCase{"VerticalAxisIsNotPushed", true, true, 3000, 2400, 0, 300, 5, 3000, 2700, 0, 300, false}),
    [](const auto& row) { return std::string(row.param.name); });

// A crash after a push keeps the push in the velocity but not the key.
TEST(Rule, CrashAfterAPushKeepsThePushedVelocity) {
  MoveRules r = DesignedBoard(true, false);
  r.MW = 11;
  r.field.left = -300;  // the large field of a narrow board reaches past the left edge
  r.field.width = 3600;
  r.field.height = 3000;
  r.field.top = 1200;
  const MoveOutcome saved = ResolveMove(r, 0, 1500, -300, 0, KeyNVX(5), KeyNVY(5));
  EXPECT_FALSE(saved.off) << "pushed from x = -300 back onto the board";
  EXPECT_EQ(saved.x, 0);
  EXPECT_EQ(saved.cvx, 0);

  const MoveOutcome lost = ResolveMove(r, 0, 0, 0, -600, KeyNVX(8), KeyNVY(8));
  EXPECT_TRUE(lost.off);
  EXPECT_EQ(lost.cvy, -600) << "no push outside the field's rows, no key after a crash";
}

// Stored values from a file can be anything: sums never overflow and velocities stay 32-bit.
TEST(Rule, ExtremeValuesSaturate) {
  const MoveRules r = DesignedBoard(false, false);
  const MoveOutcome m = ResolveMove(r, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, 300, 300);
  EXPECT_TRUE(m.off);
  EXPECT_EQ(m.x, std::int64_t{INT32_MAX} * 2 + 300);
}


// A turn worked out once for the race to record, apply, draw and send: the rule above, plus who
// was in the race and whom the move knocks out. Three players on a board of 10 x 10; the mover
// is player 1 at (900, 900) at rest unless the row says otherwise.
struct TurnCase {
  const char* name;
  int digit, pushX, pushY;
  std::int32_t vx;                 // player 1's velocity along x
  std::int32_t p2x, p2y;           // player 2's node
  bool p3Alive;                    // player 3 stands on (1200, 900)
  std::int32_t nx, ny, nvx, nvy;
  std::uint8_t aliveBefore, knockedOut;
};

class MoverTurnRule : public ::testing::TestWithParam<TurnCase> {};

TEST_P(MoverTurnRule, SaysWhereTheMoverGoesAndWhoLeaves) {
  const TurnCase& c = GetParam();
  RaceState s;
  s.GamerCount = 3;
  s.MW = 10;
  s.MH = 10;
  s.Curg = 1;
  s.Gamers[1] = {900, 900, "P1", c.vx, 0, true, 0};
  s.Gamers[2] = {c.p2x, c.p2y, "P2", 0, 0, true, 0};
  s.Gamers[3] = {1200, 900, "P3", 0, 0, c.p3Alive, 0};
  Turn t;
  ASSERT_TRUE(MoverTurn(s, 1, 1, c.digit, c.pushX, c.pushY, t));
  EXPECT_EQ(t.x, 900);
  EXPECT_EQ(t.vx, c.vx);
  EXPECT_EQ(t.nx, c.nx);
  EXPECT_EQ(t.ny, c.ny);
  EXPECT_EQ(t.nvx, c.nvx);
  EXPECT_EQ(t.nvy, c.nvy);
  EXPECT_EQ(t.aliveBefore, c.aliveBefore);
  EXPECT_EQ(t.knockedOut, c.knockedOut);
  EXPECT_EQ(t.Crashed(), (c.knockedOut & 1u) != 0);
  // Taken back, the turn leaves the state as it was.
  RaceState after = s;
  ApplyTurn(after, t);
  TakeBack(after, t);
  EXPECT_EQ(after.Gamers[1].CX, 900);
  EXPECT_EQ(after.Gamers[2].Alive, true);
  EXPECT_EQ(after.Gamers[3].Alive, c.p3Alive);
}

INSTANTIATE_TEST_SUITE_P(
    Board10x10, MoverTurnRule,
    ::testing::Values(
        TurnCase{"to_an_empty_node", 8, 0, 0, 0, 0, 0, true, 900, 600, 0, -300, 0b111, 0},
        TurnCase{"onto_player_3", 6, 0, 0, 0, 0, 0, true, 1200, 900, 300, 0, 0b111, 0b100},
        TurnCase{"onto_the_node_of_a_player_who_left", 6, 0, 0, 0, 0, 0, false, 1200, 900, 300, 0,
                 0b011, 0},
        TurnCase{"pushed_onto_player_2", 5, 0, 1, 0, 900, 1200, true, 900, 1200, 0, 300, 0b111,
                 0b010},
        TurnCase{"off_the_right_edge", 6, 0, 0, 2400, 0, 0, true, 900, 900, 2400, 0, 0b111, 0b001},
        TurnCase{"off_the_edge_keeps_only_the_push", 6, 0, -1, 2400, 0, 0, true, 900, 900, 2400,
                 -300, 0b111, 0b001},
        TurnCase{"onto_the_far_border", 6, 0, 0, 1500, 0, 0, true, 2700, 900, 1800, 0, 0b111, 0}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace shm::test
