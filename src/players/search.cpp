// Level 3: looks several of its own moves ahead, with every reply of the other players in
// between. For each of its first keys it finds the best sequence of its own later keys that
// never enters a doomed state, scoring each of its landing nodes by how many other players
// could land there on their reply at that depth (the nearer the reply, the heavier), and its
// first landing by the players it crushes there.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <unordered_set>
#include <vector>

#include "engine/keys.h"
#include "levels.h"

namespace shm::players {

namespace {

constexpr std::int64_t kWin = 100'000'000;
constexpr std::int64_t kCrush = 1'500;
// The weight of a node another player can reach on its first, second, third... reply.
constexpr std::array<std::int64_t, kLevel3Depth> kThreat = {1'000, 120, 15};
constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::min() / 4;

class Search {
 public:
  Search(const Situation& s, DoomedAnalysis& doomed) : s_(s), doomed_(doomed) {
    stride_ = std::int64_t{s.rules.MW} + 1;
    nodes_ = static_cast<std::size_t>(stride_ * (std::int64_t{s.rules.MH} + 1));
  }

  // Where every other live player can stand after its first, second, third... move.
  void Reach() {
    for (auto& r : reach_) r.assign(nodes_, 0);
    const int count = std::clamp<int>(s_.state.GamerCount, 0, kMaxGamers);
    std::vector<MotionState> frontier;
    std::vector<MotionState> next;
    std::unordered_set<MotionState, MotionStateHash> seen;
    for (int i = 1; i <= count; ++i) {
      const Gamer& o = s_.state.Gamers[static_cast<std::size_t>(i)];
      if (i == s_.me || !o.Alive) continue;
      frontier.assign(1, MotionState{o.CX, o.CY, o.CVX, o.CVY});
      for (int ply = 0; ply < kLevel3Depth; ++ply) {
        next.clear();
        seen.clear();
        for (const MotionState& st : frontier) {
          for (int d = 1; d <= 9; ++d) {
            bool on = false;
            const MotionState a = doomed_.After(st, d, on);
            if (!on || !seen.insert(a).second) continue;
            next.push_back(a);
            reach_[static_cast<std::size_t>(ply)][Node(a.x, a.y)] |= static_cast<std::uint16_t>(1u << i);
          }
        }
        frontier.swap(next);
      }
    }
  }

  std::int64_t Threat(int ply, const MotionState& at, std::uint16_t gone) const {
    const std::uint16_t who = reach_[static_cast<std::size_t>(ply)][Node(at.x, at.y)] & static_cast<std::uint16_t>(~gone);
    return kThreat[static_cast<std::size_t>(ply)] * std::popcount(who);
  }

  // The best score of the player's own moves number `ply` onwards (0-based), from `st`.
  std::int64_t Best(const MotionState& st, int ply, std::uint16_t gone) {
    if (ply >= kLevel3Depth) return 0;
    std::int64_t best = kNone;
    for (int d = 1; d <= 9; ++d) {
      bool on = false;
      const MotionState a = doomed_.After(st, d, on);
      if (!on || doomed_.Doomed(a)) continue;
      best = std::max(best, Best(a, ply + 1, gone) - Threat(ply, a, gone));
    }
    return best;
  }

 private:
  std::size_t Node(std::int64_t x, std::int64_t y) const {
    return static_cast<std::size_t>(x / kStep + (y / kStep) * stride_);
  }

  const Situation& s_;
  DoomedAnalysis& doomed_;
  std::int64_t stride_ = 0;
  std::size_t nodes_ = 0;
  std::array<std::vector<std::uint16_t>, kLevel3Depth> reach_;
};

bool AllOnNodes(const RaceState& st) {
  const int count = std::clamp<int>(st.GamerCount, 0, kMaxGamers);
  for (int i = 1; i <= count; ++i) {
    const Gamer& g = st.Gamers[static_cast<std::size_t>(i)];
    if (g.Alive && (g.CX % kStep != 0 || g.CY % kStep != 0)) return false;
  }
  return true;
}

}  // namespace

int Level3Key(const Situation& s, DoomedAnalysis& doomed, Dice& dice) {
  // Players off the grid (only a hand-made race file can hold them) are judged by level 2.
  if (!AllOnNodes(s.state)) return Level2Key(s, doomed, dice);
  const auto choices = Choices(s, &doomed);
  const int count = std::clamp<int>(s.state.GamerCount, 0, kMaxGamers);
  std::uint16_t others = 0;
  for (int i = 1; i <= count; ++i)
    if (i != s.me && s.state.Gamers[static_cast<std::size_t>(i)].Alive)
      others |= static_cast<std::uint16_t>(1u << i);

  Search search(s, doomed);
  bool reached = false;
  std::vector<int> best;
  std::int64_t bestScore = kNone;
  for (const KeyChoice& c : choices) {
    if (!c.onBoard || c.doomed) continue;
    std::int64_t score = 0;
    if (c.crushes != 0 && (c.crushes & others) == others) {
      score = kWin;  // the last of the others crushed: the race is won
    } else {
      if (!reached) {
        search.Reach();
        reached = true;
      }
      score = kCrush * std::popcount(c.crushes) - search.Threat(0, c.after, c.crushes) +
              search.Best(c.after, 1, c.crushes);
    }
    if (score > bestScore) {
      bestScore = score;
      best.clear();
    }
    if (score == bestScore) best.push_back(c.digit);
  }
  if (best.empty()) return Level1Key(s, dice);
  return best[static_cast<std::size_t>(dice.Pick(static_cast<int>(best.size())))];
}

}  // namespace shm::players
