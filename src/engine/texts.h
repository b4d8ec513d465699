#pragma once

#include <array>
#include <string_view>

// Every text the race rules show to the players, in one place.
namespace shm::texts {

inline constexpr std::string_view kCrLf = "\r\n";
inline constexpr std::string_view kCrLf2 = "\r\n\r\n";

inline constexpr std::string_view kAppTitle = "Quorvane® Шмякалки™2000 Professional";
inline constexpr int kVersionMajor = 2;
inline constexpr int kRevision = 2092;

// Race window.
inline constexpr std::string_view kWindowCaption = "Quorvane Шмякалки 2000";
inline constexpr std::string_view kInitialCommentary = "Инициализация...";
inline constexpr std::string_view kTurnLabel = "Ходит игрок : ";
inline constexpr std::string_view kTurnChange = "Переход хода. Обождите...";
inline constexpr std::string_view kAliveCount = " - число играющих: ";
inline constexpr std::string_view kDeadCount = ", число погибших: ";
inline constexpr std::string_view kSurvivorSeparator = "; ";
inline constexpr std::string_view kExitQuestion = "Выйти из Зигзагов?";
inline constexpr std::string_view kCopyFailed = "Ошибка при копировании поля в буффер обмена!";
inline constexpr std::string_view kCloseCopyFailed = "Ошибка при копировании поля в буфер обмена.";
inline constexpr std::string_view kCloseCopyDone = "Карта успешно занесена в буфер обмена.";
inline constexpr std::string_view kSoundFile = "tada.wav";

// A move.
inline constexpr std::string_view kCrashCommentary = " сгинул самостоятельно!";
inline constexpr std::string_view kCrashMessage1 = "Внимание ! Игрок ";
inline constexpr std::string_view kCrashMessage2 = " врезался!.";
inline constexpr std::string_view kCrushCommentary = " был заб{ы/и}т...";
inline constexpr std::string_view kCrushMessage1 = "Вы забили игрока ";
inline constexpr std::string_view kCrushMessage2 = "!";
inline constexpr std::string_view kCongratulations = "Поздравления игроку ";
inline constexpr std::string_view kWinner = "Выиграл игрок : ";
inline constexpr std::string_view kNobodyCommentary = "Все забили на игру...";
inline constexpr std::string_view kNobodyMessage = "Игра окончена! Последний выживший: ";
inline constexpr std::string_view kCool = " крут!";
// The last person of a race that began with people has left it; computers are still racing.
inline constexpr std::string_view kOnlyComputersLeft =
    "В гонке не осталось ни одного человека, дальше играют только компьютеры.\r\n\r\n"
    "Досмотреть гонку до конца?";

// Keys.
inline constexpr std::string_view kEscQuestion =
    "Вы уверены,  что хотите прекратить эту гонку?\r\n\r\n"
    "При выборе утвердительного ответа вы попадете в начальный экран настроек.";
inline constexpr std::string_view kAllDead = "Все игроки сдохли!";

// Manual placement.
inline constexpr std::string_view kPlaceIntro1 = "Сейчас вам потребуется расставить ";
inline constexpr std::string_view kPlaceIntro2 =
    " игроков. Используйте для этого правую часть клавиатуры (стрелки - движение, "
    "Enter-готово). Убедитесь, что NumLock включен.";
inline constexpr std::string_view kPlaceChoose = "Сейчас вам потребуется выбрать позицию игрока: ";
inline constexpr std::string_view kPlaceCaption1 =
    "Quorvane Зигзаги 2000 Шмякалки - расположение игрока: ";
inline constexpr std::string_view kPlaceCaption2 = "Quorvane Зигзаги 2000 - расположение игрока: ";
inline constexpr std::string_view kPlaceEdge = "Однако, за границу нельзя вылезать!";
inline constexpr std::string_view kPlaceTaken = "Это место уже занято игроком : ";
inline constexpr std::string_view kPlaceDone = "Игроки расставлены.";
inline constexpr std::string_view kPlaceNext1 = "Позиция игрока ";
inline constexpr std::string_view kPlaceNext2 = " определена.";
inline constexpr std::string_view kPlaceNext3 = "Сейчас надо будет выбрать позицию игрока: ";

// A new race.
inline constexpr std::string_view kDefaultName = "Игрок ";
inline constexpr std::string_view kTooFewColumns = "Количество столбцов слишком мало!";
inline constexpr std::string_view kTooManyColumns = "Количество столбцов слишком велико!";
inline constexpr std::string_view kTooFewRows = "Количество строк слишком мало!";
inline constexpr std::string_view kTooManyRows = "Количество строк слишком велико!";

// Remarks. Elimination phrases follow the name directly.
inline constexpr std::array<std::string_view, 8> kPhrases = {
    " канул в Лету.",
    " чистяк сгинул!",
    " чман заработал!",
    "-неудачник.",
    ", забить Свина!",
    ", на кого чман точишь?",
    ", горшок ему на голову!",
    ", так тебе и надо!",
};

struct TurnRemark {
  std::string_view before;
  std::string_view after;
};
inline constexpr std::array<TurnRemark, 8> kTurnRemarks = {{
    {"", " забивает на всех!"},
    {"", " пошел мочить(ся)"},
    {"", ", забей свина!"},
    {"Идет ", "! Берегись!"},
    {"Куда прешь, ", "?"},
    {"", ", передай следующему чман!"},
    {"", " бросает горшки! Берегись!"},
    {"Горшок ", " близко...."},
}};

}  // namespace shm::texts
