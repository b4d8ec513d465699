#pragma once

#include "windows/steering_keys.h"

class QKeyEvent;

namespace shm {

// The key codes of the designed keys beyond what the key's text says: the keypad with NumLock
// off, the arrow keys and the letter block read by its physical keys. -1 for any other key.
int SteeringKeyCode(const QKeyEvent& event);

// How the running Qt platform numbers physical keys.
ScanCodes PlatformScanCodes();

}  // namespace shm
