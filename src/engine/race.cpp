#include "race.h"

#include "painter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace shm {

// The race state as a whole: colours, start positions, the count of live players and the walk
// to the next live player. The other rule groups live in files named for them: move.cpp (a
// move and turn passing), field.cpp (the magnetic field), keys.cpp, placement.cpp, remarks.cpp,
// window_side.cpp (board drawing and the race window's sequences) and new_race.cpp.

std::int16_t RoundHalfEven16(double value) {
  if (std::isnan(value)) return 0;
  double r = std::nearbyint(value);  // the default rounding mode sends halves to the even side
  r = std::clamp(r, static_cast<double>(std::numeric_limits<std::int16_t>::min()),
                 static_cast<double>(std::numeric_limits<std::int16_t>::max()));
  return static_cast<std::int16_t>(r);
}

Race::Race(RaceState& state, RaceWindowOps& ops) : s_(state), ops_(ops) {}

Ink Race::PlayerInk(int i) const { return paint::PlayerInk(s_, i); }

StartPoint StartNode(int slot, std::int16_t MW, std::int16_t MH) {
  const std::int32_t w = MW * kStep;
  const std::int32_t h = MH * kStep;
  const std::int32_t midX = (MW / 2) * kStep;
  const std::int32_t midY = (MH / 2) * kStep;
  const std::array<StartPoint, kMaxGamers> starts = {{
      {0, 0}, {w, h}, {0, h}, {w, 0}, {0, midY}, {midX, 0}, {w, midY}, {midX, h},
  }};
  return starts[static_cast<std::size_t>(std::clamp(slot, 1, kMaxGamers) - 1)];
}

MoveRules Race::Rules() const {
  MoveRules r;
  r.MW = s_.MW;
  r.MH = s_.MH;
  r.MagnitOn = s_.MagnitOn;
  r.VertMagnit = s_.VertMagnit;
  r.field = w_.field;
  return r;
}

void Race::ResetRace() {
  for (int k = 1; k <= 10; ++k) s_.GamerColor[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(k);
  s_.GamerColor[7] = 11;  // light cyan: the light grey of index 7 would vanish on the board

  const int count = std::clamp<int>(s_.GamerCount, 0, kMaxGamers);
  for (int i = 1; i <= count; ++i) {
    Gamer& g = G(i);
    g.CVX = 0;
    g.CVY = 0;
    g.Alive = true;
  }

  if (s_.Placed) {
    for (int i = 1; i <= kMaxGamers; ++i) {
      const StartPoint p = StartNode(i, s_.MW, s_.MH);
      G(i).CX = p.x;
      G(i).CY = p.y;
    }
  } else {
    for (int i = 1; i <= count; ++i) {
      G(i).CX = -1;
      G(i).CY = -1;
    }
  }
  s_.Curg = 1;
}

std::int16_t Race::Life() const {
  const int count = std::clamp<int>(s_.GamerCount, 0, kMaxGamers);
  std::int16_t alive = 0;
  for (int i = 1; i <= count; ++i)
    if (s_.Gamers[static_cast<std::size_t>(i)].Alive) ++alive;
  return alive;
}

// The next live player after `from` in cyclic order; after the last player comes player 1.
// Callers make sure that somebody is alive.
int Race::NextAlive(int from) const { return NextAliveOf(s_, from); }

// A loaded race may name a current player outside the race; the window must never reach for a
// slot that does not take part.
void Race::NormaliseCurg() {
  if (s_.Curg < 1 || s_.Curg > s_.GamerCount) s_.Curg = 1;
}

}  // namespace shm
