#pragma once

#include <array>
#include <cstdint>

#include <QByteArrayView>
#include <QString>

#include "com_dlg.h"
#include "engine/race.h"
#include "race_history.h"
#include "terminal.h"

// The race file: a saved race, section "Save", extension ".rsv".
namespace shm {

// The options window's check boxes that a load copies into the race.
struct LoadOptions {
  bool xOn = true;        // chkX
  bool selTargOn = true;  // chkSelTarg
  // Per slot: a level 1 to 3 makes the slot the computer's whatever the file says; 0 leaves it
  // to the file (the headless runner's "computer" command; the game passes none).
  std::array<int, kMaxGamers> computer{};
};

// One player as a race file stores it.
struct StoredGamer {
  QString name;
  bool alive = false;
  std::int32_t cx = 0;
  std::int32_t cy = 0;
  std::int32_t cvx = 0;
  std::int32_t cvy = 0;
  std::int16_t computer = 0;  // N<i>Computer: 0 a person, 1 to 3 the computer's level
};

// Every value of a race file, read and converted, before any of it reaches the race.
struct RaceFileValues {
  std::int16_t mw = 0;
  std::int16_t mh = 0;
  std::int16_t gamerCount = 2;  // already held to 2..8
  std::int16_t curg = 0;        // as stored
  std::array<StoredGamer, kMaxGamers + 1> gamers{};  // 1 to gamerCount
  StoredHistory history;  // the turns kept after the designed lines, if any
};

// The complete text of the race file for the race state, every line ended by CR LF, without
// the empty last line that WriteText adds.
QString RaceToText(const RaceState& state);

// The race file of a race with its history: the designed text first, as RaceToText writes it,
// then the lines of the turns played (none for a race without turns).
QString RaceToText(const RaceState& state, const History& history);

// Reads every value of the race file at the path, its history among them, in one reading of
// the file, block by block (`block` bytes at a time: there for the tests). A value beyond its
// range, and a file that cannot be opened or read or is no ordinary file, is a FileFailure.
// Memory does not grow with the file, only with the turns its history holds; the history of a
// file beyond 256 MiB is not read (it says so).
RaceFileValues ReadRaceFile(const FilePath& path, qsizetype block = kReadBlock);

// Reads the race file into the race state and starts the race in the race window. Every value
// is read and converted before anything changes: a failure (a FileFailure for the caller)
// leaves the race state and the race window as they were.
void LoadRace(Race& race, RaceWindowOps& ops, const FilePath& path, const LoadOptions& options);

// The same two steps apart: the values of a race file already in memory (taken `block` bytes
// at a time as if read from a file, all at once when `block` is not positive), and the start
// of a race from values read before.
RaceFileValues ReadRaceText(QByteArrayView bytes, qsizetype block = 0);
void StartLoadedRace(Race& race, RaceWindowOps& ops, const RaceFileValues& values,
                     const LoadOptions& options);

// The save flows for a race with its history.
void SaveRaceAs(const Race& race, MessageBoxes& boxes, FileDialogs& dialogs, QObject* owner);
void SaveRaceTo(const Race& race, MessageBoxes& boxes, const FilePath& path);

// Whether the path ends in ".rsv", in any letter case.
bool HasRaceExtension(const QString& path);

// The flows behind the menu entries and the options window's button. The dialogs are owned by
// `owner`, the options window.
void SaveRaceAs(RaceState& state, MessageBoxes& boxes, FileDialogs& dialogs, QObject* owner);
void OpenRace(Race& race, RaceWindowOps& ops, FileDialogs& dialogs, QObject* owner,
              const LoadOptions& options);

// The same flows for a path already chosen, from the extension check on.
void SaveRaceTo(const RaceState& state, MessageBoxes& boxes, const FilePath& path);
void OpenRaceFrom(Race& race, RaceWindowOps& ops, const FilePath& path, const LoadOptions& options);

}  // namespace shm
