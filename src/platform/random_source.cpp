#include "random_source.h"

#include <QDateTime>

namespace shm {

ClockRandom::ClockRandom()
    : generator_(static_cast<quint32>(QDateTime::currentMSecsSinceEpoch() & 0xffffffff)) {}

double ClockRandom::Next() { return generator_.generateDouble(); }

}  // namespace shm
