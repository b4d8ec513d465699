#pragma once

#include <array>
#include <cstdint>

#include "dice.h"
#include "doomed.h"
#include "engine/race_state.h"

namespace shm::players {

// What a computer player sees when it must press a key: the race state, the board and field
// as a move sees them, and which player it moves for.
struct Situation {
  const RaceState& state;
  MoveRules rules;
  int me = 1;
};

// What one key does for the player `me`, by the rules of a move.
struct KeyChoice {
  int digit = 0;
  MotionState after;       // the state after the move, when it stays on the board
  std::int64_t x = 0;      // the landing point, push included
  std::int64_t y = 0;
  bool onBoard = false;
  bool doomed = false;     // on the board, but in a doomed state
  std::uint16_t crushes = 0;  // bit i: live player i stands on the landing node
};
std::array<KeyChoice, 9> Choices(const Situation& s, DoomedAnalysis* doomed);

// The levels. Each returns a digit 1 to 9; ties are broken with the dice.
int RandomKey(Dice& dice);
int Level1Key(const Situation& s, Dice& dice);
int Level2Key(const Situation& s, DoomedAnalysis& doomed, Dice& dice);
int Level3Key(const Situation& s, DoomedAnalysis& doomed, Dice& dice);

// How far ahead level 3 looks, in its own moves (the others' replies in between).
inline constexpr int kLevel3Depth = 3;

// The nodes the other live players can land on with their next move: bit i of an entry is
// player i. Indexed by node (x / kStep) + (y / kStep) * (MW + 1).
std::uint16_t ThreatAt(const Situation& s, std::int64_t x, std::int64_t y);

}  // namespace shm::players
