// The race's history at work: each turn recorded where it is applied (SelTarget), taken back and
// played again, and the picture taken back with it.
#include <algorithm>

#include "keys.h"
#include "race.h"

namespace shm {

void Race::RecordTurn(int Num, int NVX, int NVY, const MoveOutcome& m) {
  if (Num < 1 || Num > std::clamp<int>(s_.GamerCount, 0, kMaxGamers)) return;
  const int code = (NVX % kStep == 0 && NVY % kStep == 0) ? KeyCodeOf(NVX / kStep, -NVY / kStep) : -1;
  if (code < 0) return;  // no key gives this vector: nothing a player could take back
  if (!pending_.valid) pending_ = {true, ops_.MoveMark(), Num, w_.Mig};
  const Gamer& P = G(Num);
  Turn t;
  t.x = P.CX;
  t.y = P.CY;
  t.vx = P.CVX;
  t.vy = P.CVY;
  t.player = static_cast<std::uint8_t>(Num);
  t.key = static_cast<std::uint8_t>(code - kKeyOne + 1);
  t.curg = static_cast<std::uint8_t>(std::clamp(pending_.curg, 1, kMaxGamers));
  t.aliveBefore = AliveMask(s_);
  t.pushX = static_cast<std::int8_t>(m.pushX / kStep);
  t.pushY = static_cast<std::int8_t>(m.pushY / kStep);
  t.mark = pending_.mark;
  t.flags = pending_.mig ? Turn::kMigBefore : 0;
  t.remark = static_cast<std::uint8_t>(remark_);
  t.nvx = m.cvx;
  t.nvy = m.cvy;
  if (m.off) {
    t.nx = P.CX;
    t.ny = P.CY;
    t.knockedOut = static_cast<std::uint8_t>(1u << (Num - 1));
  } else {
    t.nx = static_cast<std::int32_t>(m.x);  // on the board
    t.ny = static_cast<std::int32_t>(m.y);
    unsigned out = 0;
    for (int i = 1; i <= std::clamp<int>(s_.GamerCount, 0, kMaxGamers); ++i) {
      const Gamer& v = G(i);
      if (i != Num && v.Alive && v.CX == t.nx && v.CY == t.ny) out |= 1u << (i - 1);
    }
    t.knockedOut = static_cast<std::uint8_t>(out);
  }
  history_.Record(t);
  pending_.valid = false;
}

bool Race::PeopleAndComputers() const {
  if (advisor_ == nullptr) return false;  // nobody thinks: every slot is played at the keyboard
  bool people = false;
  bool computers = false;
  const int count = std::clamp<int>(s_.GamerCount, 0, kMaxGamers);
  for (int i = 1; i <= count; ++i) (s_.Gamers[static_cast<std::size_t>(i)].Computer != 0 ? computers : people) = true;
  return people && computers;
}

namespace {
bool ByComputer(const RaceState& s, const Turn& t) {
  return t.player >= 1 && t.player <= kMaxGamers &&
         s.Gamers[static_cast<std::size_t>(t.player)].Computer != 0;
}
}  // namespace

std::size_t Race::UndoTarget() const {
  const std::size_t n = history_.Done();
  if (n == 0) return 0;
  if (!PeopleAndComputers()) return n - 1;
  std::size_t j = n;
  while (j > 0 && ByComputer(s_, history_.Turns()[j - 1])) --j;
  return j == 0 ? n : j - 1;  // no move of a person to go back to: nothing to take back
}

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
  ops_.SetTurnLabel(TurnLabelOf(s_.Curg));
  if (remark_ >= 1 && remark_ <= 8)
    ShowRemark(s_.Curg, remark_);
  else
    ShowMesOf(s_.Curg);
  s_.Locked = false;
  ShowTarg(s_.Curg);
  StartBlink();
  UpdateThink();
}

bool Race::Undo() {
  if (!CanUndo()) return false;
  const std::size_t n = history_.Done();
  const std::size_t k = UndoTarget();
  QuietTurn();
  if (n == history_.Turns().size()) history_.remarkAtEnd = static_cast<std::uint8_t>(remark_);
  for (std::size_t j = n; j > k; --j) TakeBack(s_, history_.Turns()[j - 1]);
  history_.SetDone(k);
  const Turn& t = history_.Turns()[k];
  w_.Mig = (t.flags & Turn::kMigBefore) != 0;
  remark_ = t.remark;
  if (k < marksFrom_ || !ops_.BackToMark(t.mark)) RedrawBoard();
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

void Race::DrawTurn(const RaceState& before, Turn& t) {
  t.mark = ops_.MoveMark();
  const int count = std::clamp<int>(before.GamerCount, 0, kMaxGamers);
  const int curg = std::clamp<int>(t.curg, 1, std::max(1, count));
  const Gamer& cur = before.Gamers[static_cast<std::size_t>(curg)];
  // What the key draws, then what the move draws: the same operations as when it was played.
  ops_.SetFillStyle(FillStyle::Solid);
  ops_.SetFillColor({palette::kBrightWhite, kNoPlayer});
  ops_.Circle(cur.CX, cur.CY, kDotRadius, PlayerInk(curg), CircleKind::Blink);
  const Ink ink = PlayerInk(t.player);
  if (t.Crashed()) {
    ops_.Line(t.x, t.y, t.LandX(), t.LandY(), ink);
    return;
  }
  DrawStep(t.x, t.y, t.nx, t.ny, ink);
}

void Race::RedrawBoard(bool gridDrawn) {
  if (!gridDrawn) Setka();
  std::vector<Turn>& turns = history_.Turns();
  const std::size_t done = history_.Done();
  RaceState s = StartOf(s_, turns, done);
  ops_.SetFillStyle(FillStyle::Solid);
  for (int i = 1; i <= std::clamp<int>(s.GamerCount, 0, kMaxGamers); ++i) {
    const Gamer& g = s.Gamers[static_cast<std::size_t>(i)];
    if (!g.Alive) continue;
    ops_.SetFillColor(PlayerInk(i));
    ops_.Circle(g.CX, g.CY, kDotRadius, PlayerInk(i), CircleKind::Dot);
  }
  for (std::size_t j = 0; j < done; ++j) {
    DrawTurn(s, turns[j]);
    ApplyTurn(s, turns[j]);
  }
  marksFrom_ = 0;
}

void Race::AdoptHistory(std::vector<Turn> turns) {
  history_.Clear();
  history_.Turns() = std::move(turns);
  history_.SetDone(history_.Turns().size());
  adopted_ = true;
}

}  // namespace shm
