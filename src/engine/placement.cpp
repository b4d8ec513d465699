/*
 * Places players by hand before a race. ManualPos steps the cursor and refuses moves past the
 * edge. PlaceAt turns a click into the same key presses. SetPos fixes the cursor's node as the
 * current player's start and refuses a node already taken. It then moves on to the next player;
 * after the last one it locks the race and loads the window.
 */
#include "race.h"

#include <algorithm>

#include "keys.h"
#include "text_build.h"
#include "texts.h"

namespace shm {

void Race::ManualPos(int /*N*/, int NVX, int NVY) {
  const std::int64_t top = std::int64_t{w_.cursorTop} + NVY;
  const std::int64_t left = std::int64_t{w_.cursorLeft} + NVX;
  // A refused step shows the edge message and leaves the cursor where it was.
  if (left < -kCursorToNode || top < -kCursorToNode || left > std::int64_t{s_.MW} * kStep ||
      top > std::int64_t{s_.MH} * kStep) {
    ops_.Message(std::string(Tr(texts::kPlaceEdge)), Icon::Exclamation);
    return;
  }
  w_.cursorLeft = static_cast<std::int32_t>(left);
  w_.cursorTop = static_cast<std::int32_t>(top);
  ops_.MoveCursor(w_.cursorLeft, w_.cursorTop);
}

void Race::PlaceAt(std::int64_t x, std::int64_t y, bool confirm) {
  if (!w_.open || s_.Locked || s_.Placed || ComputersTurn()) return;
  // Nodes only: the cursor never stands between them.
  if (x % kStep != 0 || y % kStep != 0) return;
  // Key 5 first: it stops what a key stops and leaves the cursor where it is.
  KeyPress(kKeyFive);
  const std::int64_t dx = x - w_.CursorNodeX();
  const std::int64_t dy = y - w_.CursorNodeY();
  // The clamp keeps the cast to int from overflowing; ManualPos then refuses any distance off the
  // board.
  constexpr std::int64_t kLimit = 1'000'000'000;  // far beyond any board, within an int
  if (dx != 0 || dy != 0)
    ManualPos(s_.Curg, static_cast<int>(std::clamp(dx, -kLimit, kLimit)),
              static_cast<int>(std::clamp(dy, -kLimit, kLimit)));
  // Enter follows only if the cursor really reached the clicked node and the window is still open.
  if (confirm && w_.open && w_.CursorNodeX() == x && w_.CursorNodeY() == y) KeyPress(kKeyEnter);
}

void Race::SetPos() {
  NormaliseCurg();
  const std::int32_t x = w_.cursorLeft + kCursorToNode;
  const std::int32_t y = w_.cursorTop + kCursorToNode;
  // Later slots still hold -1 from ResetRace, so only players placed so far can clash.
  for (int i = 1; i <= s_.Curg; ++i) {
    if (G(i).CX == x && G(i).CY == y) {
      ops_.Message(Build(message_, {Tr(texts::kPlaceTaken), G(i).Name}), Icon::None);
      return;
    }
  }
  G(s_.Curg).CX = x;
  G(s_.Curg).CY = y;

  // The last player ends placement: the race is locked and marked placed, the cursor hidden and
  // Curg reset to 1 before FLoad.
  if (s_.Curg == s_.GamerCount) {
    ops_.Message(std::string(Tr(texts::kPlaceDone)), Icon::None);
    G(s_.Curg).Alive = true;
    s_.Locked = true;
    s_.Placed = true;
    w_.cursorVisible = false;
    ops_.ShowCursor(false);
    s_.Curg = 1;
    ops_.SetFillStyle(FillStyle::Solid);
    FLoad();
    return;
  }

  GamerStart(s_.Curg);
  ++s_.Curg;
  const Gamer& placed = G(s_.Curg - 1);
  const Gamer& next = G(s_.Curg);
  ops_.Message(Build(message_, {Tr(texts::kPlaceNext1), placed.Name, Tr(texts::kPlaceNext2), texts::kCrLf2,
                    Tr(texts::kPlaceNext3), next.Name}),
               Icon::Information);
  ops_.SetCaption(Build(caption_, {Tr(texts::kPlaceCaption2), next.Name}));
  survivorsBuilt_ = false;  // the race caption must be built again
  G(s_.Curg - 1).Alive = true;
}

}  // namespace shm
