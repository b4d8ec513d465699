#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <QByteArrayView>
#include <QString>

#include "engine/history.h"
#include "engine/race_state.h"
#include "terminal.h"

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

// Picks the history lines out of a race file (section "Save") while ReadValues reads its
// designed values, in the same reading of the file: a line is looked at only when its first
// byte may begin a history key or a header. Whatever goes wrong with the history (memory
// among it), the designed values stand: the history then says what went wrong.
class HistoryReader final : public LineWatcher {
 public:
  // A file of more than `mostBytes` bytes (no bound when negative) keeps no history.
  explicit HistoryReader(qint64 mostBytes = -1);

  void Start(qint64 size) override;
  void Piece(const char* bytes, qsizetype size) override;
  void End(std::int64_t line) override;

  // The history, once the file has been read to its end.
  StoredHistory Take();

 private:
  // What the current line is, as far as its bytes have told.
  enum class Kind : std::uint8_t { kKey, kHeader, kOther, kTurn, kTurns, kCurg, kStart };

  Kind KeyKind();
  void GiveUp(std::string why);
  void Fail(std::int64_t line, const char* what);
  void Value(const char* bytes, qsizetype size);
  bool CloseNumber(bool negative, std::uint64_t magnitude);
  void EndLine(std::int64_t line);

  qint64 mostBytes_;
  bool inSave_ = false;
  StoredHistory h_;

  // The current line.
  Kind kind_ = Kind::kKey;
  std::array<char, 12> head_{};  // its first bytes: a key, or a header
  qsizetype headSize_ = 0;
  qint64 lineSize_ = 0;
  // Its value: whole numbers separated by single blanks, read as they come.
  enum class Phase : std::uint8_t { kBegin, kSign, kDigits, kBad };
  Phase phase_ = Phase::kBegin;
  std::size_t count_ = 0;  // how many numbers the key's value has
  std::size_t at_ = 0;     // which of them is being read
  bool negative_ = false;
  std::uint64_t magnitude_ = 0;
  std::int64_t lo_ = 0;
  std::int64_t hi_ = 0;
  std::array<std::int64_t, 5> numbers_{};
};

// The turns of a stored history, played from its start on a race that otherwise is `loaded`
// (the state the designed lines gave): true when they lead exactly to it. Else `why` says why.
bool TurnsOfHistory(const StoredHistory& stored, const RaceState& loaded, std::vector<Turn>& turns,
                    std::string& why);

}  // namespace shm
