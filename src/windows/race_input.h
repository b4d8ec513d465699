#pragma once

#include "windows/steering_keys.h"

class QKeyEvent;

namespace shm {

// The character code the race window hands on for a key press: 49 to 57 for the digits of the
// main keyboard and of the keypad with NumLock on, 32 Space, 13 Enter, 27 Esc; the same digit
// codes for the keypad with NumLock off, the arrows, the letter block Q W E / A S D / Z X C and
// the digit row by its keys' places (SteeringKeyCode); -1 for any other key.
int RaceKeyCode(const QKeyEvent& event);

// The digit codes of keys that stand for digits beyond what the key's text says: the keypad
// with NumLock off, the arrow keys, and the letter block and the digit row read by their
// physical keys. -1 for any other key.
int SteeringKeyCode(const QKeyEvent& event);

// How the running Qt platform numbers physical keys.
ScanCodes PlatformScanCodes();

}  // namespace shm
