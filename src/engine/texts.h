/*
 * Holds, as string_view constants, every text the race rules show. Each is wrapped in
 * QT_TRANSLATE_NOOP under the Texts context, so the translation tools can collect it while the
 * program sees the plain literal. Callers pass a text through Tr before showing it and join it
 * with names or numbers through Build. Many entries are therefore fragments whose leading or
 * trailing spaces and punctuation meet the joined part directly. The two eight-entry remark tables
 * are indexed by a slot from 1 to 8, minus one.
 */
#pragma once

#include <array>
#include <string_view>

#include "text_translation.h"

// Every text the race rules show to the players, in one place.
namespace shm::texts {

// Line breaks in CR LF form, left unmarked so they are never collected for translation.
// CopyToClipboard puts kCrLf2 between the failure text and the error detail without passing it
// through Tr.
inline constexpr std::string_view kCrLf = "\r\n";
inline constexpr std::string_view kCrLf2 = "\r\n\r\n";

// UpdateG builds the caption as this title, kAliveCount, the alive count, kDeadCount and the dead
// count, in that order.
inline constexpr std::string_view kAppTitle = QT_TRANSLATE_NOOP("Texts", "Quorvane® Шмякалки™2000 Professional");
inline constexpr int kVersionMajor = 2;
inline constexpr int kRevision = 2092;

// Race window.
inline constexpr std::string_view kWindowCaption = QT_TRANSLATE_NOOP("Texts", "Quorvane Шмякалки 2000");
inline constexpr std::string_view kInitialCommentary = QT_TRANSLATE_NOOP("Texts", "Инициализация...");
// TurnLabelOf appends the player's name directly after this label, so its trailing space is the
// only separator.
inline constexpr std::string_view kTurnLabel = QT_TRANSLATE_NOOP("Texts", "Ходит игрок : ");
inline constexpr std::string_view kTurnChange = QT_TRANSLATE_NOOP("Texts", "Переход хода. Обождите...");
inline constexpr std::string_view kAliveCount = QT_TRANSLATE_NOOP("Texts", " - число играющих: ");
inline constexpr std::string_view kDeadCount = QT_TRANSLATE_NOOP("Texts", ", число погибших: ");
// UpdateG appends this after every alive player's name, the last one included.
inline constexpr std::string_view kSurvivorSeparator = QT_TRANSLATE_NOOP("Texts", "; ");
inline constexpr std::string_view kExitQuestion = QT_TRANSLATE_NOOP("Texts", "Выйти из Зигзагов?");
inline constexpr std::string_view kCopyFailed = QT_TRANSLATE_NOOP("Texts", "Ошибка при копировании поля в буффер обмена!");
inline constexpr std::string_view kCloseCopyFailed = QT_TRANSLATE_NOOP("Texts", "Ошибка при копировании поля в буфер обмена.");
inline constexpr std::string_view kCloseCopyDone = QT_TRANSLATE_NOOP("Texts", "Карта успешно занесена в буфер обмена.");
// A file name rather than a shown text, so it is not marked and the translation tools do not
// collect it.
inline constexpr std::string_view kSoundFile = "tada.wav";

// A move.
inline constexpr std::string_view kCrashCommentary = QT_TRANSLATE_NOOP("Texts", " сгинул самостоятельно!");
inline constexpr std::string_view kCrashMessage1 = QT_TRANSLATE_NOOP("Texts", "Внимание ! Игрок ");
inline constexpr std::string_view kCrashMessage2 = QT_TRANSLATE_NOOP("Texts", " врезался!.");
inline constexpr std::string_view kCrushCommentary = QT_TRANSLATE_NOOP("Texts", " был заб{ы/и}т...");
inline constexpr std::string_view kCrushMessage1 = QT_TRANSLATE_NOOP("Texts", "Вы забили игрока ");
inline constexpr std::string_view kCrushMessage2 = QT_TRANSLATE_NOOP("Texts", "!");
inline constexpr std::string_view kCongratulations = QT_TRANSLATE_NOOP("Texts", "Поздравления игроку ");
inline constexpr std::string_view kWinner = QT_TRANSLATE_NOOP("Texts", "Выиграл игрок : ");
inline constexpr std::string_view kNobodyCommentary = QT_TRANSLATE_NOOP("Texts", "Все забили на игру...");
inline constexpr std::string_view kNobodyMessage = QT_TRANSLATE_NOOP("Texts", "Игра окончена! Последний выживший: ");
inline constexpr std::string_view kCool = QT_TRANSLATE_NOOP("Texts", " крут!");
// The last person of a race that began with people has left it; computers are still racing.
inline constexpr std::string_view kOnlyComputersLeft =
    QT_TRANSLATE_NOOP("Texts", "В гонке не осталось ни одного человека, дальше играют только компьютеры.\r\n\r\n"
    "Досмотреть гонку до конца?");

// Keys.
inline constexpr std::string_view kEscQuestion =
    QT_TRANSLATE_NOOP("Texts", "Вы уверены,  что хотите прекратить эту гонку?\r\n\r\n"
    "При выборе утвердительного ответа вы попадете в начальный экран настроек.");
inline constexpr std::string_view kAllDead = QT_TRANSLATE_NOOP("Texts", "Все игроки сдохли!");

// Manual placement.
inline constexpr std::string_view kPlaceIntro1 = QT_TRANSLATE_NOOP("Texts", "Сейчас вам потребуется расставить ");
// The two literals inside the marker are joined by the compiler into one text. FLoad places the
// number of players between kPlaceIntro1 and this.
inline constexpr std::string_view kPlaceIntro2 =
    QT_TRANSLATE_NOOP("Texts", " игроков. Используйте для этого правую часть клавиатуры (стрелки - движение, "
    "Enter-готово). Убедитесь, что NumLock включен.");
// FLoad shows this with the current player's name after it, and puts kPlaceCaption1 before the
// same name in the caption.
inline constexpr std::string_view kPlaceChoose = QT_TRANSLATE_NOOP("Texts", "Сейчас вам потребуется выбрать позицию игрока: ");
inline constexpr std::string_view kPlaceCaption1 =
    QT_TRANSLATE_NOOP("Texts", "Quorvane Зигзаги 2000 Шмякалки - расположение игрока: ");
inline constexpr std::string_view kPlaceCaption2 = QT_TRANSLATE_NOOP("Texts", "Quorvane Зигзаги 2000 - расположение игрока: ");
inline constexpr std::string_view kPlaceEdge = QT_TRANSLATE_NOOP("Texts", "Однако, за границу нельзя вылезать!");
inline constexpr std::string_view kPlaceTaken = QT_TRANSLATE_NOOP("Texts", "Это место уже занято игроком : ");
inline constexpr std::string_view kPlaceDone = QT_TRANSLATE_NOOP("Texts", "Игроки расставлены.");
inline constexpr std::string_view kPlaceNext1 = QT_TRANSLATE_NOOP("Texts", "Позиция игрока ");
inline constexpr std::string_view kPlaceNext2 = QT_TRANSLATE_NOOP("Texts", " определена.");
inline constexpr std::string_view kPlaceNext3 = QT_TRANSLATE_NOOP("Texts", "Сейчас надо будет выбрать позицию игрока: ");

// A new race.
inline constexpr std::string_view kDefaultName = QT_TRANSLATE_NOOP("Texts", "Игрок ");
inline constexpr std::string_view kTooFewColumns = QT_TRANSLATE_NOOP("Texts", "Количество столбцов слишком мало!");
inline constexpr std::string_view kTooManyColumns = QT_TRANSLATE_NOOP("Texts", "Количество столбцов слишком велико!");
inline constexpr std::string_view kTooFewRows = QT_TRANSLATE_NOOP("Texts", "Количество строк слишком мало!");
inline constexpr std::string_view kTooManyRows = QT_TRANSLATE_NOOP("Texts", "Количество строк слишком велико!");

// Remarks. Elimination phrases follow the name directly.
inline constexpr std::array<std::string_view, 8> kPhrases = {
    QT_TRANSLATE_NOOP("Texts", " канул в Лету."),
    QT_TRANSLATE_NOOP("Texts", " чистяк сгинул!"),
    QT_TRANSLATE_NOOP("Texts", " чман заработал!"),
    QT_TRANSLATE_NOOP("Texts", "-неудачник."),
    QT_TRANSLATE_NOOP("Texts", ", забить Свина!"),
    QT_TRANSLATE_NOOP("Texts", ", на кого чман точишь?"),
    QT_TRANSLATE_NOOP("Texts", ", горшок ему на голову!"),
    QT_TRANSLATE_NOOP("Texts", ", так тебе и надо!"),
};

// One turn remark, split into the text before the name and the text after it. ShowRemark builds
// before, name, after, so an empty before puts the name first.
struct TurnRemark {
  std::string_view before;
  std::string_view after;
};
// ShowRemark's slot r reads entry r - 1. The built remark is kept per player until NamesChanged
// clears it. ShowPhrase picks from kPhrases the same way and puts the player's name before the
// phrase.
inline constexpr std::array<TurnRemark, 8> kTurnRemarks = {{
    {"", QT_TRANSLATE_NOOP("Texts", " забивает на всех!")},
    {"", QT_TRANSLATE_NOOP("Texts", " пошел мочить(ся)")},
    {"", QT_TRANSLATE_NOOP("Texts", ", забей свина!")},
    {QT_TRANSLATE_NOOP("Texts", "Идет "), QT_TRANSLATE_NOOP("Texts", "! Берегись!")},
    {QT_TRANSLATE_NOOP("Texts", "Куда прешь, "), QT_TRANSLATE_NOOP("Texts", "?")},
    {"", QT_TRANSLATE_NOOP("Texts", ", передай следующему чман!")},
    {"", QT_TRANSLATE_NOOP("Texts", " бросает горшки! Берегись!")},
    {QT_TRANSLATE_NOOP("Texts", "Горшок "), QT_TRANSLATE_NOOP("Texts", " близко....")},
}};

}  // namespace shm::texts
