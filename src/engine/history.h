#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "move.h"
#include "race_state.h"

namespace shm {

// One turn of a race as it was played: whose it was, the key, where the mover stood and went,
// the field's push and who left the race through it. Enough to take the turn back exactly and
// to play it again without the rules' randomness.
//
// Memory: 48 bytes a turn (checked below), kept in one vector, so a race's history grows
// linearly with its moves: 1,000 moves take 48 kB, 100,000 moves 4.8 MB.
struct Turn {
  std::int32_t x = 0, y = 0, vx = 0, vy = 0;      // the mover before the move
  std::int32_t nx = 0, ny = 0, nvx = 0, nvy = 0;  // the mover after it: after a crash the place
                                                  // stays and the velocity holds only the push
  std::uint32_t mark = 0;     // where the move's drawing begins in the window's display list
  std::uint8_t player = 0;    // the mover, 1 to 8
  std::uint8_t key = 0;       // the digit pressed, 1 to 9
  std::uint8_t curg = 0;      // Curg when the key came (a loaded race may name a player who is out)
  std::uint8_t aliveBefore = 0;  // bit i - 1: player i was in the race before the move
  // Bit i - 1: player i left the race through this move. The mover's own bit means it crashed off
  // the board; any other player's bit means the mover landed on it and crushed it.
  std::uint8_t knockedOut = 0;
  std::int8_t pushX = 0;      // the field's push in grid steps: -1, 0 or 1
  std::int8_t pushY = 0;
  std::uint8_t flags = 0;     // kMigBefore, kBlinkBefore
  std::uint8_t remark = 0;    // the remark (1 to 8) shown when the turn began, 0 when unknown
  std::uint8_t spare = 0;

  static constexpr std::uint8_t kMigBefore = 1;  // the blink's phase when the key came
  static constexpr std::uint8_t kBlinkBefore = 2;  // a blink's circle showed when the key came

  bool Crashed() const { return player >= 1 && (knockedOut >> (player - 1) & 1u) != 0; }
  // Where the mover's line ends: the landing point, off the board after a crash.
  std::int64_t LandX() const;
  std::int64_t LandY() const;
  // The vector the key added, in twips (y downwards).
  int KeyX() const;
  int KeyY() const;
};
static_assert(sizeof(Turn) <= 48, "a turn stays small: the history of a long race is kept whole");

// The turns of a race in order: the first `Done()` are played, the rest were taken back and may
// be played again until a new key drops them.
class History {
 public:
  const std::vector<Turn>& Turns() const { return turns_; }
  std::vector<Turn>& Turns() { return turns_; }
  std::size_t Done() const { return done_; }
  void SetDone(std::size_t done) { done_ = done <= turns_.size() ? done : turns_.size(); }
  bool Empty() const { return turns_.empty(); }
  void Clear() {
    turns_.clear();
    done_ = 0;
    remarkAtEnd = 0;
  }
  // A new turn: the turns taken back are gone.
  void Record(const Turn& turn) {
    if (done_ != turns_.size()) turns_.resize(done_);
    turns_.push_back(turn);
    done_ = turns_.size();
  }
  // The remark shown when the turn after the last one began: what a redo to the end shows.
  std::uint8_t remarkAtEnd = 0;

 private:
  std::vector<Turn> turns_;
  std::size_t done_ = 0;
};

// The next live player after `from` in cyclic order (after the last comes player 1); `from`
// itself, held to the race, when nobody is alive.
int NextAliveOf(const RaceState& s, int from);

// Bit i - 1 set for each player i of the race who is in it.
std::uint8_t AliveMask(const RaceState& s);

// A turn played on the race state, and taken back: positions, velocities, who is in the race
// and whose turn it is. Nothing is drawn.
void ApplyTurn(RaceState& s, const Turn& t);
void TakeBack(RaceState& s, const Turn& t);

// A move in one place: the turn `mover` plays with the digit `key` (1 to 9) and the field's push
// (grid steps, -1 to 1 on each axis), Curg being `curg` when the key came. Landing point, edge
// test, new velocity and whom the move knocks out, with nothing drawn and nothing stored: the
// race records, applies, draws and sends this one result. False for a key or mover out of range.
bool MoverTurn(const RaceState& s, int mover, int curg, int key, int pushX, int pushY,
               Turn& out);

// The turn the player whose key comes now plays with `key` and the field's push: what the race
// would record. Curg is the turn's as the key handler sees it, the mover the live player the
// key moves. Returns false when the key cannot be played (not a digit, nobody alive).
bool TurnOf(const RaceState& s, int key, int pushX, int pushY, Turn& out);

// The field's push (grid steps) on the move of `mover` with the digit `key`.
void FieldPushOf(const RaceState& s, const MoveRules& rules, int mover, int key, int& pushX,
                 int& pushY);

// Whether `turns`, played from `start`, give every turn exactly as recorded and end in `end`
// (the players' places, velocities, who is in the race, and Curg). On false, `why` says where
// and what differs.
bool CheckTurns(const RaceState& start, const std::vector<Turn>& turns, const RaceState& end,
                std::string& why);

// The state before the first of the first `done` turns: `now` with those turns taken back.
RaceState StartOf(const RaceState& now, const std::vector<Turn>& turns, std::size_t done);

}  // namespace shm
