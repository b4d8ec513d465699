#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include "race_state.h"
#include "window_ops.h"

namespace shm {

// What a move works on, apart from the mover: the board and the field as they stand.
struct MoveRules {
  std::int16_t MW = 0;  // columns
  std::int16_t MH = 0;  // rows
  bool MagnitOn = false;
  bool VertMagnit = false;
  FieldRect field;      // the rectangle the race window shows and the move tests
};

// What happens when a player at (cx, cy) with velocity (cvx, cvy) adds the vector (nvx, nvy).
struct MoveOutcome {
  std::int64_t x = 0;    // the landing point, the field's push included
  std::int64_t y = 0;
  std::int32_t cvx = 0;  // the velocity the mover keeps: after a crash only the push is in it
  std::int32_t cvy = 0;
  int pushX = 0;         // the field's push, -300, 0 or 300 on one axis
  int pushY = 0;
  bool off = false;      // the landing point lies off the board: the mover crashes
};

// The rule of a move in one place: landing point, the field's push, the edge test and the new
// velocity, with nothing drawn and nothing stored. Sums are taken in 64 bits, velocities held
// to 32 bits, so any stored values are safe.
MoveOutcome ResolveMove(const MoveRules& rules, std::int32_t cx, std::int32_t cy,
                        std::int32_t cvx, std::int32_t cvy, int nvx, int nvy);


// The field's test and push of a landing point: the push along one axis, 0 when none.
void FieldPush(const MoveRules& rules, std::int64_t x, std::int64_t y, int& pushX, int& pushY);

// A point on the board, border lines included.
inline bool OnBoard(std::int16_t MW, std::int16_t MH, std::int64_t x, std::int64_t y) {
  return x >= 0 && y >= 0 && x <= std::int64_t{MW} * kStep && y <= std::int64_t{MH} * kStep;
}

inline std::int32_t Saturate32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// The same rule with the field's push already known (twips, -300, 0 or 300 on each axis): what a
// recorded turn plays again, whatever field the board has now.
inline MoveOutcome MoveWithPush(std::int16_t MW, std::int16_t MH, std::int32_t cx,
                                std::int32_t cy, std::int32_t cvx, std::int32_t cvy, int nvx,
                                int nvy, int pushX, int pushY) {
  MoveOutcome m;
  m.x = std::int64_t{cx} + cvx + nvx + pushX;
  m.y = std::int64_t{cy} + cvy + nvy + pushY;
  m.pushX = pushX;
  m.pushY = pushY;
  m.cvx = pushX != 0 ? Saturate32(std::int64_t{cvx} + pushX) : cvx;
  m.cvy = pushY != 0 ? Saturate32(std::int64_t{cvy} + pushY) : cvy;
  m.off = !OnBoard(MW, MH, m.x, m.y);
  if (!m.off) {
    // On the board the new velocity is the whole displacement, push included.
    m.cvx = Saturate32(std::int64_t{m.cvx} + nvx);
    m.cvy = Saturate32(std::int64_t{m.cvy} + nvy);
  }
  return m;
}

}  // namespace shm
