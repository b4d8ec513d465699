/*
 * Draws uniform numbers in [0, 1) from a QRandomGenerator seeded with the low 32 bits of the
 * clock's milliseconds.
 */
#include "random_source.h"

#include <QDateTime>

namespace shm {

std::uint64_t ClockSeed() { return static_cast<std::uint64_t>(QDateTime::currentMSecsSinceEpoch()); }

ClockRandom::ClockRandom() : generator_(static_cast<quint32>(ClockSeed() & 0xffffffff)) {}

double ClockRandom::Next() { return generator_.generateDouble(); }

}  // namespace shm
