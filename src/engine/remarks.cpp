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

void Race::ShowMes(const std::string& Mes) {
  const auto& remark = texts::kTurnRemarks[static_cast<std::size_t>(GetRandomSchet() - 1)];
  ops_.SetCommentary(Build(remark_, {remark.before, Mes, remark.after}));
}

void Race::ShowPhrase(int N) {
  const auto phrase = texts::kPhrases[static_cast<std::size_t>(GetRandomSchet() - 1)];
  ops_.Message(Build(message_, {G(N).Name, phrase}), Icon::None);
}

}  // namespace shm
