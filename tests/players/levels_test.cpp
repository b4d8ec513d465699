// Each level's rules as tables of positions with the keys it must or must not press. Each row
// is asked with many seeds, so a rule that holds only by luck of the draw shows.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "players/computer_players.h"

namespace shm::players {
namespace {

struct Body {
  std::int32_t x, y, vx, vy;
};

// A race on the designed board, no field: player 1 is the computer, the others stand still.
RaceState Position(const Body& me, const std::vector<Body>& others) {
  RaceState st;
  st.MW = 22;
  st.MH = 19;
  st.Placed = true;
  st.GamerCount = static_cast<std::int16_t>(1 + others.size());
  auto put = [&](int i, const Body& b) {
    Gamer& g = st.Gamers[static_cast<std::size_t>(i)];
    g.CX = b.x;
    g.CY = b.y;
    g.CVX = b.vx;
    g.CVY = b.vy;
    g.Alive = true;
  };
  put(1, me);
  for (std::size_t i = 0; i < others.size(); ++i) put(static_cast<int>(i) + 2, others[i]);
  return st;
}

MoveRules Rules(const RaceState& st) {
  MoveRules r;
  r.MW = st.MW;
  r.MH = st.MH;
  return r;
}

struct LevelCase {
  const char* name;
  int level;
  Body me;
  std::vector<Body> others;
  std::set<int> allowed;    // the digits it may press; empty: any
  std::set<int> forbidden;  // the digits it must never press
};

class Level : public ::testing::TestWithParam<LevelCase> {};

TEST_P(Level, PressesOnlyWhatItsRulesAllow) {
  const LevelCase& c = GetParam();
  const RaceState st = Position(c.me, c.others);
  const Situation s{st, Rules(st), 1};
  std::set<int> pressed;
  for (std::uint64_t seed = 0; seed < 64; ++seed) {
    ComputerPlayers computer(seed);
    const int digit = computer.MoveKey(s, c.level);
    ASSERT_GE(digit, 1);
    ASSERT_LE(digit, 9);
    pressed.insert(digit);
    if (!c.allowed.empty()) {
      EXPECT_TRUE(c.allowed.count(digit)) << "pressed " << digit;
    }
    EXPECT_FALSE(c.forbidden.count(digit)) << "pressed " << digit;
  }
  if (c.allowed.size() > 1) {
    EXPECT_GT(pressed.size(), 1u) << "ties are broken by the draw";
  }
}

// Right edge at x 6600, bottom at y 5700.
INSTANTIATE_TEST_SUITE_P(
    Rules, Level,
    ::testing::Values(
        // Level 1: never off the board when a key keeps it on.
        LevelCase{"l1_stays_on_in_the_top_right_corner", 1, {6600, 0, 300, 0}, {{0, 5700, 0, 0}}, {1, 4}, {}},
        LevelCase{"l1_random_when_every_key_leaves", 1, {6600, 0, 1200, 0}, {{0, 5700, 0, 0}}, {}, {}},
        LevelCase{"l1_may_run_into_a_doomed_state", 1, {6000, 2700, 600, 0}, {{0, 0, 0, 0}},
                  {1, 2, 4, 5, 7, 8}, {3, 6, 9}},
        // Level 2: never into a doomed state while a safe key exists.
        LevelCase{"l2_brakes_before_the_edge", 2, {6000, 2700, 600, 0}, {{0, 0, 0, 0}}, {1, 4, 7}, {}},
        LevelCase{"l2_brakes_before_the_bottom", 2, {3300, 5100, 0, 600}, {{0, 0, 0, 0}}, {7, 8, 9}, {}},
        // ... takes a player it can crush when that is safe ...
        LevelCase{"l2_crushes_when_safe", 2, {3000, 3000, 0, 0}, {{3300, 3000, 0, 0}, {0, 0, 0, 0}}, {6}, {}},
        LevelCase{"l2_no_crush_into_doom", 2, {6000, 2700, 600, 0}, {{6600, 2700, 0, 0}, {0, 0, 0, 0}},
                  {1, 4, 7}, {}},
        // ... and avoids the nodes the others can reach on their next move.
        LevelCase{"l2_keeps_away_from_a_neighbour", 2, {3000, 3000, 0, 0}, {{3600, 3000, 0, 0}},
                  {1, 2, 4, 5, 7, 8}, {}},
        LevelCase{"l2_keeps_away_from_a_runner", 2, {3000, 3000, 0, 0}, {{3000, 1800, 0, 600}},
                  {1, 2, 3, 4, 5, 6}, {}},
        // Level 3: the same safety, the winning crush, and no node another can reach next.
        LevelCase{"l3_brakes_before_the_edge", 3, {6000, 2700, 600, 0}, {{0, 0, 0, 0}}, {1, 4, 7}, {}},
        LevelCase{"l3_wins_by_crushing", 3, {3000, 3000, 0, 0}, {{3300, 3300, 0, 0}}, {3}, {}},
        LevelCase{"l3_keeps_away_from_a_neighbour", 3, {3000, 3000, 0, 0},
                  {{3600, 3000, 0, 0}, {0, 0, 0, 0}}, {}, {3, 6, 9}}),
    [](const auto& row) { return std::string(row.param.name); });

// The danger marks: the nodes of the frame, in key order, as level 2 judges them.
TEST(Marks, DoomedAndCrushNodesOfTheFrame) {
  // Two steps a move towards the right edge two steps away, a player on the node of key 4.
  const RaceState st = Position({6000, 2700, 600, 0}, {{6300, 2700, 0, 0}});
  const Situation s{st, Rules(st), 1};
  DoomedAnalysis doomed(s.rules);
  std::vector<NodeMark> marks;
  Marks(s, doomed, marks);
  std::vector<std::string> seen;
  for (const NodeMark& m : marks)
    seen.push_back(std::to_string(m.x) + " " + std::to_string(m.y) +
                   (m.kind == MarkKind::Doomed ? " doomed" : " crush"));
  // Keys 2, 5, 8 land on 6600 with two steps: doomed; 3, 6, 9 land beyond the edge; key 4
  // lands on the other player; keys 1 and 7 are safe and crush nobody.
  EXPECT_EQ(seen, (std::vector<std::string>{"6600 3000 doomed", "6900 3000 doomed", "6300 2700 crush",
                                            "6600 2700 doomed", "6900 2700 doomed",
                                            "6600 2400 doomed", "6900 2400 doomed"}));
}

}  // namespace
}  // namespace shm::players
