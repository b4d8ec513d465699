#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "windows/colour_blind_palette.h"

// Colour arithmetic that measures the players' palettes: how far apart two colours look
// (CIEDE2000), and how they look to players with one of the three kinds of dichromacy. The game
// only draws with the palette it chose; the tests check the choice with this.
namespace shm {

struct Lab {
  double L, a, b;
};

// CIELAB under D65 of an sRGB colour.
Lab ToLab(Rgb colour);

// The CIEDE2000 colour difference (kL = kC = kH = 1).
double DeltaE2000(const Lab& first, const Lab& second);

enum class Vision { Normal, Protanopia, Deuteranopia, Tritanopia };

// How an sRGB colour looks with the given vision: the simulation of Machado, Oliveira and
// Fernandes (2009) at full severity, applied in linear RGB.
Rgb Simulate(Rgb colour, Vision vision);

// The smallest CIEDE2000 difference between any two of the colours, as seen with `vision`.
double SmallestDifference(const Rgb* colours, std::size_t count, Vision vision);

}  // namespace shm
