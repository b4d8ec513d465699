#pragma once

#include <QRandomGenerator>

#include "platform/services.h"

namespace shm {

// The game's random numbers, seeded from the clock when the program starts.
class ClockRandom final : public RandomSource {
 public:
  ClockRandom();
  double Next() override;

 private:
  QRandomGenerator generator_;
};

}  // namespace shm
