#pragma once

// What the platform services themselves show or report, in one place.
namespace shm::platform_texts {

// Qt's own Russian translation leaves "OK" in Latin letters; the game's boxes read Cyrillic.
inline constexpr char kYes[] = "&Да";
inline constexpr char kNo[] = "&Нет";
inline constexpr char kOk[] = "ОК";

inline constexpr char kNoPicture[] = "Нет рисунка для буфера обмена.";
inline constexpr char kNoClipboard[] = "Буфер обмена недоступен.";
inline constexpr char kClipboardRefused[] = "Буфер обмена не принял рисунок.";

// Our own fanfare, played when "tada.wav" is missing or cannot be played.
inline constexpr char kBundledVictorySound[] = "qrc:/sounds/victory.wav";
inline constexpr char kQtTranslation[] = "qtbase_ru";

}  // namespace shm::platform_texts
