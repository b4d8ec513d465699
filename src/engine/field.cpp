#include "move.h"

namespace shm {

// The field's halves: all bounds inclusive, the axis between them not pushed, at most one push.
void FieldPush(const MoveRules& rules, std::int64_t x, std::int64_t y, int& pushX, int& pushY) {
  pushX = 0;
  pushY = 0;
  if (!rules.MagnitOn) return;
  const std::int64_t L = rules.field.left;
  const std::int64_t T = rules.field.top;
  const std::int64_t W = rules.field.width;
  const std::int64_t H = rules.field.height;
  if (!rules.VertMagnit) {
    if (y < T || y > T + H) return;
    if (L <= x && x <= L + W / 2 - 1)
      pushX = kStep;
    else if (L + W / 2 + 1 <= x && x <= L + W)
      pushX = -kStep;
  } else {
    if (x < L || x > L + W) return;
    if (T <= y && y <= T + H / 2 - 1)
      pushY = kStep;
    else if (T + H / 2 + 1 <= y && y <= T + H)
      pushY = -kStep;
  }
}

}  // namespace shm
