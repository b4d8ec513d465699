#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "recording_window.h"

namespace shm::test {
namespace {

// Places the field on the designed board the way a new race does: size and look applied once,
// then the board drawn.
void PlaceField(Fixture& f, bool big, bool vert, bool hatch) {
  f.state.MagnitOn = true;
  f.state.BigMagnit = big;
  f.state.VertMagnit = vert;
  f.state.HatchMagnit = hatch;
  NewRaceSettings s;
  s.gamerCount = 3;
  s.magnitOn = true;
  s.xOn = false;
  f.race.NewRace(s);
  f.state.Locked = false;
  f.window.Clear();
}

// Lands player 1 on (x, y) with a standing move and reports where it ended and with which
// velocity; player 1 is put on the landing node first.
std::pair<int, int> LandAt(Fixture& f, int x, int y) {
  Gamer& p = f.state.Gamers[1];
  p.CX = x;
  p.CY = y;
  p.CVX = 0;
  p.CVY = 0;
  p.Alive = true;
  f.state.Curg = 1;
  f.race.SelTarget(1, 0, 0);
  return {p.CX - x, p.CY - y};
}

struct HalfCase {
  const char* name;
  bool big, vert;
  int x, y;
  int dx, dy;  // the push
};

class Halves : public ::testing::TestWithParam<HalfCase> {};

TEST_P(Halves, PushTowardsTheAxis) {
  const HalfCase& c = GetParam();
  Fixture f;
  PlaceField(f, c.big, c.vert, false);
  const auto push = LandAt(f, c.x, c.y);
  EXPECT_EQ(push.first, c.dx);
  EXPECT_EQ(push.second, c.dy);
  EXPECT_EQ(f.state.Gamers[1].CVX, c.dx) << "the velocity changes with the push";
  EXPECT_EQ(f.state.Gamers[1].CVY, c.dy);
}

// The designed board: small field x 2700..3900, y 1500..3900, axis x 3300 / y 2700;
// large field x 1500..5100, y 1200..4200, axis x 3300 / y 2700.
INSTANTIATE_TEST_SUITE_P(
    DesignedBoard, Halves,
    ::testing::Values(
        HalfCase{"small_left_border", false, false, 2700, 1500, 300, 0},
        HalfCase{"small_left_inner", false, false, 3000, 3900, 300, 0},
        HalfCase{"small_axis", false, false, 3300, 2100, 0, 0},
        HalfCase{"small_right", false, false, 3600, 2100, -300, 0},
        HalfCase{"small_right_border", false, false, 3900, 3900, -300, 0},
        HalfCase{"small_outside_left", false, false, 2400, 2100, 0, 0},
        HalfCase{"small_outside_below", false, false, 3000, 4200, 0, 0},
        HalfCase{"large_left", true, false, 1500, 1200, 300, 0},
        HalfCase{"large_left_inner", true, false, 3000, 4200, 300, 0},
        HalfCase{"large_axis", true, false, 3300, 3000, 0, 0},
        HalfCase{"large_right", true, false, 5100, 2100, -300, 0},
        HalfCase{"small_vertical_upper", false, true, 2700, 1500, 0, 300},
        HalfCase{"small_vertical_upper_inner", false, true, 3900, 2400, 0, 300},
        HalfCase{"small_vertical_axis", false, true, 3300, 2700, 0, 0},
        HalfCase{"small_vertical_lower", false, true, 3000, 3000, 0, -300},
        HalfCase{"small_vertical_lower_border", false, true, 3900, 3900, 0, -300},
        HalfCase{"small_vertical_outside", false, true, 4200, 2100, 0, 0},
        HalfCase{"large_vertical_upper", true, true, 1500, 1200, 0, 300},
        HalfCase{"large_vertical_lower", true, true, 5100, 4200, 0, -300},
        HalfCase{"large_vertical_axis", true, true, 1500, 2700, 0, 0}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(Magnit, WorkedExampleThreeStandingMovesComeToRestOnTheAxis) {
  Fixture f;
  PlaceField(f, false, false, false);
  Gamer& p = f.state.Gamers[1];
  p.CX = 2400;
  p.CY = 2100;
  p.CVX = 300;
  p.CVY = 0;
  const std::array<std::array<int, 3>, 4> expected = {{
      {3000, 600, 0}, {3300, 300, 0}, {3300, 0, 0}, {3300, 0, 0}}};
  for (const auto& e : expected) {
    f.state.Curg = 1;
    f.race.SelTarget(1, 0, 0);
    EXPECT_EQ(p.CX, e[0]);
    EXPECT_EQ(p.CVX, e[1]);
    EXPECT_EQ(p.CY, 2100);
  }
}

TEST(Magnit, OnePushOnlyEvenIntoTheOtherHalf) {
  Fixture f;
  PlaceField(f, false, false, false);
  // Lands on 3000 (left half), pushed to 3300, the axis; no second test there.
  // Lands on 3600 from the left with velocity 900: pushed back to 3300 only once.
  Gamer& p = f.state.Gamers[1];
  p.CX = 2700;
  p.CY = 2100;
  p.CVX = 900;
  p.CVY = 0;
  f.race.SelTarget(1, 0, 0);
  EXPECT_EQ(p.CX, 3300);
  EXPECT_EQ(p.CVX, 600);
}

TEST(Magnit, NoFieldNoPushAndNoPlacement) {
  Fixture f;
  f.Setup(3);
  f.state.MagnitOn = false;
  LandAt(f, 2700, 2100);
  EXPECT_EQ(f.state.Gamers[1].CX, 2700);
  f.race.Setka();
  EXPECT_TRUE(f.window.Only({"field"}).empty());
  EXPECT_FALSE(f.race.Window().field.visible);
}

TEST(Magnit, LargeFieldOnElevenColumnsReachesPastTheEdgeAndSaves) {
  Fixture f;
  f.state.MagnitOn = true;
  f.state.BigMagnit = true;
  NewRaceSettings s;
  s.columns = 11;
  s.rows = 19;
  s.xOn = false;
  f.race.NewRace(s);
  EXPECT_EQ(f.race.Window().field.left, -300);
  EXPECT_EQ(f.race.Window().field.top, 1200);
  // From x 0 with velocity -300 the landing point -300 lies in the left half: pushed to 0.
  Gamer& p = f.state.Gamers[1];
  p.CX = 0;
  p.CY = 2100;
  p.CVX = -300;
  p.CVY = 0;
  f.state.Curg = 1;
  f.state.Locked = false;
  f.race.SelTarget(1, 0, 0);
  EXPECT_TRUE(p.Alive);
  EXPECT_EQ(p.CX, 0);
  EXPECT_EQ(p.CVX, 0);
}

TEST(Magnit, CrashAfterAPushKeepsThePushedVelocity) {
  Fixture f;
  f.state.MagnitOn = true;
  f.state.BigMagnit = true;
  NewRaceSettings s;
  s.xOn = false;
  f.race.NewRace(s);
  // A loaded race may have only six columns: the large field then starts at x -900.
  f.state.MW = 6;
  f.race.Setka();
  ASSERT_EQ(f.race.Window().field.left, -900);
  Gamer& p = f.state.Gamers[1];
  p.CX = 0;
  p.CY = 2100;
  p.CVX = -900;  // lands on -900, in the left half: pushed to -600, still off the board
  p.CVY = 0;
  f.state.Curg = 1;
  f.race.SelTarget(1, 0, 0);
  EXPECT_FALSE(p.Alive);
  EXPECT_EQ(p.CX, 0);
  EXPECT_EQ(p.CVX, -600);
  EXPECT_EQ(f.window.Only({"line"}).back(), "line(0,2100,-600,2100,1)");
}

TEST(Magnit, FieldIsPlacedInTheMiddleWithItsLook) {
  Fixture f;
  PlaceField(f, true, true, true);
  f.race.Setka();
  EXPECT_THAT(f.window.Only({"field"}),
              ::testing::ElementsAre("field(1500,1200,3600,3000,vertical)"));
}

}  // namespace
}  // namespace shm::test
