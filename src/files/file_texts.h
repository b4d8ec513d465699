/*
 * Holds the player-facing texts as std::string_view constants of the Russian source text.
 * QT_TRANSLATE_NOOP leaves each text unchanged and only marks it, in the context "Texts", for Qt's
 * translation tools to collect. Callers pass a constant through Tr to show it, as number.cpp does
 * with kOverflow. The file patterns and extensions carry no mark, so they stay as written in every
 * language.
 */
#pragma once

#include <string_view>

#include "engine/text_translation.h"

// Every text the file routines show to the players, in one place. Size messages of a load are
// the engine's (texts.h), shared with a new race.
namespace shm::filetexts {

// Keyed text files.
inline constexpr std::string_view kWriteFailed1 = QT_TRANSLATE_NOOP("Texts", "Ошибка при записи файла:");
inline constexpr std::string_view kWriteFailed2 =
    QT_TRANSLATE_NOOP("Texts", ". Возможно, имя неверное или текст слишком большой.");
inline constexpr std::string_view kWriteTitle = QT_TRANSLATE_NOOP("Texts", "Запись файла");

// Failure descriptions shown after "Описание ошибки: ".
inline constexpr std::string_view kOverflow = QT_TRANSLATE_NOOP("Texts", "Переполнение");
// Each of these is the description of a FileFailure; kOverflow, for one, is what ReadNumber and
// ReadWhole16/32 throw when a number does not fit.
inline constexpr std::string_view kOutOfMemory = QT_TRANSLATE_NOOP("Texts", "Недостаточно памяти");
inline constexpr std::string_view kSearchFailed = QT_TRANSLATE_NOOP("Texts", "Не удалось выполнить поиск файла");
inline constexpr std::string_view kCannotCreate = QT_TRANSLATE_NOOP("Texts", "Не удалось создать файл");
inline constexpr std::string_view kCannotWrite = QT_TRANSLATE_NOOP("Texts", "Не удалось записать данные в файл");
inline constexpr std::string_view kCannotReplace = QT_TRANSLATE_NOOP("Texts", "Не удалось заменить файл");
inline constexpr std::string_view kCannotOpen = QT_TRANSLATE_NOOP("Texts", "Не удалось открыть файл");
inline constexpr std::string_view kCannotRead = QT_TRANSLATE_NOOP("Texts", "Не удалось прочитать файл");
inline constexpr std::string_view kNotOrdinaryFile = QT_TRANSLATE_NOOP("Texts", "Путь указывает не на обычный файл");
inline constexpr std::string_view kTooLarge = QT_TRANSLATE_NOOP("Texts", "Файл слишком большой");
inline constexpr std::string_view kUnknownFailure = QT_TRANSLATE_NOOP("Texts", "Неизвестная ошибка");

// Settings file.
inline constexpr std::string_view kSettingsReadFailed = QT_TRANSLATE_NOOP("Texts", "Ошибка при чтении данных. ");
inline constexpr std::string_view kSettingsSaveFailed = QT_TRANSLATE_NOOP("Texts", "Ошибка при сохранении параметров.");
// ShowFailure in race_file.cpp puts the failure's description directly after this text; the
// trailing blank is what separates the two.
inline constexpr std::string_view kErrorDescription = QT_TRANSLATE_NOOP("Texts", "Описание ошибки: ");

// Race file.
inline constexpr std::string_view kRaceFilter = QT_TRANSLATE_NOOP("Texts", "Файл с играми (*.rsv)");
// Patterns and extensions are not marked for translation: they are matched against file names, so
// no translation may change them.
inline constexpr std::string_view kRacePattern = "*.rsv";
inline constexpr std::string_view kAllFilter = QT_TRANSLATE_NOOP("Texts", "Все файлы");
inline constexpr std::string_view kAllPattern = "*.*";
inline constexpr std::string_view kDialogTitle = QT_TRANSLATE_NOOP("Texts", "Загрузка игры");
// This is the dialogs' defaultExtension, while kRaceExtension is what HasRaceExtension compares
// with the lower-cased last four characters of a path, so "GAME.RSV" passes.
inline constexpr std::string_view kDefaultExtension = "*.rsv";
inline constexpr std::string_view kRaceExtension = ".rsv";
inline constexpr std::string_view kBadExtension = QT_TRANSLATE_NOOP("Texts", "Имя файла должно иметь расширение .RSV!");
inline constexpr std::string_view kOverwrite = QT_TRANSLATE_NOOP("Texts", "Файл уже существует. Перезаписать?");
inline constexpr std::string_view kNoSuchFile = QT_TRANSLATE_NOOP("Texts", "Файл не существует!");
inline constexpr std::string_view kSaveFailed = QT_TRANSLATE_NOOP("Texts", "Ошибка при сохранении файла.");
inline constexpr std::string_view kLoadFailed = QT_TRANSLATE_NOOP("Texts", "Ошибка при загрузке файла.");

}  // namespace shm::filetexts
