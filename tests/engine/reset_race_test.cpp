/*
 * Checks ResetRace on a bare Fixture. It covers start nodes for all eight slots under automatic
 * placement, -1 positions under manual placement, the colour table and what the reset keeps. Life
 * must count living players among the race's slots only.
 */
#include <gtest/gtest.h>

#include "recording_window.h"

namespace shm::test {
namespace {

struct StartCase {
  const char* name;
  int mw, mh;
  std::array<std::pair<int, int>, 8> nodes;
};

class StartNodes : public ::testing::TestWithParam<StartCase> {};

// Nodes go corners first, then edge midpoints, in 300-twip steps. On 22 x 19 the far corner is
// (6600, 5700) and the middle column 11 * 300 = 3300. On 21 x 19 the middle column is 10 * 300 =
// 3000 and the middle row 9 * 300 = 2700.
TEST_P(StartNodes, AllEightSlotsGetTheirNodeWhateverTheCount) {
  const StartCase& c = GetParam();
  Fixture f;
  f.state.GamerCount = 2;
  f.state.MW = static_cast<std::int16_t>(c.mw);
  f.state.MH = static_cast<std::int16_t>(c.mh);
  f.state.Placed = true;
  f.race.ResetRace();
  for (int i = 1; i <= 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(f.state.Gamers[i].CX, c.nodes[i - 1].first);
    EXPECT_EQ(f.state.Gamers[i].CY, c.nodes[i - 1].second);
  }
  EXPECT_EQ(f.state.Curg, 1);
  EXPECT_TRUE(f.window.calls.empty()) << "resetting a race draws nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Boards, StartNodes,
    ::testing::Values(
        StartCase{"designed_22x19", 22, 19,
                  {{{0, 0}, {6600, 5700}, {0, 5700}, {6600, 0}, {0, 2700}, {3300, 0},
                    {6600, 2700}, {3300, 5700}}}},
        // An odd size puts the middle node half a step before the true middle.
        StartCase{"odd_21x19", 21, 19,
                  {{{0, 0}, {6300, 5700}, {0, 5700}, {6300, 0}, {0, 2700}, {3000, 0},
                    {6300, 2700}, {3000, 5700}}}}),
    [](const auto& row) { return std::string(row.param.name); });

// With Placed false only slots 1 to 3 go to -1, at rest and alive; slot 4 keeps its coordinates
// and Curg returns to 1.
TEST(ResetRace, ManualPlacementLeavesPlayersNowhereAndHigherSlotsUntouched) {
  Fixture f;
  f.state.GamerCount = 3;
  f.state.MW = 22;
  f.state.MH = 19;
  f.state.Placed = false;
  f.state.Curg = 3;
  f.state.Gamers[4].CX = 1234;
  f.state.Gamers[4].CY = 99;
  f.state.Gamers[2].CVX = 900;
  f.state.Gamers[2].Alive = false;
  f.race.ResetRace();
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(f.state.Gamers[i].CX, -1);
    EXPECT_EQ(f.state.Gamers[i].CY, -1);
    EXPECT_EQ(f.state.Gamers[i].CVX, 0);
    EXPECT_EQ(f.state.Gamers[i].CVY, 0);
    EXPECT_TRUE(f.state.Gamers[i].Alive);
  }
  EXPECT_EQ(f.state.Gamers[4].CX, 1234);
  EXPECT_EQ(f.state.Gamers[4].CY, 99);
  EXPECT_EQ(f.state.Curg, 1);
}

TEST(ResetRace, FillsTheColourTableWithLightCyanForPlayerSeven) {
  Fixture f;
  f.state.GamerCount = 8;
  f.race.ResetRace();
  // Entry 7 holds 11, while every other entry holds its own index.
  const std::array<int, 10> expected = {1, 2, 3, 4, 5, 6, 11, 8, 9, 10};
  for (int k = 1; k <= 10; ++k) EXPECT_EQ(f.state.GamerColor[k], expected[k - 1]) << k;
}

TEST(ResetRace, KeepsNamesAndWhoPlays) {
  Fixture f;
  f.state.GamerCount = 2;
  f.state.Gamers[1].Name = "Зяблик";
  f.state.Gamers[1].Computer = 2;
  f.race.ResetRace();
  EXPECT_EQ(f.state.Gamers[1].Name, "Зяблик");
  EXPECT_EQ(f.state.Gamers[1].Computer, 2);
}

TEST(Life, CountsOnlyPlayersOfTheRace) {
  Fixture f;
  f.state.GamerCount = 3;
  // The loop also reaches index 0 and slots 4 to 8, and none of them may be counted.
  for (auto& g : f.state.Gamers) g.Alive = true;  // slots above the count alive from a bigger race
  f.state.Gamers[2].Alive = false;
  EXPECT_EQ(f.race.Life(), 2);
  f.state.Gamers[1].Alive = f.state.Gamers[3].Alive = false;
  EXPECT_EQ(f.race.Life(), 0);
}

}  // namespace
}  // namespace shm::test
