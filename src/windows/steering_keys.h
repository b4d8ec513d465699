#pragma once

#include <cstdint>

// Keys that steer the race beyond the digits, Space, Enter and Esc, mapped to the codes those
// keys hand on (49 to 57 for the digits 1 to 9), so the rules see only the codes they know.
// Plain C++: the race window reads the keys and asks these tables.
namespace shm {

// The navigation keys: the keypad's keys with NumLock off, and the arrow keys.
enum class NavKey { Home, Up, PageUp, Left, Clear, Right, End, Down, PageDown };

// The code a navigation key gives: on the keypad the nine keys stand for the digits printed on
// them (Home 7, Up 8, PageUp 9, Left 4, Clear 5, Right 6, End 1, Down 2, PageDown 3); off the
// keypad only the four arrows steer (Up 8, Down 2, Left 4, Right 6). -1 for the others.
int NavKeyCode(NavKey key, bool onKeypad);

// How a platform numbers the physical keys in its key events.
enum class ScanCodes {
  X11,      // X and Wayland key codes (evdev + 8)
  Windows,  // PC scan codes, set 1
  Mac,      // macOS virtual key codes
};

// The block of letter keys under the left hand, by position, whatever the layout prints on
// them: Q W E / A S D / Z X C give 7 8 9 / 4 5 6 / 1 2 3 as the keypad does. -1 for any other.
int LetterBlockCode(ScanCodes set, std::uint32_t scanCode);

// The digit row of the main block by position, whatever the layout prints on it (AZERTY
// gives é, ç ... without Shift): the keys 1 to 9 give 49 to 57. -1 for any other.
int DigitRowCode(ScanCodes set, std::uint32_t scanCode);

// The Latin letter a to z printed on a physical key of the US layout, or 0 for a key that is
// no letter there: shortcuts such as Ctrl+S are found by position when a layout without Latin
// letters is active.
char LatinLetter(ScanCodes set, std::uint32_t scanCode);

// The Cyrillic letter (lower case) the standard Russian layout puts on the key that prints the
// Latin letter `latin` (a to z, either case) in the US layout, or 0: the menus' Cyrillic
// mnemonics are reached by position while a Latin layout is active.
char16_t RussianLetter(char latin);

// The grid node nearest to a point, one coordinate in twips (the nodes are kStep apart).
std::int64_t NearestNode(double twips);

// A click on the board in a race: the code of the key whose move reaches the node nearest to
// the click, when that node is one of the nine of the target frame centred on (centreX,
// centreY); -1 for a click nearer to any other node.
int NodeKeyCode(std::int64_t centreX, std::int64_t centreY, double clickX, double clickY);

}  // namespace shm
