#include "keys.h"

#include "painter.h"
#include "race.h"
#include "texts.h"

namespace shm {

void Race::KeyPress(int code) {
  if (!w_.open) return;
  if (s_.Locked) {
    // With computers in the race most of its time is the turn-change pause: Esc asks then too,
    // as it does in any turn. A race of people keeps its pause free of keys.
    if (code == kKeyEsc && w_.pauseRunning && s_.Placed && HasComputers()) AskToEnd();
    return;
  }
  // The computer presses the keys of its own players; Esc stays with the people.
  if (code != kKeyEsc && ComputersTurn()) return;
  HandleKey(code);
  UpdateThink();
}

void Race::HandleKey(int code) {
  if (s_.Locked || !w_.open) return;

  int h = 0;
  int v = 0;
  if (code >= kKeyOne && code <= kKeyNine) {
    h = kKeyTable[static_cast<std::size_t>(code - kKeyOne)].h;
    v = kKeyTable[static_cast<std::size_t>(code - kKeyOne)].v;
  } else if (code == kKeyEnter) {
    if (!s_.Placed) SetPos();
    return;
  } else if (code == kKeySpace) {
    if (!s_.Placed) return;
    code = kKeyFive;  // keeps the velocity, as 5 does
  } else if (code == kKeyEsc) {
    if (s_.Placed) AskToEnd();
    return;
  } else {
    return;
  }

  StopBlink();
  HideTarg();
  NormaliseCurg();

  if (!s_.Placed) {
    ManualPos(s_.Curg, kStep * h, -kStep * v);
    return;
  }

  // The move's drawing begins here: an undo takes the picture back to this place.
  const PendingTurn pending{true, ops_.MoveMark(), s_.Curg, w_.Mig, board_.blink.shown};
  Gamer& cur = G(s_.Curg);
  paint::KeyCircle(ops_, cur.CX, cur.CY, PlayerInk(s_.Curg));
  board_.blink = {true, s_.Curg, cur.CX, cur.CY, false};
  w_.Mig = true;

  if (!cur.Alive && AliveMask(s_) == 0) {
    ops_.Message(std::string(Tr(texts::kAllDead)), Icon::None);
    EndRace();
    return;
  }
  if (!cur.Alive) s_.Curg = static_cast<std::int16_t>(NextAlive(s_.Curg));
  pending_ = pending;
  MoveBy(s_.Curg, code - kKeyOne + 1);
  pending_.valid = false;
}

void Race::AskToEnd() {
  if (asking_) return;
  asking_ = true;
  const bool end =
      ops_.Message(std::string(Tr(texts::kEscQuestion)), Icon::Information, Buttons::YesNo) ==
      Answer::Yes;
  asking_ = false;
  if (end) {
    EndRace();
    return;
  }
  // The turn change that fell due while the question was open happens now.
  if (pauseDue_) {
    pauseDue_ = false;
    PauseTick();
  }
}

}  // namespace shm
