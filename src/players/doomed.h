#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/move.h"

namespace shm::players {

// A player's state as the rules of a move see it: node and velocity, in twips.
struct MotionState {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t vx = 0;
  std::int32_t vy = 0;
  bool operator==(const MotionState&) const = default;
};

struct MotionStateHash {
  std::size_t operator()(const MotionState& s) const {
    std::uint64_t h = static_cast<std::uint32_t>(s.x);
    h = h * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint32_t>(s.y);
    h = h * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint32_t>(s.vx);
    h = h * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint32_t>(s.vy);
    return static_cast<std::size_t>(h ^ (h >> 29));
  }
};

// Which states are doomed on one board with one field: a state on the board is doomed when
// every sequence of keys leaves the board sooner or later, the field's pushes counted and the
// other players ignored. Equivalently, it is safe when some sequence of keys stays on the
// board for ever, which on a finite board means it reaches a cycle of states.
//
// The answer is exact. A depth-first search from the asked state tries the keys that slow the
// player down first; reaching a state known safe or a state on the search's own path (a
// cycle) proves every state on the path safe, and a state all of whose keys leave the board or
// lead to doomed states is doomed. Answers are kept for the next questions.
class DoomedAnalysis {
 public:
  explicit DoomedAnalysis(const MoveRules& rules);

  // True when the player standing at (x, y) with velocity (vx, vy), on the board, is doomed.
  bool Doomed(const MotionState& s);
  // The state after the player in state s presses digit 1 to 9, and whether it stays on.
  MotionState After(const MotionState& s, int digit, bool& onBoard) const;

  const MoveRules& Rules() const { return rules_; }

 private:
  enum class Status : std::uint8_t { OnPath, Safe, Doomed };
  struct Frame {
    MotionState state;
    std::uint8_t order[9];
    std::uint8_t next = 0;
  };
  void Order(Frame& f) const;

  MoveRules rules_;
  std::unordered_map<MotionState, Status, MotionStateHash> known_;
  std::vector<Frame> path_;
};

// One analysis per board and field, built when first asked for and kept.
class DoomedCache {
 public:
  DoomedAnalysis& For(const MoveRules& rules);

 private:
  using Key = std::tuple<int, int, bool, bool, std::int32_t, std::int32_t, std::int32_t, std::int32_t>;
  std::map<Key, std::unique_ptr<DoomedAnalysis>> analyses_;
};

}  // namespace shm::players
