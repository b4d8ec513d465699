#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <QByteArrayView>
#include <QString>

#include "engine/history.h"
#include "engine/race_state.h"

// A race's history in its race file: lines after the designed ones, in keys a reader that knows
// only the designed keys passes over.
//
//   HistoryTurns=<n>                    the number of T lines that follow
//   HistoryCurg=<c>                     whose turn it was when the first turn began
//   HS<i>=<cx> <cy> <cvx> <cvy> <0|1>   player i (1 to NUM) then: place, velocity, in the race
//   T=<player> <key> <pushX> <pushY> <remark>   one line a turn, in order
//
// A turn's outcome is not stored: it is played again from the state before it, and the history
// counts only when every turn gives its player and the last leaves the race as the designed
// lines say.
namespace shm {

struct StoredTurn {
  std::uint8_t player = 0;
  std::uint8_t key = 0;
  std::int8_t pushX = 0;
  std::int8_t pushY = 0;
  std::uint8_t remark = 0;
};

struct StoredHistory {
  bool present = false;  // the file has the history keys at all
  std::string problem;   // why the lines could not be read; empty when they could
  std::int64_t declared = -1;
  std::int16_t curg = 0;
  struct Start {
    bool given = false;
    std::int32_t cx = 0, cy = 0, cvx = 0, cvy = 0;
    bool alive = false;
  };
  std::array<Start, kMaxGamers + 1> start{};
  std::vector<StoredTurn> turns;
};

// The history lines for the turns played of a race in `state` (nothing without a turn), each
// ended by CR LF: to be appended after the designed lines.
QString HistoryText(const RaceState& state, const History& history);

// The history lines of a race file's bytes (section "Save").
StoredHistory ReadHistory(QByteArrayView bytes);

// The turns of a stored history, played from its start on a race that otherwise is `loaded`
// (the state the designed lines gave): true when they lead exactly to it. Else `why` says why.
bool TurnsOfHistory(const StoredHistory& stored, const RaceState& loaded, std::vector<Turn>& turns,
                    std::string& why);

}  // namespace shm
