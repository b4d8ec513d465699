// The doomed-state analysis against a brute force over every state of small boards.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "engine/keys.h"
#include "players/doomed.h"

namespace shm::players {
namespace {

// The field as the race window places it on a board of mw x mh.
MoveRules Board(int mw, int mh, bool field, bool big, bool vert) {
  MoveRules r;
  r.MW = static_cast<std::int16_t>(mw);
  r.MH = static_cast<std::int16_t>(mh);
  r.MagnitOn = field;
  r.VertMagnit = vert;
  if (big) {
    r.field.width += 2400;
    r.field.height += 600;
  }
  r.field.left = (mw / 2 - r.field.width / 600) * kStep;
  r.field.top = (mh / 2 - r.field.height / 600) * kStep;
  return r;
}

// Every state a player can be in on the board after a move: a node, and a velocity no longer
// than the board (a velocity is the displacement of the move that led there). The safe states
// are the largest set in which every state has a key to a state of the set: start from all of
// them and drop states without such a key until nothing changes.
class BruteForce {
 public:
  explicit BruteForce(const MoveRules& r) : r_(r), w_(r.MW), h_(r.MH) {
    safe_.assign(Size(), 1);
    bool changed = true;
    while (changed) {
      changed = false;
      for (std::size_t i = 0; i < safe_.size(); ++i) {
        if (!safe_[i]) continue;
        const MotionState s = State(i);
        bool keeps = false;
        for (int d = 1; d <= 9 && !keeps; ++d) {
          const MoveOutcome m = ResolveMove(r_, s.x, s.y, s.vx, s.vy, KeyNVX(d), KeyNVY(d));
          if (m.off) continue;
          keeps = safe_[Index({static_cast<std::int32_t>(m.x), static_cast<std::int32_t>(m.y), m.cvx, m.cvy})] != 0;
        }
        if (!keeps) {
          safe_[i] = 0;
          changed = true;
        }
      }
    }
  }

  std::size_t Size() const {
    return static_cast<std::size_t>((w_ + 1) * (h_ + 1) * (2 * w_ + 1) * (2 * h_ + 1));
  }
  MotionState State(std::size_t i) const {
    const int n = static_cast<int>(i);
    const int x = n % (w_ + 1);
    const int y = n / (w_ + 1) % (h_ + 1);
    const int vx = n / ((w_ + 1) * (h_ + 1)) % (2 * w_ + 1) - w_;
    const int vy = n / ((w_ + 1) * (h_ + 1) * (2 * w_ + 1)) - h_;
    return {x * kStep, y * kStep, vx * kStep, vy * kStep};
  }
  std::size_t Index(const MotionState& s) const {
    const int x = s.x / kStep, y = s.y / kStep, vx = s.vx / kStep + w_, vy = s.vy / kStep + h_;
    EXPECT_TRUE(vx >= 0 && vx <= 2 * w_ && vy >= 0 && vy <= 2 * h_) << "velocity beyond the board";
    return static_cast<std::size_t>(x + (w_ + 1) * (y + (h_ + 1) * (vx + (2 * w_ + 1) * vy)));
  }
  bool Doomed(std::size_t i) const { return safe_[i] == 0; }

 private:
  MoveRules r_;
  int w_;
  int h_;
  std::vector<std::uint8_t> safe_;
};

struct BoardCase {
  const char* name;
  int mw, mh;
  bool field, big, vert;
};

class AgainstBruteForce : public ::testing::TestWithParam<BoardCase> {};

TEST_P(AgainstBruteForce, EveryStateOfTheBoardAgrees) {
  const BoardCase& c = GetParam();
  const MoveRules rules = Board(c.mw, c.mh, c.field, c.big, c.vert);
  const BruteForce brute(rules);
  DoomedAnalysis analysis(rules);

  // Ask in a scrambled order, so that answers kept from earlier questions are used in every way.
  std::vector<std::size_t> order(brute.Size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::shuffle(order.begin(), order.end(), std::mt19937(2092));
  std::size_t doomed = 0;
  std::size_t wrong = 0;
  for (std::size_t i : order) {
    const bool expected = brute.Doomed(i);
    doomed += expected ? 1 : 0;
    if (analysis.Doomed(brute.State(i)) != expected && ++wrong <= 5) {
      const MotionState s = brute.State(i);
      ADD_FAILURE() << "state " << s.x << "," << s.y << " v " << s.vx << "," << s.vy
                    << ": expected " << (expected ? "doomed" : "safe");
    }
  }
  EXPECT_EQ(wrong, 0u);
  // Both kinds occur, or the comparison shows nothing.
  EXPECT_GT(doomed, 0u);
  EXPECT_LT(doomed, brute.Size());
}

INSTANTIATE_TEST_SUITE_P(
    Boards, AgainstBruteForce,
    ::testing::Values(BoardCase{"no_field_11x10", 11, 10, false, false, false},
                      BoardCase{"no_field_12x11", 12, 11, false, false, false},
                      BoardCase{"small_horizontal", 11, 10, true, false, false},
                      BoardCase{"small_vertical", 11, 10, true, false, true},
                      BoardCase{"large_horizontal", 11, 10, true, true, false},
                      BoardCase{"large_vertical", 12, 11, true, true, true}),
    [](const auto& row) { return std::string(row.param.name); });

// Known states on the designed board, by hand.
struct KnownCase {
  const char* name;
  MotionState state;
  bool doomed;
};

class Known : public ::testing::TestWithParam<KnownCase> {};

TEST_P(Known, OnTheDesignedBoard) {
  DoomedAnalysis analysis(Board(22, 19, false, false, false));
  EXPECT_EQ(analysis.Doomed(GetParam().state), GetParam().doomed);
}

INSTANTIATE_TEST_SUITE_P(
    States, Known,
    ::testing::Values(
        // At rest anywhere: key 5 keeps it there for ever.
        KnownCase{"at_rest_in_a_corner", {0, 0, 0, 0}, false},
        // Three steps a move, one step before the right edge: one brake still lands beyond it.
        KnownCase{"too_fast_at_the_edge", {6300, 2700, 900, 0}, true},
        // Three steps a move, two steps before it: 6600 with two steps, then beyond.
        KnownCase{"too_fast_two_before_the_edge", {6000, 2700, 900, 0}, true},
        // Two steps a move, two steps before it: 6300 with one step, then 6600 at rest.
        KnownCase{"braking_in_time", {6000, 2700, 600, 0}, false},
        // On the edge moving out: key 4 lands on the same node at rest.
        KnownCase{"on_the_edge_moving_out", {6600, 2700, 300, 0}, false},
        // A velocity no move on this board can have (a loaded race): off at once, whatever key.
        KnownCase{"velocity_beyond_the_board", {0, 0, 30000, 0}, true},
        KnownCase{"fast_but_far_from_the_edge", {0, 2700, 900, 0}, false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(DoomedCache, OneAnalysisPerBoardAndField) {
  DoomedCache cache;
  const MoveRules a = Board(22, 19, true, false, false);
  const MoveRules b = Board(22, 19, true, false, true);
  EXPECT_EQ(&cache.For(a), &cache.For(a));
  EXPECT_NE(&cache.For(a), &cache.For(b));
  EXPECT_EQ(&cache.For(Board(22, 19, false, false, false)), &cache.For(Board(22, 19, false, true, true)))
      << "without the field its settings do not matter";
}

}  // namespace
}  // namespace shm::players
