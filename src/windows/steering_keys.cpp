#include "steering_keys.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "engine/keys.h"

namespace shm {

namespace {

struct Row {
  NavKey key;
  int keypad;  // the digit printed on the keypad key
  int arrow;   // the code as an arrow key of the main block, -1 where it is none
};

constexpr std::array<Row, 9> kNavKeys = {{
    {NavKey::Home, '7', -1},
    {NavKey::Up, '8', '8'},
    {NavKey::PageUp, '9', -1},
    {NavKey::Left, '4', '4'},
    {NavKey::Clear, '5', -1},
    {NavKey::Right, '6', '6'},
    {NavKey::End, '1', -1},
    {NavKey::Down, '2', '2'},
    {NavKey::PageDown, '3', -1},
}};

// The nine letter keys in keypad order: the top row Q W E stands for 7 8 9.
struct Block {
  std::array<std::uint32_t, 9> scan;  // Q W E A S D Z X C
};
constexpr std::array<int, 9> kBlockCodes = {'7', '8', '9', '4', '5', '6', '1', '2', '3'};
constexpr Block kX11 = {{24, 25, 26, 38, 39, 40, 52, 53, 54}};
constexpr Block kWindows = {{0x10, 0x11, 0x12, 0x1E, 0x1F, 0x20, 0x2C, 0x2D, 0x2E}};
constexpr Block kMac = {{12, 13, 14, 0, 1, 2, 6, 7, 8}};

// The digit row's keys 1 to 9 in each set; macOS numbers them out of order.
constexpr std::uint32_t kX11DigitOne = 10;
constexpr std::uint32_t kWindowsDigitOne = 0x02;
constexpr std::array<std::uint32_t, 9> kMacDigits = {0x12, 0x13, 0x14, 0x15, 0x17,
                                                     0x16, 0x1A, 0x1C, 0x19};

// The letter rows of the US layout and the key codes of their first keys in each set.
constexpr std::array<const char*, 3> kRows = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
constexpr std::array<std::uint32_t, 3> kX11RowStart = {24, 38, 52};
constexpr std::array<std::uint32_t, 3> kWindowsRowStart = {0x10, 0x1E, 0x2C};
// macOS numbers its keys in no row order: a to z.
constexpr std::array<std::uint32_t, 26> kMacLetters = {0,  11, 8,  2,  14, 3,  5,  4,  34,
                                                       38, 40, 37, 46, 45, 31, 35, 12, 15,
                                                       1,  17, 32, 9,  13, 7,  16, 6};
// The Russian letters on the keys of a to z.
constexpr std::array<char16_t, 26> kRussian = {u'ф', u'и', u'с', u'в', u'у', u'а', u'п',
                                               u'р', u'ш', u'о', u'л', u'д', u'ь', u'т',
                                               u'щ', u'з', u'й', u'к', u'ы', u'е', u'г',
                                               u'м', u'ц', u'ч', u'н', u'я'};

}  // namespace

int DigitRowCode(ScanCodes set, std::uint32_t scanCode) {
  if (set == ScanCodes::Mac) {
    for (std::size_t i = 0; i < kMacDigits.size(); ++i)
      if (kMacDigits[i] == scanCode) return static_cast<int>('1' + i);
    return -1;
  }
  const std::uint32_t one = set == ScanCodes::X11 ? kX11DigitOne : kWindowsDigitOne;
  return scanCode >= one && scanCode < one + 9 ? static_cast<int>('1' + (scanCode - one)) : -1;
}

char LatinLetter(ScanCodes set, std::uint32_t scanCode) {
  if (set == ScanCodes::Mac) {
    for (std::size_t i = 0; i < kMacLetters.size(); ++i)
      if (kMacLetters[i] == scanCode) return static_cast<char>('a' + i);
    return 0;
  }
  const auto& starts = set == ScanCodes::Windows ? kWindowsRowStart : kX11RowStart;
  for (std::size_t row = 0; row < kRows.size(); ++row) {
    const std::string_view letters = kRows[row];
    if (scanCode >= starts[row] && scanCode < starts[row] + letters.size())
      return letters[scanCode - starts[row]];
  }
  return 0;
}

char16_t RussianLetter(char latin) {
  if (latin >= 'A' && latin <= 'Z') latin = static_cast<char>(latin - 'A' + 'a');
  if (latin < 'a' || latin > 'z') return 0;
  return kRussian[static_cast<std::size_t>(latin - 'a')];
}

int NavKeyCode(NavKey key, bool onKeypad) {
  for (const Row& row : kNavKeys)
    if (row.key == key) return onKeypad ? row.keypad : row.arrow;
  return -1;
}

int LetterBlockCode(ScanCodes set, std::uint32_t scanCode) {
  const Block& block = set == ScanCodes::Windows ? kWindows : set == ScanCodes::Mac ? kMac : kX11;
  for (std::size_t i = 0; i < block.scan.size(); ++i)
    if (block.scan[i] == scanCode) return kBlockCodes[i];
  return -1;
}

std::int64_t NearestNode(double twips) {
  // Clicks land on the window, far inside these limits; the clamp keeps the cast defined.
  const double steps = std::clamp(std::round(twips / kStep), -1e12, 1e12);
  return static_cast<std::int64_t>(steps) * kStep;
}

int NodeKeyCode(std::int64_t centreX, std::int64_t centreY, double clickX, double clickY) {
  // The nine nodes are the centre and its neighbours one step away, wherever the centre is.
  const std::int64_t h = NearestNode(clickX - static_cast<double>(centreX)) / kStep;
  const std::int64_t down = NearestNode(clickY - static_cast<double>(centreY)) / kStep;
  if (h < -1 || h > 1 || down < -1 || down > 1) return -1;
  return KeyCodeOf(static_cast<int>(h), static_cast<int>(-down));  // the keys' v points upwards
}

}  // namespace shm
