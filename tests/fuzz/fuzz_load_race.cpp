// A race file of any bytes read and started as the open flow does, then played for a few
// moves: no crash, no undefined behaviour, the same values and history whether the bytes come
// whole or in blocks, and a loaded race saved and read again is the same race. All in memory:
// no file per input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <QByteArray>

#include "engine/race.h"
#include "files/code_page.h"
#include "files/file_failure.h"
#include "files/race_file.h"
#include "quiet_window.h"

namespace {

using shm::test::QuietWindow;

void Check(bool ok) {
  if (!ok) std::abort();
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

// Whether two reads gave the same values and the same history.
bool Same(const shm::RaceFileValues& a, const shm::RaceFileValues& b) {
  if (a.mw != b.mw || a.mh != b.mh || a.gamerCount != b.gamerCount || a.curg != b.curg) return false;
  for (std::size_t i = 0; i < a.gamers.size(); ++i) {
    const shm::StoredGamer& x = a.gamers[i];
    const shm::StoredGamer& y = b.gamers[i];
    if (x.name != y.name || x.alive != y.alive || x.cx != y.cx || x.cy != y.cy || x.cvx != y.cvx ||
        x.cvy != y.cvy || x.computer != y.computer)
      return false;
  }
  const shm::StoredHistory& g = a.history;
  const shm::StoredHistory& h = b.history;
  if (g.present != h.present || g.problem != h.problem || g.declared != h.declared ||
      g.curg != h.curg || g.turns.size() != h.turns.size())
    return false;
  for (std::size_t i = 0; i < g.start.size(); ++i) {
    const auto& x = g.start[i];
    const auto& y = h.start[i];
    if (x.given != y.given || x.cx != y.cx || x.cy != y.cy || x.cvx != y.cvx || x.cvy != y.cvy ||
        x.alive != y.alive)
      return false;
  }
  for (std::size_t i = 0; i < g.turns.size(); ++i) {
    const shm::StoredTurn& x = g.turns[i];
    const shm::StoredTurn& y = h.turns[i];
    if (x.player != y.player || x.key != y.key || x.pushX != y.pushX || x.pushY != y.pushY ||
        x.remark != y.remark)
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

  shm::RaceState state;
  state.GamerCount = 2;
  state.MagnitOn = size % 2 == 1;  // play with and without the field
  QuietWindow window;
  shm::Race race(state, window);
  // A file read in blocks, as from the disk, gives what its whole text gives: a block of a
  // size taken from the file's last byte, so that every cut of a line is met.
  const qsizetype block = size > 0 ? 1 + data[size - 1] % 64 : 1;
  std::string wholeFailure;
  std::string blockFailure;
  shm::RaceFileValues whole;
  shm::RaceFileValues inBlocks;
  try {
    whole = shm::ReadRaceText(bytes);
  } catch (const shm::FileFailure& failure) {
    wholeFailure = failure.what();
  }
  try {
    inBlocks = shm::ReadRaceText(bytes, block);
  } catch (const shm::FileFailure& failure) {
    blockFailure = failure.what();
  }
  Check(wholeFailure == blockFailure);
  Check(!wholeFailure.empty() || Same(whole, inBlocks));

  try {
    shm::StartLoadedRace(race, window, shm::ReadRaceText(bytes), shm::LoadOptions{true, true});
  } catch (const shm::FileFailure&) {
    Check(!race.Window().open);  // the file was refused: nothing changed
    return 0;
  }
  Check(race.Window().open);

  // Saved and read again, a loaded race is the same race, with no message.
  const std::string loaded = Summary(state);
  QByteArray saved = shm::ToCodePage(shm::RaceToText(state));
  saved.append("\r\n", 2);
  shm::RaceState copy;
  copy.GamerCount = 2;
  QuietWindow copyWindow;
  shm::Race copyRace(copy, copyWindow);
  shm::StartLoadedRace(copyRace, copyWindow, shm::ReadRaceText(saved), shm::LoadOptions{true, true});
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
