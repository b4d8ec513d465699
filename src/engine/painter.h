#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "history.h"
#include "race_state.h"
#include "board.h"
#include "canvas.h"

namespace shm {

// The one painter: every picture of the board (the race window at any zoom, an undo drawn again,
// the replay, every network client) is made of these sequences.
namespace paint {

// Player i's colour as player i's mark (nobody's for a slot outside the race's colour table).
Ink PlayerInk(const RaceState& s, int player);

// A clean picture with the grid's lines.
void Grid(Canvas& c, std::int16_t MW, std::int16_t MH);
// A player's dot at its node (the fill style is solid already).
void Dot(Canvas& c, std::int64_t x, std::int64_t y, Ink ink);
// What a key draws on the mover's node before the move: the dot, white inside.
void KeyCircle(Canvas& c, std::int64_t x, std::int64_t y, Ink ink);
// The move itself: off the board a line out of it; on it the old dot ringed white, the new dot
// and the trail.
void Move(Canvas& c, const Turn& t, Ink ink);
// A whole turn as it was played: the key's circle on the node of Curg (in `before`, the state
// the turn was played from), then the move.
void TurnOn(Canvas& c, const RaceState& before, const Turn& t);
// One step of the blink on node (x, y): lit is the player's fill in a red rim, unlit white in
// the player's colour.
void Blink(Canvas& c, const RaceState& s, int player, bool lit);
// The dots of the players alive in `start`, as a race begins or its trails are drawn again.
void StartDots(Canvas& c, const RaceState& start);
// The whole picture of a board, from a clean grid: the same picture the race drew step by step.
// `turns` is the race's history, whose turns the board's runs name.
void Picture(Canvas& c, const Board& board, const std::vector<Turn>& turns);

}  // namespace paint
}  // namespace shm
