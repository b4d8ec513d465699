#pragma once

#include <array>

#include "race_state.h"

namespace shm {

// Character codes the race window hands to the key handler.
inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyEsc = 27;
inline constexpr int kKeySpace = 32;
inline constexpr int kKeyOne = 49;
inline constexpr int kKeyFive = 53;  // the digit that keeps the velocity
inline constexpr int kKeyNine = 57;

// The keys a player may press for a slot played from another machine: the digits, Enter and
// Space. Esc stays on the player's own machine, where it asks whether to leave.
inline constexpr bool RemoteSteeringKey(int code) {
  return (code >= kKeyOne && code <= kKeyNine) || code == kKeyEnter || code == kKeySpace;
}

// The unit vector of a digit key, laid out as on the numeric keypad: h to the right, v upwards.
struct KeyVector {
  int h;
  int v;
};
inline constexpr std::array<KeyVector, 9> kKeyTable = {{
    {-1, -1}, {0, -1}, {1, -1},  // 1 2 3
    {-1, 0},  {0, 0},  {1, 0},   // 4 5 6
    {-1, 1},  {0, 1},  {1, 1},   // 7 8 9
}};

// The vector a digit 1 to 9 adds to the velocity, in twips with y downwards.
inline constexpr int KeyNVX(int digit) { return kStep * kKeyTable[static_cast<unsigned>(digit - 1)].h; }
inline constexpr int KeyNVY(int digit) { return -kStep * kKeyTable[static_cast<unsigned>(digit - 1)].v; }

// The other way round: the code of the digit key whose unit vector is (h, v), each -1, 0 or 1
// (h to the right, v upwards); -1 for anything else.
inline constexpr int KeyCodeOf(int h, int v) {
  for (unsigned d = 0; d < kKeyTable.size(); ++d)
    if (kKeyTable[d].h == h && kKeyTable[d].v == v) return kKeyOne + static_cast<int>(d);
  return -1;
}

}  // namespace shm
