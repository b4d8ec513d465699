#pragma once

#include "engine/text_translation.h"

// What the platform services themselves show or report, in one place.
namespace shm::platform_texts {

// Qt's own Russian translation leaves "OK" in Latin letters; the game's boxes read Cyrillic.
inline constexpr char kYes[] = QT_TRANSLATE_NOOP("Texts", "&Да");
inline constexpr char kNo[] = QT_TRANSLATE_NOOP("Texts", "&Нет");
inline constexpr char kOk[] = QT_TRANSLATE_NOOP("Texts", "ОК");

inline constexpr char kNoPicture[] = QT_TRANSLATE_NOOP("Texts", "Нет рисунка для буфера обмена.");
inline constexpr char kNoClipboard[] = QT_TRANSLATE_NOOP("Texts", "Буфер обмена недоступен.");
inline constexpr char kClipboardRefused[] = QT_TRANSLATE_NOOP("Texts", "Буфер обмена не принял рисунок.");

// Our own fanfare, played when "tada.wav" is missing or cannot be played.
inline constexpr char kBundledVictorySound[] = "qrc:/sounds/victory.wav";
inline constexpr char kQtTranslation[] = "qtbase_ru";

// A preferences file that the game does not read, and leaves as it is: the path, then the cause.
inline constexpr char kPreferencesNotRead1[] = QT_TRANSLATE_NOOP("Texts", "Файл настроек не прочитан:");
inline constexpr char kPreferencesNotRead2[] =
    QT_TRANSLATE_NOOP("Texts", ". Игра начата с настройками по умолчанию, файл оставлен без изменений.");
inline constexpr char kReadTitle[] = QT_TRANSLATE_NOOP("Texts", "Чтение файла");

}  // namespace shm::platform_texts
