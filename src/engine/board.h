#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "computer.h"
#include "race_state.h"
#include "window_ops.h"

namespace shm {

// The board a race holds, as what it is rather than how it was drawn: its size and field, the
// players' colours, what the picture shows since the grid was last drawn (dots and runs of the
// history's turns, in the order they came), the blink's circle on top, and the overlays. One
// painter (painter.h) makes the same picture from it at any time that the race drew move by
// move, so a view can draw it anew at any zoom and a client that joins late gets it whole.
struct Board {
  std::int16_t columns = 0;
  std::int16_t rows = 0;
  FieldRect field;  // `visible`: the field shows
  std::array<std::int16_t, kMaxGamers + 1> colours{};  // palette index of player 1 to 8

  // Where a player stands at the start of a run of turns, and whether it is in the race.
  struct Standing {
    std::int32_t x = 0, y = 0, vx = 0, vy = 0;
    bool alive = false;
    static Standing Of(const Gamer& g) { return {g.CX, g.CY, g.CVX, g.CVY, g.Alive}; }
  };
  // One thing the picture shows, over what came before it: players' dots where they stand, or
  // the turns [first, last) of the history, each as it was played (the key's circle, the move).
  struct Layer {
    enum class Kind { Dots, Turns } kind = Kind::Dots;
    std::size_t first = 0;  // Dots: the turns played when they were drawn
    std::size_t last = 0;
    std::uint8_t dots = 0;   // Dots: bit i - 1 for player i's dot
    std::int16_t count = 0;  // the players in the race
    std::array<Standing, kMaxGamers + 1> at{};  // Dots: the dots' nodes; Turns: before `first`
  };
  std::vector<Layer> layers;

  // The blink's last circle on the current player's node, while it shows: lit is the player's
  // own colour in a red rim, unlit white in the player's colour.
  struct Blink {
    bool shown = false;
    int player = 0;
    std::int32_t x = 0, y = 0;
    bool lit = false;
  } blink;

  // Overlays above the picture.
  struct Target {
    bool visible = false;
    int player = 0;  // whose velocity it shows
    std::int64_t left = 0, top = 0;  // the 600 x 600 frame's corner
  } target;
  std::vector<NodeMark> marks;  // on the frame's nodes, while it shows
  struct Cursor {
    bool visible = false;
    std::int32_t left = 0, top = 0;  // placed by its corner, kCursorToNode from its node
  } cursor;
};

}  // namespace shm
