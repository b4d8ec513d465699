// A race file of any bytes opened through the open flow and then played for a few moves: no
// crash, no undefined behaviour, and a loaded race saved and opened again is the same race.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include "engine/race.h"
#include "files/race_file.h"
#include "files/terminal.h"
#include "quiet_window.h"

namespace {

using shm::test::QuietWindow;

void Check(bool ok) {
  if (!ok) std::abort();
}

const QString& Folder() {
  static QTemporaryDir dir;
  static const QString path = dir.path();
  return path;
}

void Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) std::abort();
  file.write(bytes);
}

std::string Summary(const shm::RaceState& s) {
  std::string out = std::to_string(s.MW) + ' ' + std::to_string(s.MH) + ' ' +
                    std::to_string(s.GamerCount) + ' ' + std::to_string(s.Curg);
  for (int i = 1; i <= s.GamerCount; ++i) {
    const shm::Gamer& g = s.Gamers[static_cast<std::size_t>(i)];
    out += '|' + g.Name + ' ' + std::to_string(g.Alive) + ' ' + std::to_string(g.CX) + ' ' +
           std::to_string(g.CY) + ' ' + std::to_string(g.CVX) + ' ' + std::to_string(g.CVY);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QString path = Folder() + QStringLiteral("/race.rsv");
  Write(path, bytes);

  shm::RaceState state;
  state.GamerCount = 2;
  state.MagnitOn = size % 2 == 1;  // play with and without the field
  QuietWindow window;
  shm::Race race(state, window);
  shm::OpenRaceFrom(race, window, path, shm::LoadOptions{true, true});
  if (!race.Window().open) return 0;  // the file was refused: nothing changed

  // Saved and opened again, a loaded race is the same race.
  const std::string loaded = Summary(state);
  const QString again = Folder() + QStringLiteral("/again.rsv");
  shm::WriteText(again, shm::RaceToText(state), window);
  shm::RaceState copy;
  copy.GamerCount = 2;
  QuietWindow copyWindow;
  shm::Race copyRace(copy, copyWindow);
  shm::OpenRaceFrom(copyRace, copyWindow, again, shm::LoadOptions{true, true});
  Check(copyWindow.messages == 0);
  Check(Summary(copy) == loaded);

  // A few moves of the loaded race, keys taken from the file's first bytes.
  for (std::size_t i = 0; i < size && i < 12 && race.Window().open; ++i) {
    race.KeyPress('1' + data[i] % 9);
    race.PauseTick();
    race.BlinkTick();
  }
  return 0;
}
