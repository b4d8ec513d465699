#include "colour_blind_palette.h"

namespace shm {

namespace {

// The palette, player 1 to 8, found by a search that maximised the smallest difference between
// two players over the four visions, while every colour keeps a chroma of 30 or more and stays
// at least 30 from the background #E0E0E0, 15 from the grid's grey, 20 from white and 12 from
// the blink's red rim, in every vision. The race window tests give the distances.
constexpr std::array<Rgb, 8> kColourBlind = {{
    {11, 14, 161},   // deep blue
    {90, 139, 83},   // sage green
    {105, 140, 243}, // cornflower blue
    {235, 53, 7},    // vermilion
    {146, 25, 82},   // wine
    {136, 92, 151},  // mauve
    {42, 0, 63},     // aubergine
    {71, 7, 17},     // maroon
}};

}  // namespace

const std::array<Rgb, 8>& ColourBlindPalette() { return kColourBlind; }

}  // namespace shm
