/*
 * Shows the texts that name a player: the turn label, one of eight turn remarks in the commentary,
 * and an elimination phrase in a message box. GetRandomSchet picks the slot from 1 to 8. A
 * player's label and remarks are built once into turnTexts_ and reused until their built bits are
 * cleared.
 */
#include "race.h"

#include <algorithm>
#include <cmath>

#include "text_build.h"
#include "texts.h"

namespace shm {

int Race::GetRandomSchet() {
  const double r = ops_.Random();
  if (!(r >= 0.0) || r >= 1.0) return 1;  // a generator out of its range must not pick a slot outside
  return std::clamp(static_cast<int>(8.0 * r) + 1, 1, 8);  // 8r lies in [0, 8): the cast is the floor
}

void Race::ShowMesOf(int player) { ShowRemark(player, GetRandomSchet()); }

void Race::ShowRemark(int player, int r) {
  r = std::clamp(r, 1, 8);
  remark_ = r;
  TurnTexts& t = turnTexts_.at(static_cast<std::size_t>(player));
  std::string& remark = t.remarks[static_cast<std::size_t>(r - 1)];
  // Bit r (1 to 8) marks remark r as built, and bit 0 is the label's, so the two never clash.
  if ((t.built & (1u << r)) == 0) {
    const auto& parts = texts::kTurnRemarks[static_cast<std::size_t>(r - 1)];
    Build(remark, {Tr(parts.before), G(player).Name, Tr(parts.after)});
    t.built |= 1u << r;
  }
  ops_.SetCommentary(remark);
}

const std::string& Race::TurnLabelOf(int player) {
  TurnTexts& t = turnTexts_.at(static_cast<std::size_t>(player));
  if ((t.built & 1u) == 0) {
    Build(t.label, {Tr(texts::kTurnLabel), G(player).Name});
    t.built |= 1u;
  }
  return t.label;
}

void Race::ShowPhrase(int N) {
  const auto phrase = Tr(texts::kPhrases[static_cast<std::size_t>(GetRandomSchet() - 1)]);
  ops_.Message(Build(message_, {G(N).Name, phrase}), Icon::None);
}

}  // namespace shm
