#pragma once

#include <cstdint>

namespace shm {

enum class FillStyle { Solid, Transparent };

// Palette indices of the 16-colour palette the game draws with.
namespace palette {
inline constexpr int kGrey = 8;
inline constexpr int kRed = 4;
inline constexpr int kBrightWhite = 15;
}  // namespace palette

// A colour on the board and whose mark it is: a palette index, and the player (1 to 8) whose dot
// or trail it draws, or kNoPlayer where it marks nobody (the grid, the white of a left or
// blinking dot, the blink's red rim). A window that colours players its own way (the
// colour-blind palette) reads the player here instead of guessing it from the colour.
inline constexpr int kNoPlayer = 0;
struct Ink {
  int colour = 0;
  int player = kNoPlayer;
};

// What a circle on the board is: a player's dot (or the ring left where it stood), or the
// blink, whose circles follow one another on the current player's node.
enum class CircleKind { Dot, Blink };

// The surface the board is drawn on, in twips: the race window's retained picture, the lines the
// headless runner prints, an exported picture. The calls are the board's own drawing calls, in
// the order the painter (painter.h) makes them.
class Canvas {
 public:
  virtual ~Canvas() = default;
  virtual void ClearPicture() = 0;
  virtual void Line(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                    Ink ink) = 0;
  virtual void SetFillStyle(FillStyle style) = 0;
  virtual void SetFillColor(Ink ink) = 0;
  virtual void Circle(std::int64_t x, std::int64_t y, int radius, Ink outline,
                      CircleKind kind) = 0;
};

}  // namespace shm
