/*
 * Picks the computer's key for a race slot, and its danger marks. Before every player is placed,
 * the key walks the window's cursor toward a free start node and then confirms it. After that, the
 * slot's state and rules form a Situation, and the slot's level picks a digit. Every draw comes
 * from the one shared dice_, so the order of ChooseKey calls fixes the replayed sequence. Doomed
 * analyses are fetched from doomed_ per board and field.
 */
#include "computer_players.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "engine/keys.h"

namespace shm::players {

namespace {

// Returns -1, 0 or 1 by the sign of v.
int Sign(std::int64_t v) { return (v > 0) - (v < 0); }

}  // namespace

// Any level other than 1 to 3, zero included, presses a uniformly drawn digit.
int ComputerPlayers::MoveKey(const Situation& s, int level) {
  switch (level) {
    case 1:
      return Level1Key(s, dice_);
    case 2:
      return Level2Key(s, doomed_.For(s.rules), dice_);
    case 3:
      return Level3Key(s, doomed_.For(s.rules), dice_);
    default:
      return RandomKey(dice_);
  }
}

int ComputerPlayers::ChooseKey(const Race& race, int player) {
  const RaceState& st = race.State();
  if (!st.Placed) return PlacementKey(race, player);
  const Situation s{st, race.Rules(), player};
  // MoveKey returns a digit from 1 to 9; digit d becomes kKeyOne + d - 1.
  return kKeyOne - 1 + MoveKey(s, st.Gamers[static_cast<std::size_t>(player)].Computer);
}

void ComputerPlayers::DangerMarks(const Race& race, int player, std::vector<NodeMark>& marks) {
  const Situation s{race.State(), race.Rules(), player};
  Marks(s, doomed_.For(s.rules), marks);
}

void Marks(const Situation& s, DoomedAnalysis& doomed, std::vector<NodeMark>& marks) {
  const Gamer& g = s.state.Gamers[static_cast<std::size_t>(s.me)];
  const auto choices = Choices(s, &doomed);
  for (const KeyChoice& c : choices) {
    // Node plus velocity plus the key's change, with no field push, so the mark can differ from
    // the c.x, c.y that ResolveMove gave.
    const std::int64_t x = std::int64_t{g.CX} + g.CVX + KeyNVX(c.digit);
    const std::int64_t y = std::int64_t{g.CY} + g.CVY + KeyNVY(c.digit);
    // Off-board or doomed outranks crush; a key that is neither gets no mark.
    if (!c.onBoard || c.doomed)
      marks.push_back({x, y, MarkKind::Doomed});
    else if (c.crushes != 0)
      marks.push_back({x, y, MarkKind::Crush});
  }
}

StartPoint PlacementTarget(const RaceState& st, int player) {
  const StartPoint start = StartNode(player, st.MW, st.MH);
  auto taken = [&](std::int64_t x, std::int64_t y) {
    // Only lower-numbered slots count as occupying a node.
    for (int i = 1; i < player && i <= kMaxGamers; ++i) {
      const Gamer& g = st.Gamers[static_cast<std::size_t>(i)];
      if (g.CX == x && g.CY == y) return true;
    }
    return false;
  };
  if (!taken(start.x, start.y)) return start;
  // The free node nearest to the start node, nearer rings first, in reading order on a ring.
  const int maxRing = std::max<int>(st.MW, st.MH);
  for (int ring = 1; ring <= maxRing; ++ring) {
    for (int dy = -ring; dy <= ring; ++dy) {
      for (int dx = -ring; dx <= ring; ++dx) {
        // Keeps only the border of the square, 8 × ring nodes; ring 1 runs from (-1, -1) to (1, 1)
        // row by row.
        if (std::max(std::abs(dx), std::abs(dy)) != ring) continue;
        const std::int64_t x = std::int64_t{start.x} + std::int64_t{dx} * kStep;
        const std::int64_t y = std::int64_t{start.y} + std::int64_t{dy} * kStep;
        if (OnBoard(st.MW, st.MH, x, y) && !taken(x, y))
          return {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
      }
    }
  }
  // With no free node on the board, the taken start node is returned.
  return start;
}

int PlacementStep(std::int64_t cursorX, std::int64_t cursorY, const StartPoint& target) {
  const int h = Sign(target.x - cursorX);
  // A target right of and above the cursor gives h = 1, v = 1, a diagonal key that moves both axes
  // at once.
  const int v = -Sign(target.y - cursorY);  // v points upwards, y downwards
  if (h == 0 && v == 0) return kKeyEnter;
  return KeyCodeOf(h, v);
}

int ComputerPlayers::PlacementKey(const Race& race, int player) {
  const RaceWindowModel& w = race.Window();
  return PlacementStep(w.CursorNodeX(), w.CursorNodeY(),
                       PlacementTarget(race.State(), player));
}

}  // namespace shm::players
