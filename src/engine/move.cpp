#include "move.h"

#include <algorithm>
#include <limits>

#include "keys.h"
#include "painter.h"
#include "race.h"
#include "text_build.h"
#include "texts.h"

namespace shm {

MoveOutcome ResolveMove(const MoveRules& rules, std::int32_t cx, std::int32_t cy,
                        std::int32_t cvx, std::int32_t cvy, int nvx, int nvy) {
  int pushX = 0;
  int pushY = 0;
  FieldPush(rules, std::int64_t{cx} + cvx + nvx, std::int64_t{cy} + cvy + nvy, pushX, pushY);
  return MoveWithPush(rules.MW, rules.MH, cx, cy, cvx, cvy, nvx, nvy, pushX, pushY);
}

// ---------------------------------------------------------------- SelTarget and turn passing

void Race::SelTarget(int Num, int NVX, int NVY) {
  const int count = std::clamp<int>(s_.GamerCount, 0, kMaxGamers);
  if (Num < 1 || Num > count) return;
  // Only a key's vector is a move: the vectors the keys give are the only ones the rules know.
  const int code = (NVX % kStep == 0 && NVY % kStep == 0) ? KeyCodeOf(NVX / kStep, -NVY / kStep) : -1;
  if (code < 0) return;
  MoveBy(Num, code - kKeyOne + 1);
}

void Race::MoveBy(int Num, int key) {
  int pushX = 0;
  int pushY = 0;
  if (s_.MagnitOn) FieldPushOf(s_, Rules(), Num, key, pushX, pushY);
  Turn t;
  if (!MoverTurn(s_, Num, pending_.valid ? pending_.curg : Num, key, pushX, pushY, t)) return;
  PlayTurn(t);
}

// A turn computed once (MoverTurn) is recorded, applied, drawn and told from that one result.
void Race::PlayTurn(Turn t) {
  if (!pending_.valid) pending_ = {true, ops_.MoveMark(), t.curg, w_.Mig, board_.blink.shown};
  t.mark = pending_.mark;
  t.flags = static_cast<std::uint8_t>((pending_.mig ? Turn::kMigBefore : 0) |
                                      (pending_.blink ? Turn::kBlinkBefore : 0));
  t.remark = static_cast<std::uint8_t>(remark_);
  history_.Record(t);
  pending_.valid = false;
  BoardTurn(history_.Done() - 1, s_);

  const int Num = t.player;
  Gamer& P = G(Num);
  const Ink ink = PlayerInk(Num);
  P.CVX = t.nvx;
  P.CVY = t.nvy;

  paint::Move(ops_, t, ink);
  if (t.Crashed()) {
    P.Alive = false;
    ops_.SetCommentary(Build(commentary_, {P.Name, Tr(texts::kCrashCommentary)}));
    ops_.Message(Build(message_, {Tr(texts::kCrashMessage1), P.Name, Tr(texts::kCrashMessage2)}),
                 Icon::Information);
    if (s_.XOn) ShowPhrase(Num);
    TurnPassing();
    return;
  }

  P.CX = t.nx;
  P.CY = t.ny;

  for (int i = 1; i <= kMaxGamers; ++i) {
    if ((t.knockedOut >> (i - 1) & 1u) == 0) continue;
    Gamer& victim = s_.Gamers[static_cast<std::size_t>(i)];  // 1 <= i <= kMaxGamers
    victim.Alive = false;
    UpdateG();
    ops_.SetCommentary(Build(commentary_, {victim.Name, Tr(texts::kCrushCommentary)}));
    ops_.Message(Build(message_, {Tr(texts::kCrushMessage1), victim.Name, Tr(texts::kCrushMessage2)}),
                 Icon::Exclamation);
    if (s_.XOn) ShowPhrase(i);
    if (Life() == 1) {
      Win(Num, Tr(texts::kCongratulations), "");
      return;
    }
  }
  TurnPassing();
}

void Race::Win(int winner, std::string_view commentaryBefore, std::string_view commentaryAfter) {
  const Gamer& g = G(winner);
  ops_.SetCommentary(Build(commentary_, {commentaryBefore, g.Name, commentaryAfter}));
  if (s_.SoundOn) ops_.PlaySound(std::string(texts::kSoundFile));
  ops_.Message(Build(message_, {Tr(texts::kWinner), g.Name}), Icon::Exclamation);
  EndRace();
}

void Race::TurnPassing() {
  const int mover = s_.Curg;
  const int alive = UpdateG();  // the walk to the next player changes nobody's life
  if (alive == 0) {
    ops_.SetCommentary(Build(commentary_, {Tr(texts::kNobodyCommentary)}));
    const std::string_view name =
        (mover >= 1 && mover <= kMaxGamers) ? std::string_view(G(mover).Name) : std::string_view();
    ops_.Message(Build(message_, {Tr(texts::kNobodyMessage), name}), Icon::Information);
    EndRace();
    return;
  }
  s_.Curg = static_cast<std::int16_t>(NextAlive(s_.Curg));
  if (alive == 1) {
    Win(s_.Curg, "", Tr(texts::kCool));
    return;
  }
  // Careful computers rarely meet: once the last person is out, a race of computers may go on
  // for ever. Whoever began it with people is asked once whether to watch on.
  if (peopleAtStart_ && !askedToWatch_ && !PersonInRace()) {
    askedToWatch_ = true;
    if (ops_.Message(std::string(Tr(texts::kOnlyComputersLeft)), Icon::Question, Buttons::YesNo) !=
        Answer::Yes) {
      EndRace();
      return;
    }
  }
  s_.Locked = true;
  StartPause();
  ops_.SetTurnLabel(turnChange_);
}

}  // namespace shm
