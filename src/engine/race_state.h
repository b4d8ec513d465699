#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace shm {

// One player. Positions and velocities are in twips; y grows downwards.
struct Gamer {
  std::int32_t CX = 0;
  std::int32_t CY = 0;
  std::string Name;  // UTF-8
  std::int32_t CVX = 0;
  std::int32_t CVY = 0;
  bool Alive = false;
  // Who plays the slot: 0 a person at this keyboard, 1 to 3 the computer at that level.
  std::int16_t Computer = 0;
};

inline constexpr int kMaxGamers = 8;
inline constexpr int kMaxComputerLevel = 3;
inline constexpr int kStep = 300;       // twips between grid nodes
inline constexpr int kDotRadius = 40;   // twips

// Everything a race needs, alive for the whole run. Slot 0 of the tables is unused so that
// player k is Gamers[k], as everywhere in the rules.
struct RaceState {
  std::array<Gamer, kMaxGamers + 1> Gamers{};
  std::int16_t GamerCount = 0;
  std::int16_t Curg = 0;
  std::int16_t MW = 0;  // columns
  std::int16_t MH = 0;  // rows
  std::array<std::int16_t, 11> GamerColor{};  // palette indices, entries 1 to 10

  bool XOn = false;
  bool SelTargOn = false;
  bool SoundOn = false;
  bool MagnitOn = false;
  bool AdvOn = false;
  bool BigMagnit = false;
  bool VertMagnit = false;
  bool HatchMagnit = false;
  bool Locked = false;
  bool Placed = false;
  bool DangerOn = false;  // the danger marks on the target frame's nodes
};

}  // namespace shm
