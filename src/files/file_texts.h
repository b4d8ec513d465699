#pragma once

#include <string_view>

// Every text the file routines show to the players, in one place. Size messages of a load are
// the engine's (texts.h), shared with a new race.
namespace shm::filetexts {

// Keyed text files.
inline constexpr std::string_view kWriteFailed1 = "Ошибка при записи файла:";
inline constexpr std::string_view kWriteFailed2 =
    ". Возможно, имя неверное или текст слишком большой.";
inline constexpr std::string_view kWriteTitle = "Запись файла";

// Failure descriptions shown after "Описание ошибки: ".
inline constexpr std::string_view kOverflow = "Переполнение";
inline constexpr std::string_view kOutOfMemory = "Недостаточно памяти";
inline constexpr std::string_view kSearchFailed = "Не удалось выполнить поиск файла";
inline constexpr std::string_view kCannotCreate = "Не удалось создать файл";
inline constexpr std::string_view kCannotWrite = "Не удалось записать данные в файл";
inline constexpr std::string_view kCannotReplace = "Не удалось заменить файл";
inline constexpr std::string_view kCannotOpen = "Не удалось открыть файл";
inline constexpr std::string_view kCannotRead = "Не удалось прочитать файл";
inline constexpr std::string_view kNotOrdinaryFile = "Путь указывает не на обычный файл";
inline constexpr std::string_view kTooLarge = "Файл слишком большой";
inline constexpr std::string_view kUnknownFailure = "Неизвестная ошибка";

// Settings file.
inline constexpr std::string_view kSettingsReadFailed = "Ошибка при чтении данных. ";
inline constexpr std::string_view kSettingsSaveFailed = "Ошибка при сохранении параметров.";
inline constexpr std::string_view kErrorDescription = "Описание ошибки: ";

// Race file.
inline constexpr std::string_view kRaceFilter = "Файл с играми (*.rsv)";
inline constexpr std::string_view kRacePattern = "*.rsv";
inline constexpr std::string_view kAllFilter = "Все файлы";
inline constexpr std::string_view kAllPattern = "*.*";
inline constexpr std::string_view kDialogTitle = "Загрузка игры";
inline constexpr std::string_view kDefaultExtension = "*.rsv";
inline constexpr std::string_view kRaceExtension = ".rsv";
inline constexpr std::string_view kBadExtension = "Имя файла должно иметь расширение .RSV!";
inline constexpr std::string_view kOverwrite = "Файл уже существует. Перезаписать?";
inline constexpr std::string_view kNoSuchFile = "Файл не существует!";
inline constexpr std::string_view kSaveFailed = "Ошибка при сохранении файла.";
inline constexpr std::string_view kLoadFailed = "Ошибка при загрузке файла.";

}  // namespace shm::filetexts
