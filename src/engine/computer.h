#pragma once

#include <cstdint>
#include <vector>

namespace shm {

class Race;

// The danger marks on the nodes of a target frame.
enum class MarkKind { Doomed, Crush };
struct NodeMark {
  std::int64_t x = 0;
  std::int64_t y = 0;
  MarkKind kind = MarkKind::Doomed;
};

// Where the keys of the computer's players come from, and what the danger marks say. The race
// asks it when its think timer fires; the computer players (src/players) answer.
class KeyAdvisor {
 public:
  virtual ~KeyAdvisor() = default;
  // The key (a character code, as from the keyboard) that `player` presses now: a digit, or
  // Enter to confirm its place during placement.
  virtual int ChooseKey(const Race& race, int player) = 0;
  // The marked nodes of `player`'s target frame, in the order of the keys 1 to 9.
  virtual void DangerMarks(const Race& race, int player, std::vector<NodeMark>& marks) = 0;
};

}  // namespace shm
