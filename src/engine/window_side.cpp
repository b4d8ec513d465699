#include "race.h"

#include <algorithm>

#include "painter.h"
#include "text_build.h"
#include "texts.h"

namespace shm {

// Board drawing and the race window's own sequences: grid, dots, blink, target frame, the
// start of a race, the caption and the timers.

void Race::Setka() {
  paint::Grid(ops_, s_.MW, s_.MH);
  marksFrom_ = history_.Turns().size();  // the marks of the moves point into the old picture
  board_.columns = s_.MW;
  board_.rows = s_.MH;
  for (int i = 1; i <= kMaxGamers; ++i)
    board_.colours[static_cast<std::size_t>(i)] = s_.GamerColor[static_cast<std::size_t>(i)];
  board_.layers.clear();
  board_.blink.shown = false;
  if (s_.MagnitOn) {
    FieldRect& f = w_.field;
    f.visible = true;
    f.left = (s_.MW / 2 - f.width / 600) * kStep;
    f.top = (s_.MH / 2 - f.height / 600) * kStep;
    ops_.ShowField(f);
  }
}

void Race::GamerStart(int Num, bool drawDot) {
  const Gamer& g = G(Num);
  if (!g.Alive) return;
  if (drawDot) {
    paint::Dot(ops_, g.CX, g.CY, PlayerInk(Num));
    BoardDot(s_, Num, history_.Done());
  }
  NormaliseCurg();
  ops_.SetTurnLabel(TurnLabelOf(s_.Curg));
  ShowMesOf(s_.Curg);
}

void Race::ShowTarg(int Num) {
  if (!s_.SelTargOn) return;
  const Gamer& g = G(Num);
  w_.targVisible = true;
  targPlayer_ = Num;
  board_.target = {true, Num, std::int64_t{g.CX} + g.CVX - kStep, std::int64_t{g.CY} + g.CVY - kStep};
  ops_.ShowTarg(board_.target.left, board_.target.top);
  marks_.clear();  // the marks belong to the frame shown
  if (s_.DangerOn && advisor_ != nullptr) {
    advisor_->DangerMarks(*this, Num, marks_);
    for (const NodeMark& m : marks_) ops_.ShowMark(m.x, m.y, m.kind);
  }
}

void Race::HideTarg() {
  w_.targVisible = false;
  ops_.HideTarg();
}

void Race::SetDangerOn(bool on) {
  s_.DangerOn = on;
  // The frame shown again at its place drops the old marks and takes the ones it has now.
  if (w_.open && w_.targVisible) ShowTarg(targPlayer_);
}

void Race::StartBlink() {
  w_.blinkRunning = true;
  ops_.SetBlinkTimer(true);
}

void Race::StopBlink() {
  w_.blinkRunning = false;
  ops_.SetBlinkTimer(false);
}

void Race::StartPause() {
  w_.pauseRunning = true;
  ops_.SetPauseTimer(true);
}

void Race::StopPause() {
  w_.pauseRunning = false;
  ops_.SetPauseTimer(false);
}

void Race::BlinkTick() {
  if (!w_.open || !w_.blinkRunning) return;
  NormaliseCurg();
  // Mig set: the dot is lit now (its own colour in a red rim), and goes white next.
  paint::Blink(ops_, s_, s_.Curg, w_.Mig);
  board_.blink = {true, s_.Curg, G(s_.Curg).CX, G(s_.Curg).CY, w_.Mig};
  w_.Mig = !w_.Mig;
}

void Race::OpenWindowIfClosed() {
  if (w_.open) return;
  w_ = RaceWindowModel{};
  w_.open = true;
  ops_.OpenWindow();
  ops_.SetFillStyle(FillStyle::Solid);  // creation handler
}

void Race::FLoad() {
  NamesChanged();  // a loaded race: its names may differ from the last one's
  peopleAtStart_ = PersonInRace();
  askedToWatch_ = false;
  pauseDue_ = false;
  ops_.PlaceLabels();
  w_.Mig = false;
  s_.Locked = true;
  Setka();
  NormaliseCurg();
  // A loaded race with its turns shows their trails; any other start begins a new history.
  const bool redrawn = adopted_ && s_.Placed;
  if (redrawn) {
    adopted_ = false;
    RedrawBoard(true);
  } else {
    adopted_ = false;
    history_.Clear();
  }

  if (!s_.Placed) {
    // A race loaded from the options window may still be showing here, its turn running:
    // placement starts from a quiet window, so no tick draws a player who stands nowhere.
    if (w_.pauseRunning) StopPause();
    if (w_.blinkRunning) StopBlink();
    if (w_.targVisible) HideTarg();
    ops_.ShowTurnLabel(false);
    ops_.Message(Build(message_, {Tr(texts::kPlaceIntro1), std::to_string(s_.GamerCount), Tr(texts::kPlaceIntro2)}),
                 Icon::Information);
    w_.cursorVisible = true;
    ops_.ShowCursor(true);
    s_.Locked = false;
    const std::string& name = G(s_.Curg).Name;
    ops_.Message(Build(message_, {Tr(texts::kPlaceChoose), name}), Icon::Information);
    ops_.SetCaption(Build(caption_, {Tr(texts::kPlaceCaption1), name}));
    UpdateThink();
    return;
  }

  // A race loaded while players were being placed by hand: the cursor has no use any more.
  if (w_.cursorVisible) {
    w_.cursorVisible = false;
    ops_.ShowCursor(false);
  }
  ops_.ShowTurnLabel(true);
  // Drawn from its turns, the board has every dot in place already, under the trails that went
  // over it as they were played: drawn again, the dots would cover those trails.
  for (int i = 1; i <= s_.GamerCount; ++i) GamerStart(i, !redrawn);
  StartBlink();
  s_.Locked = false;
  ShowTarg(s_.Curg);
  UpdateG();
  UpdateThink();
}

void Race::NamesChanged() {
  survivorsBuilt_ = false;
  for (TurnTexts& t : turnTexts_) t.built = 0;
}

int Race::UpdateG() {
  // Both texts depend only on who is alive and on the names: rebuilt when somebody has left
  // the race and after NamesChanged.
  const int count = std::clamp<int>(s_.GamerCount, 0, kMaxGamers);
  std::uint32_t key = std::uint32_t{static_cast<std::uint16_t>(s_.GamerCount)} << 16;
  int alive = 0;  // as Life() counts them
  for (int i = 1; i <= count; ++i) {
    if (!s_.Gamers[static_cast<std::size_t>(i)].Alive) continue;  // 1 <= i <= kMaxGamers
    key |= 1u << i;
    ++alive;
  }
  if (!survivorsBuilt_ || key != survivorsKey_) {
    survivorsKey_ = key;
    survivorsBuilt_ = true;
    survivors_.clear();
    for (int i = 1; i <= count; ++i) {
      if (!G(i).Alive) continue;
      survivors_ += G(i).Name;
      survivors_ += Tr(texts::kSurvivorSeparator);
    }
    Build(caption_, {Tr(texts::kAppTitle), Tr(texts::kAliveCount), std::to_string(alive),
                     Tr(texts::kDeadCount), std::to_string(s_.GamerCount - alive)});
  }
  ops_.SetSurvivors(survivors_);
  ops_.SetCaption(caption_);
  return alive;
}

void Race::PauseTick() {
  if (!w_.open || !w_.pauseRunning) return;
  if (asking_) {  // after the answer
    pauseDue_ = true;
    return;
  }
  StopPause();
  BeginTurn(0);
}

void Race::BeginTurn(int remark) {
  NormaliseCurg();
  ops_.SetTurnLabel(TurnLabelOf(s_.Curg));
  if (remark >= 1 && remark <= 8)
    ShowRemark(s_.Curg, remark);
  else
    ShowMesOf(s_.Curg);
  s_.Locked = false;
  ShowTarg(s_.Curg);
  StartBlink();
  UpdateThink();
}

void Race::ClearTraces() {
  if (!w_.open) return;
  std::string ignored;
  ops_.PictureToClipboard(ignored);
  Setka();
  marksFrom_ = history_.Done();  // the trails are gone: an undo before here draws them again
  for (int i = 1; i <= s_.GamerCount; ++i) {
    // Players still waiting for their place stand nowhere; no dot for them in the corner.
    if (!s_.Placed && G(i).CX == -1 && G(i).CY == -1) continue;
    GamerStart(i);
  }
}

void Race::CopyToClipboard() {
  std::string error;
  if (!ops_.PictureToClipboard(error))
    ops_.Message(Build(message_, {Tr(texts::kCopyFailed), texts::kCrLf2, error}), Icon::Critical);
}

void Race::MenuClose() {
  if (ops_.Message(std::string(Tr(texts::kExitQuestion)), Icon::Question, Buttons::YesNo) ==
      Answer::Yes)
    EndRace();
}

void Race::EndRace() {
  if (!w_.open) return;
  // The window stops taking part at once: no tick and no key reaches the rules any more.
  w_.open = false;
  w_.pauseRunning = false;
  w_.blinkRunning = false;
  if (w_.thinkRunning) {
    w_.thinkRunning = false;
    ops_.SetThinkTimer(false);
  }
  Closing();
  ops_.CloseWindow();
}

void Race::Closing() {
  ops_.SetBusy(true);
  std::string error;
  if (!ops_.PictureToClipboard(error)) {
    ops_.SetBusy(false);
    ops_.Message(std::string(Tr(texts::kCloseCopyFailed)), Icon::Information);
  } else if (s_.AdvOn) {
    ops_.Message(std::string(Tr(texts::kCloseCopyDone)), Icon::Information);
  }
  ops_.SetBusy(false);
  ops_.ShowOptions(true);
}

// ---------------------------------------------------------------- the board as it is

void Race::BoardDot(const RaceState& s, int i, std::size_t done) {
  if (i < 1 || i > kMaxGamers) return;
  const unsigned bit = 1u << (i - 1);
  std::vector<Board::Layer>& layers = board_.layers;
  // Dots drawn one after another make one layer, unless a player's dot comes again.
  if (layers.empty() || layers.back().kind != Board::Layer::Kind::Dots ||
      (layers.back().dots & bit) != 0 || layers.back().first != done) {
    Board::Layer& l = layers.emplace_back();
    l.kind = Board::Layer::Kind::Dots;
    l.first = done;
    l.last = done;
  }
  Board::Layer& l = layers.back();
  const Gamer& g = s.Gamers[static_cast<std::size_t>(i)];
  l.dots = static_cast<std::uint8_t>(l.dots | bit);
  l.count = s.GamerCount;
  l.at[static_cast<std::size_t>(i)] = Board::Standing::Of(g);
}

void Race::BoardTurn(std::size_t index, const RaceState& before) {
  board_.blink.shown = false;  // the key's circle covers it
  std::vector<Board::Layer>& layers = board_.layers;
  if (!layers.empty() && layers.back().kind == Board::Layer::Kind::Turns &&
      layers.back().last == index) {
    ++layers.back().last;
    return;
  }
  Board::Layer& l = layers.emplace_back();
  l.kind = Board::Layer::Kind::Turns;
  l.first = index;
  l.last = index + 1;
  l.count = before.GamerCount;
  for (int i = 1; i <= kMaxGamers; ++i)
    l.at[static_cast<std::size_t>(i)] = Board::Standing::Of(before.Gamers[static_cast<std::size_t>(i)]);
}

const Board& Race::CurrentBoard() const {
  board_.field = w_.field;
  board_.target.visible = w_.open && w_.targVisible;
  board_.marks.clear();
  if (board_.target.visible) board_.marks = marks_;
  board_.cursor = {w_.open && w_.cursorVisible, w_.cursorLeft, w_.cursorTop};
  return board_;
}

}  // namespace shm
