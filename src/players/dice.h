#pragma once

#include <cstdint>

namespace shm::players {

// The computer players' own random draws: a small generator whose sequence is the same on
// every platform and library, so that a race started from a seed replays exactly.
class Dice {
 public:
  explicit Dice(std::uint64_t seed = 0) : state_(seed) {}
  void Seed(std::uint64_t seed) { state_ = seed; }

  std::uint64_t Next() {  // splitmix64
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // A whole number from 0 to n - 1; n is small, so the bias of the remainder is negligible.
  int Pick(int n) { return n <= 1 ? 0 : static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }

 private:
  std::uint64_t state_;
};

}  // namespace shm::players
