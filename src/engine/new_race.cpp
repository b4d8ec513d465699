#include "race.h"

#include <algorithm>

#include "board_limits.h"
#include "text_build.h"
#include "texts.h"

namespace shm {

// The new-race button's handler and BeginRace.
BeginRaceResult Race::NewRace(const NewRaceSettings& settings) {
  for (int i = 1; i <= kMaxGamers; ++i) {
    const int level = std::clamp(settings.computer[static_cast<std::size_t>(i - 1)], 0, kMaxComputerLevel);
    G(i).Computer = static_cast<std::int16_t>(level);
  }
  s_.Curg = 1;

  // BeginRace.
  OpenWindowIfClosed();
  s_.GamerCount = static_cast<std::int16_t>(std::clamp(settings.gamerCount, 2, kMaxGamers));
  s_.XOn = settings.xOn;
  s_.SelTargOn = settings.selTargOn;
  s_.SoundOn = settings.soundOn;
  for (int i = 1; i <= s_.GamerCount; ++i) {
    const std::string& box = settings.names[static_cast<std::size_t>(i - 1)];
    if (box.empty())
      Build(G(i).Name, {Tr(texts::kDefaultName), std::to_string(i)});
    else
      G(i).Name = box;
  }
  NamesChanged();  // even when the race is refused below and the last one goes on
  std::int16_t c = settings.columns;
  std::int16_t r = settings.rows;
  s_.MagnitOn = settings.magnitOn;

  const TwipSize outer = ops_.OuterSize();
  const double colsBound = MostColumns<double>(outer);
  const double rowsBound = MostRows<double>(outer, kNewRaceLimits);
  if (settings.maxMap) {
    c = RoundHalfEven16(colsBound);
    r = RoundHalfEven16(rowsBound);
  } else {
    std::string_view refusal;
    if (c < kNewRaceLimits.minColumns)
      refusal = Tr(texts::kTooFewColumns);
    else if (c > colsBound)
      refusal = Tr(texts::kTooManyColumns);
    else if (r < kNewRaceLimits.minRows)
      refusal = Tr(texts::kTooFewRows);
    else if (r > rowsBound)
      refusal = Tr(texts::kTooManyRows);
    if (!refusal.empty()) {
      ops_.Message(std::string(refusal), Icon::Information);
      return {};
    }
  }

  // Every new race sizes the frame the race window is created with. In the game that is always
  // the frame it holds here; starting again in a window that still shows a race must not grow
  // the field once more (the runner can start any number of races in one window).
  const FieldRect created;
  w_.field.width = created.width;
  w_.field.height = created.height;
  w_.field.hatch = created.hatch;
  if (s_.BigMagnit) {
    w_.field.width += 2400;
    w_.field.height += 600;
  }
  if (s_.HatchMagnit) w_.field.hatch = s_.VertMagnit ? Hatch::Vertical : Hatch::Horizontal;

  ops_.ShowOptions(false);
  s_.MW = c;
  s_.MH = r;
  s_.Placed = !settings.manual;
  s_.AdvOn = settings.advOn;
  ResetRace();
  ops_.ShowWindow();
  FLoad();
  return {true, c, r};
}

}  // namespace shm
