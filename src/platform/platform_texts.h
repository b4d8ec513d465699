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

// A preferences file that the game does not read, and leaves as it is: the path, then the cause.
inline constexpr char kPreferencesNotRead1[] = "Файл настроек не прочитан:";
inline constexpr char kPreferencesNotRead2[] =
    ". Игра начата с настройками по умолчанию, файл оставлен без изменений.";
inline constexpr char kReadTitle[] = "Чтение файла";

}  // namespace shm::platform_texts
