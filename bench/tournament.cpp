// Seeded races of computer players against each other, through the real rules: win rates of
// the levels, the count of moves in which a level 2 or 3 player entered a doomed state while a
// safe key existed, and the time level 3 takes for a key on the whole-screen board.
//
//   tournament [--races N] [--seed S] [--timing-races M] [--max-moves K]
#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/keys.h"
#include "engine/race.h"
#include "players/computer_players.h"
#include "quiet_window.h"

namespace shm::players {
namespace {

constexpr int kRandomKeys = 0;  // a player who presses any key

// Gives every slot the keys of its own level (0: random keys), and watches over them.
class Referee final : public KeyAdvisor {
 public:
  explicit Referee(std::uint64_t seed) : computer_(seed) {}
  std::array<int, kMaxGamers + 1> level{};
  long long doomedWithSafeKey = 0;  // moves of level 2 or 3 into doom with a safe key at hand
  long long decisions = 0;
  bool timing = false;
  std::vector<double> millis;  // per key of level 3, when timing

  int ChooseKey(const Race& race, int player) override {
    const RaceState& st = race.State();
    if (!st.Placed) return computer_.ChooseKey(race, player);
    const Situation s{st, race.Rules(), player};
    const int lv = level[static_cast<std::size_t>(player)];
    const auto start = std::chrono::steady_clock::now();
    const int digit = computer_.MoveKey(s, lv);
    if (timing && lv == 3)
      millis.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    ++decisions;
    if (lv >= 2) {
      DoomedAnalysis& doomed = computer_.Doomed().For(s.rules);
      const auto choices = Choices(s, &doomed);
      const bool safeExists = std::any_of(choices.begin(), choices.end(),
                                          [](const KeyChoice& c) { return c.onBoard && !c.doomed; });
      const KeyChoice& chosen = choices[static_cast<std::size_t>(digit - 1)];
      if (safeExists && (!chosen.onBoard || chosen.doomed)) ++doomedWithSafeKey;
    }
    return kKeyOne - 1 + digit;
  }
  void DangerMarks(const Race&, int, std::vector<NodeMark>&) override {}

 private:
  ComputerPlayers computer_;
};

struct Setup {
  int players;
  int columns;
  int rows;
  bool field;
};

struct Outcome {
  long long winsA = 0, winsB = 0, draws = 0, unfinished = 0, moves = 0;
};

// Plays one race; returns the winner's slot, 0 when nobody is left, -1 when it runs too long.
int PlayRace(Referee& referee, const Setup& setup, int maxMoves, long long& moves) {
  RaceState state;
  test::QuietWindow window;
  window.outer = {60000, 32000};
  Race race(state, window);
  race.SetAdvisor(&referee);
  NewRaceSettings settings;
  settings.gamerCount = setup.players;
  settings.columns = static_cast<std::int16_t>(setup.columns);
  settings.rows = static_cast<std::int16_t>(setup.rows);
  settings.magnitOn = setup.field;
  settings.xOn = false;
  settings.soundOn = false;
  settings.computer.fill(1);  // every slot thinks; the referee knows each one's level
  if (!race.NewRace(settings).started) {
    std::fprintf(stderr, "board %dx%d refused\n", setup.columns, setup.rows);
    std::exit(1);
  }
  for (int n = 0; n < maxMoves && race.Window().open; ++n) {
    race.ThinkTick();
    ++moves;
    race.PauseTick();
  }
  if (race.Window().open) return -1;
  for (int i = 1; i <= state.GamerCount; ++i)
    if (state.Gamers[static_cast<std::size_t>(i)].Alive) return i;
  return 0;
}

const char* Name(int level) {
  switch (level) {
    case 1: return "level 1";
    case 2: return "level 2";
    case 3: return "level 3";
    default: return "random keys";
  }
}

}  // namespace
}  // namespace shm::players

namespace {

constexpr const char kUsage[] =
    "usage: tournament [--races N] [--seed S] [--timing-races M] [--max-moves K]\n"
    "Plays seeded races of computer players against each other and prints the win rates of\n"
    "the levels, their moves into doom while a safe key existed, and level 3's time per key.\n"
    "  --races N         races per pairing and board (default 1000)\n"
    "  --seed S          the computer players' seed (default 2092)\n"
    "  --timing-races M  races per board timed for level 3 (default 10)\n"
    "  --max-moves K     a race still running after K moves counts as unfinished (default 2000)\n"
    "  -h, --help        print this and exit\n";

// A whole non-negative number up to `max`, or false.
bool ReadNumber(const char* text, long long max, long long& value) {
  if (text == nullptr || *text < '0' || *text > '9') return false;
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(text, &end, 10);
  if (errno != 0 || *end != '\0' || v > max) return false;
  value = v;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace shm::players;
  int races = 1000;
  std::uint64_t seed = 2092;
  int timingRaces = 10;
  int maxMoves = 2000;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (flag == "--help" || flag == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    const bool known = flag == "--races" || flag == "--seed" || flag == "--timing-races" ||
                       flag == "--max-moves";
    long long v = 0;
    if (!known) {
      std::fprintf(stderr, "tournament: unknown option %s\n%s", argv[i], kUsage);
      return 2;
    }
    if (i + 1 >= argc || !ReadNumber(argv[i + 1], flag == "--seed" ? LLONG_MAX : INT_MAX, v)) {
      std::fprintf(stderr, "tournament: %s needs a whole number\n%s", argv[i], kUsage);
      return 2;
    }
    ++i;
    if (flag == "--races") races = static_cast<int>(v);
    else if (flag == "--seed") seed = static_cast<std::uint64_t>(v);
    else if (flag == "--timing-races") timingRaces = static_cast<int>(v);
    else maxMoves = static_cast<int>(v);
  }

  const std::array<std::pair<int, int>, 3> pairings = {{{3, 2}, {2, 1}, {1, kRandomKeys}}};
  const std::array<Setup, 8> setups = {{{2, 22, 19, false}, {2, 22, 19, true}, {2, 60, 40, false},
                                        {2, 60, 40, true}, {8, 22, 19, false}, {8, 22, 19, true},
                                        {8, 60, 40, false}, {8, 60, 40, true}}};
  long long doomedTotal = 0;
  std::printf("| A against B | players | board | field | races | A wins | B wins | nobody left | unfinished | A's share of decided races |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|---|\n");
  for (const auto& [a, b] : pairings) {
    for (const Setup& setup : setups) {
      Referee referee(seed);
      Outcome out;
      for (int r = 0; r < races; ++r) {
        // A and B take turns at the odd slots, so neither keeps the better start nodes.
        for (int i = 1; i <= setup.players; ++i)
          referee.level[static_cast<std::size_t>(i)] = ((i + r) % 2 == 1) ? a : b;
        const int winner = PlayRace(referee, setup, maxMoves, out.moves);
        if (winner < 0) ++out.unfinished;
        else if (winner == 0) ++out.draws;
        else if (referee.level[static_cast<std::size_t>(winner)] == a) ++out.winsA;
        else ++out.winsB;
      }
      doomedTotal += referee.doomedWithSafeKey;
      const long long decided = out.winsA + out.winsB;
      std::printf("| %s vs %s | %d | %dx%d | %s | %d | %lld | %lld | %lld | %lld | %.1f%% |\n", Name(a), Name(b),
                  setup.players, setup.columns, setup.rows, setup.field ? "on" : "off", races, out.winsA,
                  out.winsB, out.draws, out.unfinished,
                  decided > 0 ? 100.0 * static_cast<double>(out.winsA) / static_cast<double>(decided) : 0.0);
      std::fflush(stdout);
    }
  }
  std::printf("\nMoves of a level 2 or 3 player into a doomed state or off the board while a safe key existed: %lld\n",
              doomedTotal);

  // Decision time of level 3: eight level 3 players on the whole-screen board.
  Referee referee(seed);
  referee.timing = true;
  referee.level.fill(3);
  long long moves = 0;
  for (int r = 0; r < timingRaces; ++r)
    for (bool field : {false, true}) PlayRace(referee, Setup{8, 95, 49, field}, maxMoves, moves);
  std::vector<double>& t = referee.millis;
  std::sort(t.begin(), t.end());
  if (!t.empty())
    std::printf("Level 3, 8 players, 95x49: %zu keys, median %.2f ms, 99th percentile %.2f ms, maximum %.2f ms\n",
                t.size(), t[t.size() / 2], t[t.size() * 99 / 100], t.back());
  std::printf("Moves of a level 2 or 3 player into doom with a safe key, timing races included: %lld\n",
              doomedTotal + referee.doomedWithSafeKey);
  return 0;
}
