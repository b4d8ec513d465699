#pragma once

#include <cstdint>
#include <vector>

#include "dice.h"
#include "doomed.h"
#include "engine/computer.h"
#include "engine/race.h"
#include "levels.h"

namespace shm::players {

// The computer's players as the race sees them: one source of keys for every slot the computer
// plays, at that slot's level, and the danger marks. Draws come from one seeded generator, so a
// race started from a seed replays exactly.
class ComputerPlayers final : public KeyAdvisor {
 public:
  explicit ComputerPlayers(std::uint64_t seed = 0) : dice_(seed) {}
  void Seed(std::uint64_t seed) { dice_.Seed(seed); }

  int ChooseKey(const Race& race, int player) override;
  void DangerMarks(const Race& race, int player, std::vector<NodeMark>& marks) override;

  // The digit a player at `level` presses in this situation (a move, not placement).
  int MoveKey(const Situation& s, int level);
  DoomedCache& Doomed() { return doomed_; }

 private:
  int PlacementKey(const Race& race, int player);

  Dice dice_;
  DoomedCache doomed_;
};

// The danger marks of a player's target frame: for each key 1 to 9 whose node leads off the
// board or into a doomed state, "doomed"; else for each that lands on another live player,
// "crush". The nodes are those of the frame, before any push of the field.
void Marks(const Situation& s, DoomedAnalysis& doomed, std::vector<NodeMark>& marks);

// During placement: the node the computer places its player on (its automatic start node, or
// the free node nearest to it), and the key that walks the cursor there or confirms it.
StartPoint PlacementTarget(const RaceState& st, int player);
int PlacementStep(std::int64_t cursorX, std::int64_t cursorY, const StartPoint& target);

}  // namespace shm::players
