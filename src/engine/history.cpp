/*
 * Plays, takes back and checks the turns of a race's history on the race state alone, with nothing
 * drawn. MoverTurn works out one Turn from a state, a key and a push through MoveWithPush, keeping
 * the mover before and after, who was in the race and whom the move knocks out; TurnOf chooses the
 * mover from Curg. ApplyTurn and TakeBack move a state forward and back by a recorded turn, so
 * StartOf can rewind a race and CheckTurns can replay it from its start, comparing each turn and
 * the final state.
 */
#include "history.h"

#include <algorithm>

#include "keys.h"
#include "move.h"

namespace shm {

namespace {

// Loops over slots use this clamped count, so a damaged GamerCount never reads past the Gamers
// array.
int CountOf(const RaceState& s) { return std::clamp<int>(s.GamerCount, 0, kMaxGamers); }

// Every caller passes a slot of the race (1 to the count held to kMaxGamers) or 0.
Gamer& At(RaceState& s, int i) { return s.Gamers[static_cast<std::size_t>(i)]; }
const Gamer& At(const RaceState& s, int i) { return s.Gamers[static_cast<std::size_t>(i)]; }

}  // namespace

// The push is held in grid steps, so it is scaled by kStep; the sum is taken in 64 bits, and after
// a crash it gives the point off the board, unlike nx and ny.
std::int64_t Turn::LandX() const { return std::int64_t{x} + vx + KeyX() + std::int64_t{pushX} * kStep; }
std::int64_t Turn::LandY() const { return std::int64_t{y} + vy + KeyY() + std::int64_t{pushY} * kStep; }
// A key outside 1 to 9 adds no vector.
int Turn::KeyX() const { return key >= 1 && key <= 9 ? KeyNVX(key) : 0; }
int Turn::KeyY() const { return key >= 1 && key <= 9 ? KeyNVY(key) : 0; }

int NextAliveOf(const RaceState& s, int from) {
  const int count = std::clamp<int>(s.GamerCount, 1, kMaxGamers);
  int c = from;
  // There are count + 1 tries, so with three players and `from` 2 the walk visits 3, 1, 2 and 3
  // again. Setting c to 1 when it is out of range also covers a `from` of 0 or one past the count.
  for (int tries = 0; tries <= count; ++tries) {
    ++c;
    if (c < 1 || c > count) c = 1;
    if (At(s, c).Alive) return c;
  }
  return std::clamp(from, 1, count);
}

std::uint8_t AliveMask(const RaceState& s) {
  unsigned mask = 0;
  for (int i = 1; i <= CountOf(s); ++i)
    if (At(s, i).Alive) mask |= 1u << (i - 1);
  return static_cast<std::uint8_t>(mask);
}

namespace {
bool AliveIn(std::uint8_t mask, int i) { return (mask >> (i - 1) & 1u) != 0; }
}  // namespace

void ApplyTurn(RaceState& s, const Turn& t) {
  // A turn naming a player outside the race changes nothing.
  if (t.player < 1 || t.player > CountOf(s)) return;
  Gamer& g = At(s, t.player);
  g.CX = t.nx;
  g.CY = t.ny;
  g.CVX = t.nvx;
  g.CVY = t.nvy;
  // Knocked-out bits only clear Alive, so Curg then passes over the players this move put out.
  for (int i = 1; i <= CountOf(s); ++i)
    if (AliveIn(t.knockedOut, i)) At(s, i).Alive = false;
  s.Curg = static_cast<std::int16_t>(NextAliveOf(s, t.player));
}

void TakeBack(RaceState& s, const Turn& t) {
  if (t.player < 1 || t.player > CountOf(s)) return;
  Gamer& g = At(s, t.player);
  g.CX = t.x;
  g.CY = t.y;
  g.CVX = t.vx;
  g.CVY = t.vy;
  // Every player's Alive is restored from aliveBefore, not only those the move knocked out, and
  // Curg returns as recorded, even when it names a player who is out.
  for (int i = 1; i <= CountOf(s); ++i) At(s, i).Alive = AliveIn(t.aliveBefore, i);
  s.Curg = t.curg;
}

bool MoverTurn(const RaceState& s, int mover, int curg, int key, int pushX, int pushY, Turn& t) {
  const int count = CountOf(s);
  if (key < 1 || key > 9 || pushX < -1 || pushX > 1 || pushY < -1 || pushY > 1 || mover < 1 ||
      mover > count)
    return false;
  t = Turn{};
  // A Curg out of range is recorded as 1, the same choice TurnOf makes.
  t.curg = static_cast<std::uint8_t>((curg < 1 || curg > count) ? 1 : curg);
  const Gamer& g = At(s, mover);
  t.player = static_cast<std::uint8_t>(mover);
  t.key = static_cast<std::uint8_t>(key);
  t.pushX = static_cast<std::int8_t>(pushX);
  t.pushY = static_cast<std::int8_t>(pushY);
  t.x = g.CX;
  t.y = g.CY;
  t.vx = g.CVX;
  t.vy = g.CVY;
  const MoveOutcome m = MoveWithPush(s.MW, s.MH, g.CX, g.CY, g.CVX, g.CVY, KeyNVX(key),
                                     KeyNVY(key), pushX * kStep, pushY * kStep);
  t.nvx = m.cvx;
  t.nvy = m.cvy;
  // On the board the landing point is within 16-bit sizes times a step; off it the mover stays.
  const std::int32_t nx = m.off ? g.CX : static_cast<std::int32_t>(m.x);
  const std::int32_t ny = m.off ? g.CY : static_cast<std::int32_t>(m.y);
  t.nx = nx;
  t.ny = ny;
  // Who is in the race, and whom the mover lands on, in one walk.
  unsigned alive = 0;
  unsigned out = 0;
  for (int i = 1; i <= count; ++i) {
    const Gamer& v = At(s, i);
    const unsigned bit = v.Alive ? 1u << (i - 1) : 0u;
    alive |= bit;
    // Only live players set a bit, so a player already out who stands on the landing node is not
    // crushed again.
    if (v.CX == nx && v.CY == ny) out |= bit;
  }
  // The mover's own bit is cleared, so it never crushes itself, as it would by standing still or
  // staying put after a crash.
  out &= ~(1u << (mover - 1));
  t.aliveBefore = static_cast<std::uint8_t>(alive);
  // A crash records only the mover leaving, and nobody is crushed.
  t.knockedOut = static_cast<std::uint8_t>(m.off ? 1u << (mover - 1) : out);
  return true;
}

bool TurnOf(const RaceState& s, int key, int pushX, int pushY, Turn& t) {
  const int count = CountOf(s);
  if (count < 1 || AliveMask(s) == 0) return false;  // nobody alive: the key ends the race instead
  const int curg = (s.Curg < 1 || s.Curg > count) ? 1 : s.Curg;
  // When Curg names a player who is out, the next live one moves, while the turn still records the
  // Curg that was given.
  const int mover = At(s, curg).Alive ? curg : NextAliveOf(s, curg);
  return MoverTurn(s, mover, curg, key, pushX, pushY, t);
}

void FieldPushOf(const RaceState& s, const MoveRules& rules, int mover, int key, int& pushX,
                 int& pushY) {
  pushX = 0;
  pushY = 0;
  if (mover < 1 || mover > CountOf(s) || key < 1 || key > 9) return;
  const Gamer& g = At(s, mover);
  FieldPush(rules, std::int64_t{g.CX} + g.CVX + KeyNVX(key),
            std::int64_t{g.CY} + g.CVY + KeyNVY(key), pushX, pushY);
  // FieldPush gives twips, 0 or plus or minus kStep, and this converts them to the -1 to 1 grid
  // steps that MoverTurn takes. The point tested is the landing point before the push.
  pushX /= kStep;
  pushY /= kStep;
}

namespace {

bool SameOutcome(const Turn& a, const Turn& b) {
  return a.x == b.x && a.y == b.y && a.vx == b.vx && a.vy == b.vy && a.nx == b.nx &&
         a.ny == b.ny && a.nvx == b.nvx && a.nvy == b.nvy && a.player == b.player &&
         a.key == b.key && a.curg == b.curg && a.aliveBefore == b.aliveBefore &&
         a.knockedOut == b.knockedOut && a.pushX == b.pushX && a.pushY == b.pushY;
}

}  // namespace

bool CheckTurns(const RaceState& start, const std::vector<Turn>& turns, const RaceState& end,
                std::string& why) {
  RaceState s = start;
  for (std::size_t k = 0; k < turns.size(); ++k) {
    const Turn& t = turns[k];
    Turn expected;
    // Each turn is recomputed from its own key and push, so the replay does not depend on the
    // rules' randomness.
    if (!TurnOf(s, t.key, t.pushX, t.pushY, expected)) {
      why = "turn " + std::to_string(k + 1) + " cannot be played";
      return false;
    }
    if (!SameOutcome(t, expected)) {
      why = "turn " + std::to_string(k + 1) + " does not follow from the one before";
      return false;
    }
    ApplyTurn(s, t);
  }
  if (s.GamerCount != end.GamerCount || s.MW != end.MW || s.MH != end.MH) {
    why = "the board or the players differ";
    return false;
  }
  for (int i = 1; i <= CountOf(s); ++i) {
    const Gamer& a = At(s, i);
    const Gamer& b = At(end, i);
    if (a.CX != b.CX || a.CY != b.CY || a.CVX != b.CVX || a.CVY != b.CVY || a.Alive != b.Alive) {
      why = "the turns leave player " + std::to_string(i) + " elsewhere than the race file";
      return false;
    }
  }
  // With no turns, the start's Curg is not compared with the file's.
  if (!turns.empty() && s.Curg != end.Curg) {
    why = "the turns end on another player's turn than the race file";
    return false;
  }
  return true;
}

RaceState StartOf(const RaceState& now, const std::vector<Turn>& turns, std::size_t done) {
  RaceState s = now;
  // Turns are taken back from the last one down, and a `done` beyond the history is held to its
  // size.
  for (std::size_t k = std::min(done, turns.size()); k > 0; --k) TakeBack(s, turns[k - 1]);
  return s;
}

}  // namespace shm
