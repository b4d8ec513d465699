// The computer's turns: the race waits for a key of a player the computer plays, runs the think
// timer meanwhile, and when it fires asks the computer for one key, which it then handles
// exactly as a key from the keyboard.
#include <algorithm>

#include "keys.h"
#include "race.h"

namespace shm {

int Race::Mover() const {
  const int c = (s_.Curg < 1 || s_.Curg > s_.GamerCount) ? 1 : s_.Curg;
  if (!s_.Placed || s_.Gamers[static_cast<std::size_t>(c)].Alive || Life() == 0) return c;
  return NextAlive(c);
}

// Without a computer to play them (no advisor), the computer's slots are played at the keyboard.
bool Race::ComputersTurn() const {
  return advisor_ != nullptr && s_.Gamers[static_cast<std::size_t>(Mover())].Computer != 0;
}

bool Race::HasComputers() const {
  if (advisor_ == nullptr) return false;
  const int count = std::clamp<int>(s_.GamerCount, 1, kMaxGamers);
  for (int i = 1; i <= count; ++i)
    if (s_.Gamers[static_cast<std::size_t>(i)].Computer != 0) return true;
  return false;
}

bool Race::PersonInRace() const {
  if (advisor_ == nullptr) return true;  // nobody thinks: the keyboard plays every slot
  const int count = std::clamp<int>(s_.GamerCount, 1, kMaxGamers);
  for (int i = 1; i <= count; ++i) {
    const Gamer& g = s_.Gamers[static_cast<std::size_t>(i)];
    if (g.Computer == 0 && (g.Alive || !s_.Placed)) return true;
  }
  return false;
}

// The think timer runs exactly while the race waits for a key that the computer must press.
void Race::UpdateThink() {
  const bool want = w_.open && !s_.Locked && advisor_ != nullptr && ComputersTurn();
  if (want == w_.thinkRunning) return;
  w_.thinkRunning = want;
  ops_.SetThinkTimer(want);
}

void Race::ThinkTick() {
  // A tick that comes while the computer's own key is still being handled, or while Esc's
  // question is open (message boxes run their own event loop), waits for the next one.
  if (!w_.open || !w_.thinkRunning || thinking_ || asking_) return;
  if (s_.Locked || advisor_ == nullptr || !ComputersTurn()) {
    UpdateThink();
    return;
  }
  const int player = Mover();
  thinking_ = true;
  const int code = advisor_->ChooseKey(*this, player);
  ops_.ComputerKey(player, code);
  HandleKey(code);
  thinking_ = false;
  UpdateThink();
}

}  // namespace shm
