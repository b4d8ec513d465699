#include "move.h"

#include <algorithm>
#include <limits>

#include "race.h"
#include "text_build.h"
#include "texts.h"

namespace shm {

std::int32_t Saturate32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

MoveOutcome ResolveMove(const MoveRules& rules, std::int32_t cx, std::int32_t cy,
                        std::int32_t cvx, std::int32_t cvy, int nvx, int nvy) {
  MoveOutcome m;
  m.x = std::int64_t{cx} + cvx + nvx;
  m.y = std::int64_t{cy} + cvy + nvy;
  m.cvx = cvx;
  m.cvy = cvy;
  FieldPush(rules, m.x, m.y, m.pushX, m.pushY);
  if (m.pushX != 0) {
    m.x += m.pushX;
    m.cvx = Saturate32(std::int64_t{m.cvx} + m.pushX);
  }
  if (m.pushY != 0) {
    m.y += m.pushY;
    m.cvy = Saturate32(std::int64_t{m.cvy} + m.pushY);
  }
  m.off = !OnBoard(rules.MW, rules.MH, m.x, m.y);
  if (!m.off) {
    // On the board the new velocity is the whole displacement, push included.
    m.cvx = Saturate32(std::int64_t{m.cvx} + nvx);
    m.cvy = Saturate32(std::int64_t{m.cvy} + nvy);
  }
  return m;
}

// ---------------------------------------------------------------- SelTarget and turn passing

void Race::SelTarget(int Num, int NVX, int NVY) {
  Gamer& P = G(Num);
  const Ink ink = PlayerInk(Num);
  const MoveOutcome m = ResolveMove(Rules(), P.CX, P.CY, P.CVX, P.CVY, NVX, NVY);
  RecordTurn(Num, NVX, NVY, m);
  P.CVX = m.cvx;
  P.CVY = m.cvy;

  if (m.off) {
    ops_.Line(P.CX, P.CY, m.x, m.y, ink);
    P.Alive = false;
    ops_.SetCommentary(Build(commentary_, {P.Name, Tr(texts::kCrashCommentary)}));
    ops_.Message(Build(message_, {Tr(texts::kCrashMessage1), P.Name, Tr(texts::kCrashMessage2)}),
                 Icon::Information);
    if (s_.XOn) ShowPhrase(Num);
    TurnPassing();
    return;
  }

  DrawStep(P.CX, P.CY, m.x, m.y, ink);
  P.CX = static_cast<std::int32_t>(m.x);
  P.CY = static_cast<std::int32_t>(m.y);

  const int count = std::clamp<int>(s_.GamerCount, 0, kMaxGamers);
  for (int i = 1; i <= count; ++i) {
    Gamer& victim = s_.Gamers[static_cast<std::size_t>(i)];  // 1 <= i <= kMaxGamers
    if (victim.CX != P.CX || victim.CY != P.CY || i == Num || !victim.Alive) continue;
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

void Race::DrawStep(std::int64_t x, std::int64_t y, std::int64_t nx, std::int64_t ny, Ink ink) {
  ops_.SetFillStyle(FillStyle::Transparent);
  ops_.Circle(x, y, kDotRadius, {palette::kBrightWhite, kNoPlayer}, CircleKind::Dot);
  ops_.SetFillStyle(FillStyle::Solid);
  ops_.SetFillColor(ink);
  ops_.Circle(nx, ny, kDotRadius, ink, CircleKind::Dot);
  ops_.Line(x, y, nx, ny, ink);
}

}  // namespace shm
