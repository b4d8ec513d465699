#include "race.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "texts.h"

namespace shm {

namespace {

using texts::kCrLf2;

std::int32_t Saturate32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::string Cat(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view p : parts) out += p;
  return out;
}

// The unit vector of a digit key, laid out as on the numeric keypad: h to the right, v upwards.
struct KeyVector {
  int h;
  int v;
};
constexpr std::array<KeyVector, 9> kKeyTable = {{
    {-1, -1}, {0, -1}, {1, -1},  // 1 2 3
    {-1, 0},  {0, 0},  {1, 0},   // 4 5 6
    {-1, 1},  {0, 1},  {1, 1},   // 7 8 9
}};

constexpr int kKeyEnter = 13;
constexpr int kKeyEsc = 27;
constexpr int kKeySpace = 32;
constexpr int kKeyOne = 49;
constexpr int kKeyNine = 57;

}  // namespace

std::int16_t RoundHalfEven16(double value) {
  if (std::isnan(value)) return 0;
  double r = std::nearbyint(value);  // the default rounding mode sends halves to the even side
  r = std::clamp(r, static_cast<double>(std::numeric_limits<std::int16_t>::min()),
                 static_cast<double>(std::numeric_limits<std::int16_t>::max()));
  return static_cast<std::int16_t>(r);
}

Race::Race(RaceState& state, RaceWindowOps& ops) : s_(state), ops_(ops) {}

Gamer& Race::G(int i) { return s_.Gamers.at(static_cast<std::size_t>(i)); }

int Race::Colour(int i) const {
  if (i < 1 || i > 10) return 0;
  return s_.GamerColor[static_cast<std::size_t>(i)];
}

// ---------------------------------------------------------------- race state

void Race::ResetRace() {
  for (int k = 1; k <= 10; ++k) s_.GamerColor[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(k);
  s_.GamerColor[7] = 11;  // light cyan: the light grey of index 7 would vanish on the board

  const int count = std::clamp<int>(s_.GamerCount, 0, kMaxGamers);
  for (int i = 1; i <= count; ++i) {
    Gamer& g = G(i);
    g.CVX = 0;
    g.CVY = 0;
    g.Alive = true;
  }

  if (s_.Placed) {
    const std::int32_t w = s_.MW * kStep;
    const std::int32_t h = s_.MH * kStep;
    const std::int32_t midX = (s_.MW / 2) * kStep;
    const std::int32_t midY = (s_.MH / 2) * kStep;
    const std::array<std::pair<std::int32_t, std::int32_t>, kMaxGamers> starts = {{
        {0, 0}, {w, h}, {0, h}, {w, 0}, {0, midY}, {midX, 0}, {w, midY}, {midX, h},
    }};
    for (int i = 1; i <= kMaxGamers; ++i) {
      G(i).CX = starts[static_cast<std::size_t>(i - 1)].first;
      G(i).CY = starts[static_cast<std::size_t>(i - 1)].second;
    }
  } else {
    for (int i = 1; i <= count; ++i) {
      G(i).CX = -1;
      G(i).CY = -1;
    }
  }
  s_.Curg = 1;
}

std::int16_t Race::Life() const {
  const int count = std::clamp<int>(s_.GamerCount, 0, kMaxGamers);
  std::int16_t alive = 0;
  for (int i = 1; i <= count; ++i)
    if (s_.Gamers[static_cast<std::size_t>(i)].Alive) ++alive;
  return alive;
}

// The next live player after `from` in cyclic order; after the last player comes player 1.
// Callers make sure that somebody is alive.
int Race::NextAlive(int from) {
  const int count = std::clamp<int>(s_.GamerCount, 1, kMaxGamers);
  int c = from;
  for (int tries = 0; tries <= count; ++tries) {
    ++c;
    if (c < 1 || c > count) c = 1;
    if (G(c).Alive) return c;
  }
  return std::clamp(from, 1, count);
}

// A loaded race may name a current player outside the race; the window must never reach for a
// slot that does not take part.
void Race::NormaliseCurg() {
  if (s_.Curg < 1 || s_.Curg > s_.GamerCount) s_.Curg = 1;
}

// ---------------------------------------------------------------- a move

bool Race::Push(std::int64_t& x, std::int64_t& y, Gamer& P) const {
  const std::int64_t L = w_.field.left;
  const std::int64_t T = w_.field.top;
  const std::int64_t W = w_.field.width;
  const std::int64_t H = w_.field.height;
  if (!s_.VertMagnit) {
    const bool rows = T <= y && y <= T + H;
    if (rows && L <= x && x <= L + W / 2 - 1) {
      x += kStep;
      P.CVX = Saturate32(std::int64_t{P.CVX} + kStep);
      return true;
    }
    if (rows && L + W / 2 + 1 <= x && x <= L + W) {
      x -= kStep;
      P.CVX = Saturate32(std::int64_t{P.CVX} - kStep);
      return true;
    }
  } else {
    const bool cols = L <= x && x <= L + W;
    if (cols && T <= y && y <= T + H / 2 - 1) {
      y += kStep;
      P.CVY = Saturate32(std::int64_t{P.CVY} + kStep);
      return true;
    }
    if (cols && T + H / 2 + 1 <= y && y <= T + H) {
      y -= kStep;
      P.CVY = Saturate32(std::int64_t{P.CVY} - kStep);
      return true;
    }
  }
  return false;
}

void Race::SelTarget(int Num, int NVX, int NVY) {
  Gamer& P = G(Num);
  const int colour = Colour(Num);

  // Sums of any stored 32-bit values fit in 64 bits; a point beyond the board is a crash.
  std::int64_t x = std::int64_t{P.CX} + P.CVX + NVX;
  std::int64_t y = std::int64_t{P.CY} + P.CVY + NVY;

  if (s_.MagnitOn) Push(x, y, P);

  const bool off = x < 0 || y < 0 || x > std::int64_t{s_.MW} * kStep ||
                   y > std::int64_t{s_.MH} * kStep;
  if (off) {
    ops_.Line(P.CX, P.CY, x, y, colour);
    P.Alive = false;
    ops_.SetCommentary(P.Name + std::string(texts::kCrashCommentary));
    ops_.Message(Cat({texts::kCrashMessage1, P.Name, texts::kCrashMessage2}), Icon::Information);
    if (s_.XOn) ShowPhrase(Num);
    TurnPassing();
    return;
  }

  // On the board: the new velocity is the whole displacement, push included. Held to 32 bits,
  // since a loaded race may start from anywhere.
  P.CVX = Saturate32(std::int64_t{P.CVX} + NVX);
  P.CVY = Saturate32(std::int64_t{P.CVY} + NVY);

  ops_.SetFillStyle(FillStyle::Transparent);
  ops_.Circle(P.CX, P.CY, kDotRadius, palette::kBrightWhite);
  ops_.SetFillStyle(FillStyle::Solid);
  ops_.SetFillColor(colour);
  ops_.Circle(x, y, kDotRadius, colour);
  ops_.Line(P.CX, P.CY, x, y, colour);
  P.CX = static_cast<std::int32_t>(x);
  P.CY = static_cast<std::int32_t>(y);

  for (int i = 1; i <= s_.GamerCount; ++i) {
    if (i == Num) continue;
    Gamer& victim = G(i);
    if (victim.CX != P.CX || victim.CY != P.CY || !victim.Alive) continue;
    victim.Alive = false;
    UpdateG();
    ops_.SetCommentary(victim.Name + std::string(texts::kCrushCommentary));
    ops_.Message(Cat({texts::kCrushMessage1, victim.Name, texts::kCrushMessage2}),
                 Icon::Exclamation);
    if (s_.XOn) ShowPhrase(i);
    if (Life() == 1) {
      Win(Num, texts::kCongratulations, "");
      return;
    }
  }
  TurnPassing();
}

void Race::Win(int winner, std::string_view commentaryBefore, std::string_view commentaryAfter) {
  const std::string name = G(winner).Name;
  ops_.SetCommentary(Cat({commentaryBefore, name, commentaryAfter}));
  if (s_.SoundOn) ops_.PlaySound(std::string(texts::kSoundFile));
  ops_.Message(Cat({texts::kWinner, name}), Icon::Exclamation);
  EndRace();
}

void Race::TurnPassing() {
  const int mover = s_.Curg;
  UpdateG();
  if (Life() == 0) {
    ops_.SetCommentary(std::string(texts::kNobodyCommentary));
    const std::string name = (mover >= 1 && mover <= kMaxGamers) ? G(mover).Name : std::string();
    ops_.Message(Cat({texts::kNobodyMessage, name}), Icon::Information);
    EndRace();
    return;
  }
  s_.Curg = static_cast<std::int16_t>(NextAlive(s_.Curg));
  if (Life() == 1) {
    Win(s_.Curg, "", texts::kCool);
    return;
  }
  s_.Locked = true;
  w_.pauseRunning = true;
  ops_.SetPauseTimer(true);
  ops_.SetTurnLabel(std::string(texts::kTurnChange));
}

// ---------------------------------------------------------------- keys

void Race::KeyPress(int code) {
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
  } else if (code == kKeyEsc) {
    if (s_.Placed &&
        ops_.Message(std::string(texts::kEscQuestion), Icon::Information, Buttons::YesNo) ==
            Answer::Yes)
      EndRace();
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

  Gamer& cur = G(s_.Curg);
  ops_.SetFillStyle(FillStyle::Solid);
  ops_.SetFillColor(palette::kBrightWhite);
  ops_.Circle(cur.CX, cur.CY, kDotRadius, Colour(s_.Curg));
  w_.Mig = true;

  if (Life() == 0) {
    ops_.Message(std::string(texts::kAllDead), Icon::None);
    EndRace();
    return;
  }
  if (!cur.Alive) s_.Curg = static_cast<std::int16_t>(NextAlive(s_.Curg));
  SelTarget(s_.Curg, kStep * h, -kStep * v);
}

// ---------------------------------------------------------------- manual placement

void Race::ManualPos(int /*N*/, int NVX, int NVY) {
  const std::int64_t top = std::int64_t{w_.cursorTop} + NVY;
  const std::int64_t left = std::int64_t{w_.cursorLeft} + NVX;
  if (left < -150 || top < -150 || left > std::int64_t{s_.MW} * kStep ||
      top > std::int64_t{s_.MH} * kStep) {
    ops_.Message(std::string(texts::kPlaceEdge), Icon::Exclamation);
    return;
  }
  w_.cursorLeft = static_cast<std::int32_t>(left);
  w_.cursorTop = static_cast<std::int32_t>(top);
  ops_.MoveCursor(w_.cursorLeft, w_.cursorTop);
}

void Race::SetPos() {
  NormaliseCurg();
  const std::int32_t x = w_.cursorLeft + 150;
  const std::int32_t y = w_.cursorTop + 150;
  for (int i = 1; i <= s_.Curg; ++i) {
    if (G(i).CX == x && G(i).CY == y) {
      ops_.Message(Cat({texts::kPlaceTaken, G(i).Name}), Icon::None);
      return;
    }
  }
  G(s_.Curg).CX = x;
  G(s_.Curg).CY = y;

  if (s_.Curg == s_.GamerCount) {
    ops_.Message(std::string(texts::kPlaceDone), Icon::None);
    G(s_.Curg).Alive = true;
    s_.Locked = true;
    s_.Placed = true;
    w_.cursorVisible = false;
    ops_.ShowCursor(false);
    s_.Curg = 1;
    ops_.SetFillStyle(FillStyle::Solid);
    FLoad();
    return;
  }

  GamerStart(s_.Curg);
  ++s_.Curg;
  const Gamer& placed = G(s_.Curg - 1);
  const Gamer& next = G(s_.Curg);
  ops_.Message(Cat({texts::kPlaceNext1, placed.Name, texts::kPlaceNext2, kCrLf2,
                    texts::kPlaceNext3, next.Name}),
               Icon::Information);
  ops_.SetCaption(Cat({texts::kPlaceCaption2, next.Name}));
  G(s_.Curg - 1).Alive = true;
}

// ---------------------------------------------------------------- remarks

int Race::GetRandomSchet() {
  const double r = ops_.Random();
  if (!(r >= 0.0) || r >= 1.0) return 1;  // a generator out of its range must not pick a slot outside
  return std::clamp(static_cast<int>(std::floor(8.0 * r)) + 1, 1, 8);
}

void Race::ShowMes(const std::string& Mes) {
  const auto& remark = texts::kTurnRemarks[static_cast<std::size_t>(GetRandomSchet() - 1)];
  ops_.SetCommentary(Cat({remark.before, Mes, remark.after}));
}

void Race::ShowPhrase(int N) {
  const auto phrase = texts::kPhrases[static_cast<std::size_t>(GetRandomSchet() - 1)];
  ops_.Message(G(N).Name + std::string(phrase), Icon::None);
}

// ---------------------------------------------------------------- board drawing

void Race::Setka() {
  ops_.ClearPicture();
  const std::int64_t right = std::int64_t{s_.MW} * kStep;
  const std::int64_t bottom = std::int64_t{s_.MH} * kStep;
  for (std::int64_t i = 1; i <= s_.MW; ++i) ops_.Line(kStep * i, 0, kStep * i, bottom, palette::kGrey);
  for (std::int64_t i = 1; i <= s_.MH; ++i) ops_.Line(0, kStep * i, right, kStep * i, palette::kGrey);
  if (s_.MagnitOn) {
    FieldRect& f = w_.field;
    f.visible = true;
    f.left = (s_.MW / 2 - f.width / 600) * kStep;
    f.top = (s_.MH / 2 - f.height / 600) * kStep;
    ops_.ShowField(f);
  }
}

void Race::GamerStart(int Num) {
  const Gamer& g = G(Num);
  if (!g.Alive) return;
  ops_.SetFillColor(Colour(Num));
  ops_.Circle(g.CX, g.CY, kDotRadius, Colour(Num));
  NormaliseCurg();
  const std::string name = G(s_.Curg).Name;
  ops_.SetTurnLabel(Cat({texts::kTurnLabel, name}));
  ShowMes(name);
}

void Race::ShowTarg(int Num) {
  if (!s_.SelTargOn) return;
  const Gamer& g = G(Num);
  w_.targVisible = true;
  ops_.ShowTarg(std::int64_t{g.CX} + g.CVX - kStep, std::int64_t{g.CY} + g.CVY - kStep);
}

void Race::HideTarg() {
  w_.targVisible = false;
  ops_.HideTarg();
}

void Race::StartBlink() {
  w_.blinkRunning = true;
  ops_.SetBlinkTimer(true);
}

void Race::StopBlink() {
  w_.blinkRunning = false;
  ops_.SetBlinkTimer(false);
}

void Race::BlinkTick() {
  if (!w_.open || !w_.blinkRunning) return;
  NormaliseCurg();
  const Gamer& g = G(s_.Curg);
  int outline = 0;
  if (w_.Mig) {
    ops_.SetFillColor(Colour(s_.Curg));
    outline = palette::kRed;
    w_.Mig = false;
  } else {
    ops_.SetFillColor(palette::kBrightWhite);
    outline = Colour(s_.Curg);
    w_.Mig = true;
  }
  ops_.Circle(g.CX, g.CY, kDotRadius, outline);
}

// ---------------------------------------------------------------- race window

void Race::OpenWindowIfClosed() {
  if (w_.open) return;
  w_ = RaceWindowModel{};
  w_.open = true;
  ops_.OpenWindow();
  ops_.SetFillStyle(FillStyle::Solid);  // creation handler
}

void Race::FLoad() {
  ops_.PlaceLabels();
  w_.Mig = false;
  s_.Locked = true;
  Setka();
  NormaliseCurg();

  if (!s_.Placed) {
    // A race loaded from the options window may still be showing here, its turn running:
    // placement starts from a quiet window, so no tick draws a player who stands nowhere.
    if (w_.pauseRunning) {
      w_.pauseRunning = false;
      ops_.SetPauseTimer(false);
    }
    if (w_.blinkRunning) StopBlink();
    if (w_.targVisible) HideTarg();
    ops_.ShowTurnLabel(false);
    ops_.Message(Cat({texts::kPlaceIntro1, std::to_string(s_.GamerCount), texts::kPlaceIntro2}),
                 Icon::Information);
    w_.cursorVisible = true;
    ops_.ShowCursor(true);
    s_.Locked = false;
    const std::string name = G(s_.Curg).Name;
    ops_.Message(Cat({texts::kPlaceChoose, name}), Icon::Information);
    ops_.SetCaption(Cat({texts::kPlaceCaption1, name}));
    return;
  }

  // A race loaded while players were being placed by hand: the cursor has no use any more.
  if (w_.cursorVisible) {
    w_.cursorVisible = false;
    ops_.ShowCursor(false);
  }
  ops_.ShowTurnLabel(true);
  for (int i = 1; i <= s_.GamerCount; ++i) GamerStart(i);
  StartBlink();
  s_.Locked = false;
  ShowTarg(s_.Curg);
  UpdateG();
}

void Race::UpdateG() {
  std::string survivors;
  int alive = 0;
  for (int i = 1; i <= s_.GamerCount; ++i) {
    if (!G(i).Alive) continue;
    survivors += G(i).Name;
    survivors += texts::kSurvivorSeparator;
    ++alive;
  }
  ops_.SetSurvivors(survivors);
  ops_.SetCaption(Cat({texts::kAppTitle, texts::kAliveCount, std::to_string(alive),
                       texts::kDeadCount, std::to_string(s_.GamerCount - alive)}));
}

void Race::PauseTick() {
  if (!w_.open || !w_.pauseRunning) return;
  w_.pauseRunning = false;
  ops_.SetPauseTimer(false);
  NormaliseCurg();
  const std::string name = G(s_.Curg).Name;
  ops_.SetTurnLabel(Cat({texts::kTurnLabel, name}));
  ShowMes(name);
  s_.Locked = false;
  ShowTarg(s_.Curg);
  StartBlink();
}

void Race::ClearTraces() {
  if (!w_.open) return;
  std::string ignored;
  ops_.PictureToClipboard(ignored);
  Setka();
  for (int i = 1; i <= s_.GamerCount; ++i) {
    // Players still waiting for their place stand nowhere; no dot for them in the corner.
    if (!s_.Placed && G(i).CX == -1 && G(i).CY == -1) continue;
    GamerStart(i);
  }
}

void Race::CopyToClipboard() {
  std::string error;
  if (!ops_.PictureToClipboard(error))
    ops_.Message(Cat({texts::kCopyFailed, kCrLf2, error}), Icon::Critical);
}

void Race::MenuClose() {
  if (ops_.Message(std::string(texts::kExitQuestion), Icon::Question, Buttons::YesNo) ==
      Answer::Yes)
    EndRace();
}

void Race::EndRace() {
  if (!w_.open) return;
  // The window stops taking part at once: no tick and no key reaches the rules any more.
  w_.open = false;
  w_.pauseRunning = false;
  w_.blinkRunning = false;
  Closing();
  ops_.CloseWindow();
}

void Race::Closing() {
  ops_.SetBusy(true);
  std::string error;
  if (!ops_.PictureToClipboard(error)) {
    ops_.SetBusy(false);
    ops_.Message(std::string(texts::kCloseCopyFailed), Icon::Information);
  } else if (s_.AdvOn) {
    ops_.Message(std::string(texts::kCloseCopyDone), Icon::Information);
  }
  ops_.SetBusy(false);
  ops_.ShowOptions(true);
}

// ---------------------------------------------------------------- a new race

BeginRaceResult Race::NewRace(const NewRaceSettings& settings) {
  for (int i = 1; i <= kMaxGamers; ++i) G(i).Local = true;
  s_.Curg = 1;

  // BeginRace.
  OpenWindowIfClosed();
  s_.GamerCount = static_cast<std::int16_t>(std::clamp(settings.gamerCount, 2, kMaxGamers));
  s_.XOn = settings.xOn;
  s_.SelTargOn = settings.selTargOn;
  s_.SoundOn = settings.soundOn;
  for (int i = 1; i <= s_.GamerCount; ++i) {
    const std::string& box = settings.names[static_cast<std::size_t>(i - 1)];
    G(i).Name = box.empty() ? Cat({texts::kDefaultName, std::to_string(i)}) : box;
  }
  std::int16_t c = settings.columns;
  std::int16_t r = settings.rows;
  s_.MagnitOn = settings.magnitOn;

  const TwipSize outer = ops_.OuterSize();
  const double colsBound = outer.width / 300.0 - 1;
  const double rowsBound = outer.height / 300.0 - 5;
  if (settings.maxMap) {
    c = RoundHalfEven16(colsBound);
    r = RoundHalfEven16(rowsBound);
  } else {
    std::string_view refusal;
    if (c < 11)
      refusal = texts::kTooFewColumns;
    else if (c > colsBound)
      refusal = texts::kTooManyColumns;
    else if (r < 10)
      refusal = texts::kTooFewRows;
    else if (r > rowsBound)
      refusal = texts::kTooManyRows;
    if (!refusal.empty()) {
      ops_.Message(std::string(refusal), Icon::Information);
      return {};
    }
  }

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
