#include "levels.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "engine/keys.h"

namespace shm::players {

namespace {

const Gamer& Me(const Situation& s) { return s.state.Gamers[static_cast<std::size_t>(s.me)]; }

int Count(const RaceState& st) { return std::clamp<int>(st.GamerCount, 0, kMaxGamers); }

// One of the digits in `keys`, drawn with the dice.
int Draw(const std::vector<int>& keys, Dice& dice) {
  return keys[static_cast<std::size_t>(dice.Pick(static_cast<int>(keys.size())))];
}

}  // namespace

std::array<KeyChoice, 9> Choices(const Situation& s, DoomedAnalysis* doomed) {
  std::array<KeyChoice, 9> out{};
  const Gamer& g = Me(s);
  const int count = Count(s.state);
  for (int d = 1; d <= 9; ++d) {
    KeyChoice& c = out[static_cast<std::size_t>(d - 1)];
    c.digit = d;
    const MoveOutcome m = ResolveMove(s.rules, g.CX, g.CY, g.CVX, g.CVY, KeyNVX(d), KeyNVY(d));
    c.x = m.x;
    c.y = m.y;
    c.onBoard = !m.off;
    if (!c.onBoard) continue;
    c.after = {static_cast<std::int32_t>(m.x), static_cast<std::int32_t>(m.y), m.cvx, m.cvy};
    if (doomed != nullptr) c.doomed = doomed->Doomed(c.after);
    for (int i = 1; i <= count; ++i) {
      const Gamer& o = s.state.Gamers[static_cast<std::size_t>(i)];
      if (i != s.me && o.Alive && o.CX == m.x && o.CY == m.y) c.crushes |= static_cast<std::uint16_t>(1u << i);
    }
  }
  return out;
}

std::uint16_t ThreatAt(const Situation& s, std::int64_t x, std::int64_t y) {
  std::uint16_t threat = 0;
  const int count = Count(s.state);
  for (int i = 1; i <= count; ++i) {
    const Gamer& o = s.state.Gamers[static_cast<std::size_t>(i)];
    if (i == s.me || !o.Alive) continue;
    for (int d = 1; d <= 9; ++d) {
      const MoveOutcome m = ResolveMove(s.rules, o.CX, o.CY, o.CVX, o.CVY, KeyNVX(d), KeyNVY(d));
      if (!m.off && m.x == x && m.y == y) {
        threat |= static_cast<std::uint16_t>(1u << i);
        break;
      }
    }
  }
  return threat;
}

int RandomKey(Dice& dice) { return dice.Pick(9) + 1; }

// Level 1: never leaves the board now when some key keeps it on; otherwise any key.
int Level1Key(const Situation& s, Dice& dice) {
  const auto choices = Choices(s, nullptr);
  std::vector<int> on;
  for (const KeyChoice& c : choices)
    if (c.onBoard) on.push_back(c.digit);
  if (on.empty()) return RandomKey(dice);
  return Draw(on, dice);
}

// Level 2: never enters a doomed state when a key to a state that is not doomed exists; takes
// a player it can crush when that is safe; otherwise avoids the nodes the others can reach on
// their next move, as far as it can.
int Level2Key(const Situation& s, DoomedAnalysis& doomed, Dice& dice) {
  const auto choices = Choices(s, &doomed);
  std::vector<int> safe;
  std::vector<int> crush;
  for (const KeyChoice& c : choices) {
    if (!c.onBoard || c.doomed) continue;
    safe.push_back(c.digit);
    if (c.crushes != 0) crush.push_back(c.digit);
  }
  if (safe.empty()) return Level1Key(s, dice);
  if (!crush.empty()) return Draw(crush, dice);

  std::vector<int> best;
  int fewest = kMaxGamers + 1;
  for (int digit : safe) {
    const KeyChoice& c = choices[static_cast<std::size_t>(digit - 1)];
    const int threats = std::popcount(ThreatAt(s, c.x, c.y));
    if (threats < fewest) {
      fewest = threats;
      best.clear();
    }
    if (threats == fewest) best.push_back(digit);
  }
  return Draw(best, dice);
}

}  // namespace shm::players
