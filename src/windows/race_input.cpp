#include "race_input.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <optional>

#include "engine/keys.h"

namespace shm {

namespace {

std::optional<NavKey> Nav(int key) {
  switch (key) {
    case Qt::Key_Home: return NavKey::Home;
    case Qt::Key_Up: return NavKey::Up;
    case Qt::Key_PageUp: return NavKey::PageUp;
    case Qt::Key_Left: return NavKey::Left;
    case Qt::Key_Clear: return NavKey::Clear;
    case Qt::Key_Right: return NavKey::Right;
    case Qt::Key_End: return NavKey::End;
    case Qt::Key_Down: return NavKey::Down;
    case Qt::Key_PageDown: return NavKey::PageDown;
    default: return std::nullopt;
  }
}

}  // namespace

ScanCodes PlatformScanCodes() {
  const QString platform = QGuiApplication::platformName();
  if (platform == QLatin1String("windows")) return ScanCodes::Windows;
  if (platform == QLatin1String("cocoa")) return ScanCodes::Mac;
  return ScanCodes::X11;  // xcb, wayland, and the offscreen platform on the same machines
}

int RaceKeyCode(const QKeyEvent& event) {
  if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return -1;
  switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return kKeyEnter;
    case Qt::Key_Escape: return kKeyEsc;
    case Qt::Key_Space: return kKeySpace;
    default: break;
  }
  // The character, not the key: the keypad gives digits only with NumLock on.
  const QString text = event.text();
  if (text.size() == 1 && text.at(0) >= u'1' && text.at(0) <= u'9') return text.at(0).unicode();
  // Keys that stand for the digits: the keypad with NumLock off, arrows, the letter block and
  // the digit row by their places.
  return SteeringKeyCode(event);
}

int SteeringKeyCode(const QKeyEvent& event) {
  const Qt::KeyboardModifiers mods = event.modifiers();
  if (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return -1;
  if (const auto nav = Nav(event.key())) return NavKeyCode(*nav, mods & Qt::KeypadModifier);
  if (mods & Qt::KeypadModifier) return -1;
  const ScanCodes set = PlatformScanCodes();
  // macOS reports the physical key as its virtual key code; the others as the scan code.
  const quint32 physical = set == ScanCodes::Mac ? event.nativeVirtualKey() : event.nativeScanCode();
  // A key made up by a program carries no physical key at all.
  if (physical == 0 && set != ScanCodes::Mac) return -1;
  // The digit row by its place too: on AZERTY its keys print é, ç ... without Shift.
  const int letter = LetterBlockCode(set, physical);
  return letter >= 0 ? letter : DigitRowCode(set, physical);
}

}  // namespace shm
