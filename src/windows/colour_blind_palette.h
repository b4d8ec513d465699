#pragma once

#include <array>
#include <cstdint>

namespace shm {

struct Rgb {
  std::uint8_t r, g, b;
};

// The colour-blind players' palette: eight colours, player 1 to 8, chosen to stay apart with
// each of the three kinds of dichromacy, from one another and from the board's grey
// background, grid and white (tests/windows/colour_science_test.cpp measures the distances).
const std::array<Rgb, 8>& ColourBlindPalette();

}  // namespace shm
