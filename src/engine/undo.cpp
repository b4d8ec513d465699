// The race's history at work: each turn recorded where it is applied (PlayTurn), taken back and
// played again, and the picture taken back with it.
#include <algorithm>

#include "keys.h"
#include "painter.h"
#include "race.h"

namespace shm {

// True only when the race mixes computer-played slots with keyboard-played ones; then undo and
// redo step over the computer's turns. Without an advisor every slot counts as a person's.
bool Race::PeopleAndComputers() const {
  if (advisor_ == nullptr) return false;  // nobody thinks: every slot is played at the keyboard
  bool people = false;
  bool computers = false;
  const int count = std::clamp<int>(s_.GamerCount, 0, kMaxGamers);
  for (int i = 1; i <= count; ++i) (s_.Gamers[static_cast<std::size_t>(i)].Computer != 0 ? computers : people) = true;
  return people && computers;
}

namespace {
// An out-of-range player counts as a person's turn.
bool ByComputer(const RaceState& s, const Turn& t) {
  return t.player >= 1 && t.player <= kMaxGamers &&
         s.Gamers[static_cast<std::size_t>(t.player)].Computer != 0;
}
}  // namespace

// Returns how many turns stay done. Example: five done turns, the last three by computers and
// turns[1] by a person. The loop stops at j = 2, so the result is 1, and the person's turn and all
// after it are taken back.
std::size_t Race::UndoTarget() const {
  const std::size_t n = history_.Done();
  if (n == 0) return 0;
  if (!PeopleAndComputers()) return n - 1;
  std::size_t j = n;
  while (j > 0 && ByComputer(s_, history_.Turns()[j - 1])) --j;
  return j == 0 ? n : j - 1;  // no move of a person to go back to: nothing to take back
}

// Replays at least one turn, then, in a mixed race, every computer turn after it, stopping before
// the next person's turn or at the end.
std::size_t Race::RedoTarget() const {
  const std::size_t n = history_.Done();
  const std::size_t size = history_.Turns().size();
  if (n >= size) return n;
  std::size_t e = n + 1;
  if (PeopleAndComputers())
    while (e < size && ByComputer(s_, history_.Turns()[e])) ++e;
  return e;
}

bool Race::CanUndo() const {
  return undoAllowed_ && w_.open && s_.Placed && !asking_ && !thinking_ &&
         UndoTarget() < history_.Done();
}

bool Race::CanRedo() const {
  return undoAllowed_ && w_.open && s_.Placed && !asking_ && !thinking_ &&
         history_.Done() < history_.Turns().size();
}

// Stops every timer and hides the frame so that no tick acts on a turn that is about to change; a
// pending pause start is dropped too.
void Race::QuietTurn() {
  pauseDue_ = false;
  if (w_.pauseRunning) StopPause();
  if (w_.blinkRunning) StopBlink();
  if (w_.targVisible) HideTarg();
  if (w_.thinkRunning) {
    w_.thinkRunning = false;
    ops_.SetThinkTimer(false);
  }
}

void Race::ResumeTurn() {
  NormaliseCurg();
  UpdateG();
  BeginTurn(remark_);
}

bool Race::Undo() {
  if (!CanUndo()) return false;
  const std::size_t n = history_.Done();
  const std::size_t k = UndoTarget();
  QuietTurn();
  // At the end of history the remark shown belongs to no recorded turn, so it is saved for a redo
  // back to the end.
  if (n == history_.Turns().size()) history_.remarkAtEnd = static_cast<std::uint8_t>(remark_);
  for (std::size_t j = n; j > k; --j) TakeBack(s_, history_.Turns()[j - 1]);
  history_.SetDone(k);
  const Turn& t = history_.Turns()[k];
  w_.Mig = (t.flags & Turn::kMigBefore) != 0;
  remark_ = t.remark;
  // Marks from turns before marksFrom_ point into a picture Setka has replaced, so those turns, or
  // a window that cannot go back, need a full redraw.
  if (k < marksFrom_ || !ops_.BackToMark(t.mark)) {
    RedrawBoard();
  } else {
    // The picture is back where turn k's key began: its runs end before it, and the blink's
    // circle that showed then shows again.
    while (!board_.layers.empty()) {
      Board::Layer& l = board_.layers.back();
      if (l.kind == Board::Layer::Kind::Dots ? l.first <= k : l.first < k) {
        if (l.kind == Board::Layer::Kind::Turns) l.last = std::min(l.last, k);
        break;
      }
      board_.layers.pop_back();
    }
    const int curg = std::clamp<int>(t.curg, 1, std::clamp<int>(s_.GamerCount, 1, kMaxGamers));
    const Gamer& c = G(curg);
    board_.blink = {(t.flags & Turn::kBlinkBefore) != 0, curg, c.CX, c.CY,
                    (t.flags & Turn::kMigBefore) == 0};
  }
  ResumeTurn();
  return true;
}

bool Race::Redo() {
  if (!CanRedo()) return false;
  const std::size_t n = history_.Done();
  const std::size_t e = RedoTarget();
  QuietTurn();
  std::vector<Turn>& turns = history_.Turns();
  for (std::size_t j = n; j < e; ++j) {
    DrawTurn(s_, turns[j]);
    ApplyTurn(s_, turns[j]);
  }
  history_.SetDone(e);
  remark_ = e < turns.size() ? turns[e].remark : history_.remarkAtEnd;
  w_.Mig = true;  // as the key left it
  ResumeTurn();
  return true;
}

// The mark is taken before painting, so a later undo returns the picture to where this turn began.
// The index comes from t's place in the history vector, so t must be one of its elements.
void Race::DrawTurn(const RaceState& before, Turn& t) {
  t.mark = ops_.MoveMark();
  paint::TurnOn(ops_, before, t);
  BoardTurn(static_cast<std::size_t>(&t - history_.Turns().data()), before);
}

// Replays every done turn on a copy of the starting state; each turn then has a mark in the
// current picture, so marksFrom_ returns to zero.
void Race::RedrawBoard(bool gridDrawn) {
  if (!gridDrawn) Setka();
  std::vector<Turn>& turns = history_.Turns();
  const std::size_t done = history_.Done();
  RaceState s = StartOf(s_, turns, done);
  paint::StartDots(ops_, s);
  for (int i = 1; i <= std::clamp<int>(s.GamerCount, 0, kMaxGamers); ++i)
    if (s.Gamers[static_cast<std::size_t>(i)].Alive) BoardDot(s, i, 0);
  for (std::size_t j = 0; j < done; ++j) {
    DrawTurn(s, turns[j]);
    ApplyTurn(s, turns[j]);
  }
  marksFrom_ = 0;
}

// Takes a loaded race's turns as all done; adopted_ makes FLoad draw their trails instead of
// clearing the history.
void Race::AdoptHistory(std::vector<Turn> turns) {
  history_.Clear();
  history_.Turns() = std::move(turns);
  history_.SetDone(history_.Turns().size());
  adopted_ = true;
}

}  // namespace shm
