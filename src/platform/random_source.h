#pragma once

#include <QRandomGenerator>
#include <cstdint>

#include "platform/services.h"

namespace shm {

// A seed from the clock, for each generator the game builds when it starts.
std::uint64_t ClockSeed();

// The game's random numbers, seeded from the clock when the program starts.
class ClockRandom final : public RandomSource {
 public:
  ClockRandom();
  double Next() override;

 private:
  QRandomGenerator generator_;
};

}  // namespace shm
