/*
 * Draws every piece of the board onto a Canvas as fixed sequences of canvas calls. Fill style and
 * fill colour are canvas state, so each circle is preceded by the setting it needs, and Dot relies
 * on its caller having set a solid fill. TurnOn is the unit of a played turn: the key circle on
 * the current player's node, then the move. Picture rebuilds a whole board from a clean grid. It
 * walks the board's layers, drawing either marked dots or a run of history turns, replaying each
 * turn into a state built from the layer so the next turn is drawn from the right positions. It
 * ends with the blink overlay.
 */
#include "painter.h"

#include <algorithm>

namespace shm::paint {

Ink PlayerInk(const RaceState& s, int player) {
  // The colour table is read for slots 1 to 10, but the player mark only for 1 to kMaxGamers; any
  // other slot gets colour 0 and is nobody's.
  const int colour = (player >= 1 && player <= 10) ? s.GamerColor[static_cast<std::size_t>(player)] : 0;
  return {colour, (player >= 1 && player <= kMaxGamers) ? player : kNoPlayer};
}

void Grid(Canvas& c, std::int16_t MW, std::int16_t MH) {
  c.ClearPicture();
  // The products are taken in 64 bits so MW * kStep cannot overflow the 16-bit sizes.
  const std::int64_t right = std::int64_t{MW} * kStep;
  const std::int64_t bottom = std::int64_t{MH} * kStep;
  // Grey like player 8's trail, but nobody's.
  const Ink grid{palette::kGrey, kNoPlayer};
  // Counting from 1 draws no line at x or y 0; the last line drawn is the board's right and bottom
  // edge.
  for (std::int64_t i = 1; i <= MW; ++i) c.Line(kStep * i, 0, kStep * i, bottom, grid);
  for (std::int64_t i = 1; i <= MH; ++i) c.Line(0, kStep * i, right, kStep * i, grid);
}

void Dot(Canvas& c, std::int64_t x, std::int64_t y, Ink ink) {
  c.SetFillColor(ink);
  c.Circle(x, y, kDotRadius, ink, CircleKind::Dot);
}

void KeyCircle(Canvas& c, std::int64_t x, std::int64_t y, Ink ink) {
  c.SetFillStyle(FillStyle::Solid);
  c.SetFillColor({palette::kBrightWhite, kNoPlayer});
  c.Circle(x, y, kDotRadius, ink, CircleKind::Blink);
}

void Move(Canvas& c, const Turn& t, Ink ink) {
  if (t.Crashed()) {
    c.Line(t.x, t.y, t.LandX(), t.LandY(), ink);
    return;
  }
  // The old dot is ringed white with a transparent fill, so its colour stays inside; the style
  // must be solid again before the new dot.
  c.SetFillStyle(FillStyle::Transparent);
  c.Circle(t.x, t.y, kDotRadius, {palette::kBrightWhite, kNoPlayer}, CircleKind::Dot);
  c.SetFillStyle(FillStyle::Solid);
  c.SetFillColor(ink);
  c.Circle(t.nx, t.ny, kDotRadius, ink, CircleKind::Dot);
  c.Line(t.x, t.y, t.nx, t.ny, ink);
}

void TurnOn(Canvas& c, const RaceState& before, const Turn& t) {
  const int count = std::clamp<int>(before.GamerCount, 0, kMaxGamers);
  // Curg is held to the race's slots, and to 1 when the count is 0, so the Gamers index stays in
  // range.
  const int curg = std::clamp<int>(t.curg, 1, std::max(1, count));
  const Gamer& cur = before.Gamers[static_cast<std::size_t>(curg)];
  KeyCircle(c, cur.CX, cur.CY, PlayerInk(before, curg));
  Move(c, t, PlayerInk(before, t.player));
}

void Blink(Canvas& c, const RaceState& s, int player, bool lit) {
  // The index is clamped, but the ink takes the unclamped player, so a slot outside the race draws
  // in nobody's colour.
  const Gamer& g = s.Gamers.at(static_cast<std::size_t>(std::clamp(player, 1, kMaxGamers)));
  const Ink ink = PlayerInk(s, player);
  if (lit) {
    c.SetFillColor(ink);
    // The red rim is nobody's, except on the dot of the player whose own colour is red: there
    // it is the dot's colour, in any palette.
    c.Circle(g.CX, g.CY, kDotRadius, {palette::kRed, ink.colour == palette::kRed ? ink.player : kNoPlayer},
             CircleKind::Blink);
  } else {
    c.SetFillColor({palette::kBrightWhite, kNoPlayer});
    c.Circle(g.CX, g.CY, kDotRadius, ink, CircleKind::Blink);
  }
}

void StartDots(Canvas& c, const RaceState& start) {
  c.SetFillStyle(FillStyle::Solid);
  for (int i = 1; i <= std::clamp<int>(start.GamerCount, 0, kMaxGamers); ++i) {
    const Gamer& g = start.Gamers[static_cast<std::size_t>(i)];
    if (g.Alive) Dot(c, g.CX, g.CY, PlayerInk(start, i));
  }
}

namespace {

// The state a run of turns begins from, as much of it as its drawing needs.
RaceState StateOf(const Board& b, const Board::Layer& l) {
  RaceState s;
  s.GamerCount = std::clamp<std::int16_t>(l.count, 0, kMaxGamers);
  s.MW = b.columns;
  s.MH = b.rows;
  for (int i = 1; i <= kMaxGamers; ++i) {
    const auto k = static_cast<std::size_t>(i);
    s.GamerColor[k] = b.colours[k];
    Gamer& g = s.Gamers[k];
    g.CX = l.at[k].x;
    g.CY = l.at[k].y;
    g.CVX = l.at[k].vx;
    g.CVY = l.at[k].vy;
    g.Alive = l.at[k].alive;
  }
  return s;
}

}  // namespace

void Picture(Canvas& c, const Board& board, const std::vector<Turn>& turns) {
  Grid(c, board.columns, board.rows);
  c.SetFillStyle(FillStyle::Solid);
  for (const Board::Layer& l : board.layers) {
    RaceState s = StateOf(board, l);
    if (l.kind == Board::Layer::Kind::Dots) {
      for (int i = 1; i <= kMaxGamers; ++i)
        if ((l.dots >> (i - 1) & 1u) != 0)
          Dot(c, l.at[static_cast<std::size_t>(i)].x, l.at[static_cast<std::size_t>(i)].y,
              PlayerInk(s, i));
      continue;
    }
    // A run naming turns past the history is cut short: first 3, last 10 with 6 turns draws turns
    // 3, 4 and 5.
    const std::size_t last = std::min(l.last, turns.size());
    for (std::size_t j = l.first; j < last; ++j) {
      TurnOn(c, s, turns[j]);
      // Applying after drawing keeps `s` as the state before each turn, as TurnOn expects.
      ApplyTurn(s, turns[j]);
    }
  }
  if (board.blink.shown) {
    // A fresh state needs only the colours and the blinking player's node for Blink to draw.
    RaceState s;
    for (int i = 1; i <= kMaxGamers; ++i)
      s.GamerColor[static_cast<std::size_t>(i)] = board.colours[static_cast<std::size_t>(i)];
    Gamer& g = s.Gamers[static_cast<std::size_t>(std::clamp(board.blink.player, 1, kMaxGamers))];
    g.CX = board.blink.x;
    g.CY = board.blink.y;
    Blink(c, s, board.blink.player, board.blink.lit);
  }
}

}  // namespace shm::paint
