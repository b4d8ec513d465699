#include "doomed.h"

#include <algorithm>
#include <cstdlib>

#include "engine/keys.h"

namespace shm::players {

DoomedAnalysis::DoomedAnalysis(const MoveRules& rules) : rules_(rules) {}

MotionState DoomedAnalysis::After(const MotionState& s, int digit, bool& onBoard) const {
  const MoveOutcome m = ResolveMove(rules_, s.x, s.y, s.vx, s.vy, KeyNVX(digit), KeyNVY(digit));
  onBoard = !m.off;
  if (m.off) return s;
  return {static_cast<std::int32_t>(m.x), static_cast<std::int32_t>(m.y), m.cvx, m.cvy};
}

// Keys that bring the velocity nearest to rest first: from most states a few of them lead to
// rest, and a player at rest outside the field stays there for ever with key 5.
void DoomedAnalysis::Order(Frame& f) const {
  std::int64_t cost[9];
  for (int d = 1; d <= 9; ++d) {
    const std::int64_t vx = std::int64_t{f.state.vx} + KeyNVX(d);
    const std::int64_t vy = std::int64_t{f.state.vy} + KeyNVY(d);
    cost[d - 1] = std::llabs(vx) + std::llabs(vy);
    f.order[d - 1] = static_cast<std::uint8_t>(d);
  }
  std::stable_sort(f.order, f.order + 9,
                   [&](std::uint8_t a, std::uint8_t b) { return cost[a - 1] < cost[b - 1]; });
  f.next = 0;
}

bool DoomedAnalysis::Doomed(const MotionState& start) {
  if (auto it = known_.find(start); it != known_.end()) return it->second == Status::Doomed;

  path_.clear();
  path_.push_back(Frame{start, {}, 0});
  Order(path_.back());
  known_[start] = Status::OnPath;

  while (!path_.empty()) {
    Frame& f = path_.back();
    if (f.next == 9) {
      // Every key leaves the board or leads to a doomed state.
      known_[f.state] = Status::Doomed;
      path_.pop_back();
      continue;
    }
    const int digit = f.order[f.next++];
    bool on = false;
    const MotionState child = After(f.state, digit, on);
    if (!on) continue;
    auto it = known_.find(child);
    if (it == known_.end()) {
      known_.emplace(child, Status::OnPath);
      Frame next{child, {}, 0};
      Order(next);
      path_.push_back(next);  // f is not used after this
      continue;
    }
    if (it->second == Status::Doomed) continue;
    // A safe state, or a state on the path (a cycle): everything on the path can stay on.
    for (const Frame& p : path_) known_[p.state] = Status::Safe;
    path_.clear();
    return false;
  }
  return known_[start] == Status::Doomed;
}

DoomedAnalysis& DoomedCache::For(const MoveRules& r) {
  const Key key{r.MW, r.MH, r.MagnitOn, r.MagnitOn && r.VertMagnit,
                r.MagnitOn ? r.field.left : 0, r.MagnitOn ? r.field.top : 0,
                r.MagnitOn ? r.field.width : 0, r.MagnitOn ? r.field.height : 0};
  auto& slot = analyses_[key];
  if (!slot) slot = std::make_unique<DoomedAnalysis>(r);
  return *slot;
}

}  // namespace shm::players
