#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include <QtGlobal>

#include "engine/keys.h"
#include "engine/recording_window.h"
#include "file_helpers.h"
#include "files/race_file.h"
#include "files/terminal.h"

namespace shm::test {
namespace {

std::string StateText(const RaceState& s) {
  std::string t = "MW=" + std::to_string(s.MW) + " MH=" + std::to_string(s.MH) +
                  " Curg=" + std::to_string(s.Curg);
  for (int i = 1; i <= s.GamerCount; ++i) {
    const Gamer& g = s.Gamers[static_cast<std::size_t>(i)];
    t += " | " + g.Name + " " + std::to_string(g.CX) + "," + std::to_string(g.CY) + " v" +
         std::to_string(g.CVX) + "," + std::to_string(g.CVY) + (g.Alive ? " in" : " out");
  }
  return t;
}

std::string Last(const RecordingWindow& w, const std::string& op) {
  for (auto it = w.calls.rbegin(); it != w.calls.rend(); ++it)
    if (it->rfind(op + "(", 0) == 0) return *it;
  return {};
}

// Plays `moves` keys that keep the mover on the board, now and then one that does not.
void Play(Fixture& f, std::mt19937& rng, int moves) {
  for (int k = 0; k < moves && f.race.Window().open; ++k) {
    const Gamer& m = f.state.Gamers[static_cast<std::size_t>(f.race.Mover())];
    std::vector<int> safe;
    for (int d = 1; d <= 9; ++d) {
      const MoveOutcome o = ResolveMove(f.race.Rules(), m.CX, m.CY, m.CVX, m.CVY, KeyNVX(d), KeyNVY(d));
      bool crush = false;
      for (int i = 1; i <= f.state.GamerCount; ++i) {
        const Gamer& v = f.state.Gamers[static_cast<std::size_t>(i)];
        crush = crush || (&v != &m && v.Alive && v.CX == o.x && v.CY == o.y);
      }
      if (!o.off && !crush) safe.push_back(d);
    }
    // A crash or a crush now and then, while enough players are left for the race to go on.
    const bool wild = f.race.Life() > 3 && rng() % 13 == 0;
    const int digit = (safe.empty() || wild) ? static_cast<int>(rng() % 9) + 1
                                             : safe[rng() % safe.size()];
    f.race.KeyPress(kKeyOne + digit - 1);
    if (f.race.Window().open) f.race.PauseTick();
  }
}

// The designed lines of a race file: everything before the first history key.
QByteArray DesignedPart(const QByteArray& file) {
  const qsizetype at = file.indexOf("HistoryTurns=");
  return at < 0 ? file : file.left(at) + "\r\n";
}

// Collects warnings while it lives.
struct Warnings {
  static inline std::vector<std::string>* seen = nullptr;
  std::vector<std::string> texts;
  QtMessageHandler old;
  Warnings() : old(qInstallMessageHandler(&Handle)) { seen = &texts; }
  ~Warnings() {
    qInstallMessageHandler(old);
    seen = nullptr;
  }
  static void Handle(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (seen && type == QtWarningMsg) seen->push_back(text.toStdString());
  }
};

struct RoundCase {
  const char* name;
  unsigned seed;
  int players;
  bool field;
  int moves;
  int undos;
};

class HistoryRoundTrip : public ::testing::TestWithParam<RoundCase> {};

// Saved, cut to its designed lines, loaded and taken back: the designed part is byte for byte
// the file of the state alone; the loaded race has the same turns and takes them back to the
// same states and labels as the race that played them.
TEST_P(HistoryRoundTrip, SavesLoadsAndTakesBack) {
  const RoundCase& c = GetParam();
  TempFolder folder;
  std::mt19937 rng(c.seed);
  Fixture played;
  for (int i = 0; i < 3000; ++i) played.window.draws.push_back(static_cast<int>(rng() % 8) + 1);
  NewRaceSettings settings;
  settings.gamerCount = c.players;
  settings.magnitOn = c.field;
  settings.xOn = false;
  settings.soundOn = false;
  for (int i = 0; i < kMaxGamers; ++i) settings.names[static_cast<std::size_t>(i)] = "Игрок " + std::to_string(i + 1);
  ASSERT_TRUE(played.race.NewRace(settings).started);
  Play(played, rng, c.moves);
  ASSERT_TRUE(played.race.Window().open);
  ASSERT_GT(played.race.Turns().Done(), 0u);

  const QString withHistory = folder.Path("with.rsv");
  const QString designed = folder.Path("designed.rsv");
  WriteText(withHistory, RaceToText(played.state, played.race.Turns()), played.window);
  WriteText(designed, RaceToText(played.state), played.window);
  const QByteArray file = ReadBytes(withHistory);
  ASSERT_NE(file.indexOf("HistoryTurns="), -1);
  EXPECT_EQ(DesignedPart(file), ReadBytes(designed)) << "the designed lines come first, as ever";
  // A reader of the designed keys reads the same values from both.
  const RaceFileValues a = ReadRaceText(file);
  const RaceFileValues b = ReadRaceText(ReadBytes(designed));
  EXPECT_EQ(a.curg, b.curg);
  EXPECT_EQ(a.gamerCount, b.gamerCount);

  Fixture loaded;
  loaded.window.draws = played.window.draws;
  Warnings warnings;
  LoadRace(loaded.race, loaded.window, withHistory, LoadOptions{});
  EXPECT_TRUE(warnings.texts.empty()) << warnings.texts.front();
  EXPECT_EQ(StateText(loaded.state), StateText(played.state));
  ASSERT_EQ(loaded.race.Turns().Done(), played.race.Turns().Done());
  for (int u = 0; u < c.undos; ++u) {
    ASSERT_TRUE(played.race.Undo());
    ASSERT_TRUE(loaded.race.Undo());
    EXPECT_EQ(StateText(loaded.state), StateText(played.state)) << "after " << u + 1 << " undos";
    EXPECT_EQ(Last(loaded.window, "lbl"), Last(played.window, "lbl"));
    EXPECT_EQ(Last(loaded.window, "lblMes"), Last(played.window, "lblMes"));
    EXPECT_EQ(Last(loaded.window, "caption"), Last(played.window, "caption"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    RaceFile, HistoryRoundTrip,
    ::testing::Values(RoundCase{"OneMove", 1, 2, false, 1, 1},
                      RoundCase{"ThreePlayersBackToTheStart", 2, 3, false, 15, 15},
                      RoundCase{"FieldPushes", 3, 4, true, 40, 12},
                      RoundCase{"EightPlayers", 4, 8, false, 60, 20}),
    ByName());

// A saved history loads with its trails: each turn's line is drawn before the race goes on.
TEST(HistoryFile, LoadDrawsTheTrails) {
  TempFolder folder;
  Fixture played;
  NewRaceSettings settings;
  settings.gamerCount = 2;
  settings.magnitOn = false;
  ASSERT_TRUE(played.race.NewRace(settings).started);
  played.race.KeyPress(kKeyOne + 2);  // 3: (0,0) to (300,300)
  played.race.PauseTick();
  const QString path = folder.Path("game.rsv");
  WriteText(path, RaceToText(played.state, played.race.Turns()), played.window);
  Fixture loaded;
  LoadRace(loaded.race, loaded.window, path, LoadOptions{});
  const auto lines = loaded.window.Only({"line"});
  EXPECT_NE(std::find(lines.begin(), lines.end(), "line(0,0,300,300,1)"), lines.end());
  EXPECT_TRUE(loaded.race.CanUndo());
}

// Files written so far have no history: they load as ever, with nothing to take back.
TEST(HistoryFile, OldFilesLoadWithoutHistory) {
  TempFolder folder;
  const QString path = folder.Path("old.rsv");
  WriteBytes(path, Cp1251("[Save]\r\nMW=22\r\nMH=19\r\nNUM=2\r\nCurg=1\r\nN1=Зяблик\r\nN1A=1\r\n"
                          "N2=Пончик\r\nN2A=1\r\nN1CX=300\r\nN1CY=300\r\nN1CVX=300\r\nN1CVY=300\r\n"
                          "N2CX=6300\r\nN2CY=5400\r\nN2CVX=-300\r\nN2CVY=-300\r\n\r\n"));
  Fixture f;
  Warnings warnings;
  LoadRace(f.race, f.window, path, LoadOptions{});
  EXPECT_TRUE(warnings.texts.empty());
  EXPECT_TRUE(f.race.Turns().Empty());
  EXPECT_FALSE(f.race.CanUndo());
  EXPECT_EQ(f.window.Only({"line"}).size(), 22u + 19u) << "the grid alone";
  EXPECT_EQ(f.state.Gamers[2].CX, 6300);
}

struct DamageCase {
  const char* name;
  const char* from;  // a piece of the saved text
  const char* to;    // what it becomes
};

class DamagedHistory : public ::testing::TestWithParam<DamageCase> {};

// A history that does not lead exactly to the designed state is left aside with a warning: the
// race loads as the same file without it.
TEST_P(DamagedHistory, LoadsAsTheFileWithoutIt) {
  const DamageCase& c = GetParam();
  TempFolder folder;
  Fixture played;
  NewRaceSettings settings;
  settings.gamerCount = 3;
  settings.magnitOn = false;
  ASSERT_TRUE(played.race.NewRace(settings).started);
  for (const int digit : {3, 7, 9, 6})  {
    played.race.KeyPress(kKeyOne + digit - 1);
    played.race.PauseTick();
  }
  const QByteArray good = Cp1251(RaceToText(played.state, played.race.Turns()).toStdString());
  ASSERT_NE(good.indexOf(c.from), -1) << good.constData();
  QByteArray bad = good;
  bad.replace(c.from, c.to);
  const QString path = folder.Path("damaged.rsv");
  WriteBytes(path, bad + "\r\n");

  Fixture loaded;
  Warnings warnings;
  LoadRace(loaded.race, loaded.window, path, LoadOptions{});
  EXPECT_EQ(warnings.texts.size(), 1u);
  EXPECT_TRUE(loaded.race.Turns().Empty());
  EXPECT_FALSE(loaded.race.CanUndo());
  EXPECT_EQ(StateText(loaded.state), StateText(played.state)) << "the designed state stands";
  EXPECT_EQ(loaded.window.Only({"line"}).size(), std::size_t(22 + 19)) << "no trails drawn";
}

INSTANTIATE_TEST_SUITE_P(
    RaceFile, DamagedHistory,
    ::testing::Values(DamageCase{"TooManyTurnsDeclared", "HistoryTurns=4", "HistoryTurns=5"},
                      DamageCase{"TooFewTurnsDeclared", "HistoryTurns=4", "HistoryTurns=3"},
                      DamageCase{"AKeyChanged", "T=1 3 ", "T=1 2 "},
                      DamageCase{"APlayerChanged", "T=2 7 ", "T=3 7 "},
                      DamageCase{"AFieldPushAdded", "T=3 9 0 0", "T=3 9 1 0"},
                      DamageCase{"NoNumbers", "T=1 3 ", "T=x 3 "},
                      DamageCase{"KeyOutOfRange", "T=1 3 ", "T=1 0 "},
                      DamageCase{"StartMoved", "HS1=0 0 ", "HS1=300 0 "},
                      DamageCase{"StartMissing", "HS2=", "XS2="},
                      DamageCase{"CurgOutOfRange", "HistoryCurg=1", "HistoryCurg=9"},
                      DamageCase{"CurgOfAnotherPlayer", "HistoryCurg=1", "HistoryCurg=2"},
                      DamageCase{"HugeNumber", "HS1=0 ", "HS1=99999999999999999999 "}),
    ByName());

}  // namespace
}  // namespace shm::test
