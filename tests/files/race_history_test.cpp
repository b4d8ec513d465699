#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <QFile>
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

// Everything a read of a race file gives, in one text, so that two reads compare at once.
std::string Summary(const RaceFileValues& v) {
  std::string s = std::to_string(v.mw) + " " + std::to_string(v.mh) + " " +
                  std::to_string(v.gamerCount) + " " + std::to_string(v.curg);
  for (const StoredGamer& g : v.gamers)
    s += " | " + g.name.toStdString() + " " + std::to_string(g.alive) + " " + std::to_string(g.cx) +
         " " + std::to_string(g.cy) + " " + std::to_string(g.cvx) + " " + std::to_string(g.cvy) +
         " " + std::to_string(g.computer);
  const StoredHistory& h = v.history;
  s += "\nhistory " + std::to_string(h.present) + " [" + h.problem + "] " +
       std::to_string(h.declared) + " " + std::to_string(h.curg);
  for (const StoredHistory::Start& start : h.start)
    s += " (" + std::to_string(start.given) + " " + std::to_string(start.cx) + " " +
         std::to_string(start.cy) + " " + std::to_string(start.cvx) + " " +
         std::to_string(start.cvy) + " " + std::to_string(start.alive) + ")";
  s += "\nturns";
  for (const StoredTurn& t : h.turns)
    s += " " + std::to_string(t.player) + "," + std::to_string(t.key) + "," +
         std::to_string(t.pushX) + "," + std::to_string(t.pushY) + "," + std::to_string(t.remark);
  return s;
}

struct Stored {
  const char* name;
  std::string text;  // UTF-8, stored as Windows-1251
  bool present;
  const char* problem;
  std::int64_t declared;
  std::size_t turns;
};

void PrintTo(const Stored& row, std::ostream* out) { *out << row.name; }

class HistoryInBlocks : public ::testing::TestWithParam<Stored> {};

// The history and the designed values read from a file that comes in blocks of any size are
// those of the whole text: every block size from one byte to the whole, so that each byte of
// the text (a CR, the LF of a CR LF, a byte of a key or of a number) ends a block in some read.
TEST_P(HistoryInBlocks, SameAsTheWholeText) {
  const Stored& row = GetParam();
  const QByteArray text = Cp1251(row.text);
  const RaceFileValues whole = ReadRaceText(text);
  EXPECT_EQ(whole.history.present, row.present);
  EXPECT_EQ(whole.history.problem, row.problem);
  EXPECT_EQ(whole.history.declared, row.declared);
  EXPECT_EQ(whole.history.turns.size(), row.turns);
  const std::string expected = Summary(whole);
  for (qsizetype block = 1; block <= text.size() + 1; ++block)
    ASSERT_EQ(Summary(ReadRaceText(text, block)), expected) << "in blocks of " << block;
  TempFolder folder;
  const QString path = folder.Path("race.rsv");
  WriteBytes(path, text);
  for (const qsizetype block : {qsizetype{1}, qsizetype{2}, qsizetype{3}, qsizetype{7}, kReadBlock})
    ASSERT_EQ(Summary(ReadRaceFile(path, block)), expected) << "file in blocks of " << block;
}

const std::string kHistory =
    "[Save]|MW=22|MH=19|NUM=2|Curg=1|N1=Зяблик|N1A=1|N2=Пончик|N2A=1|N1CX=300|N2CX=600|"
    "HistoryTurns=2|HistoryCurg=2|HS1=300 0 0 300 1|HS2=600 -2147483648 2147483647 0 0|"
    "T=2 7 1 -1 8|t=1 3 0 0 0|";

// The lines of kHistory, each ended by `end`.
std::string Ended(const std::string& end) {
  std::string text = kHistory;
  for (std::size_t at = text.find('|'); at != std::string::npos; at = text.find('|', at))
    text.replace(at, 1, end);
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    RaceFile, HistoryInBlocks,
    ::testing::Values(
        Stored{"CrLf", Ended("\r\n"), true, "", 2, 2},
        Stored{"CrAlone", Ended("\r"), true, "", 2, 2},
        Stored{"LfAlone", Ended("\n"), true, "", 2, 2},
        Stored{"EmptyLinesOfEveryEndCounted",
               "\r\n\n[save]\r\rHistoryTurns=1\n\rT=1 3 0 0 0\r\n\r\nT=1 3 0 0 x\r\n", true,
               "line 9: a turn is not \"player key pushX pushY remark\"", 1, 1},
        Stored{"OnlyTheSaveSectionCounts",
               "T=1 1 0 0 0\r\nHistoryTurns=5\r\n[SAVE]\r\nHistoryTurns=1\r\n[Other]\r\n"
               "T=1 2 0 0 0\r\n[Save] x\r\nT=1 2 0 0 0\r\n[sAvE]\r\nT=1 3 0 0 0\r\n",
               true, "", 1, 1},
        Stored{"LongNumbersAndKeysInAnyCase",
               "[Save]\r\nhistoryTURNS=" + std::string(80, '0') + "2\r\nT=" + std::string(80, '0') +
                   "1 3 0 0 0\r\nT=2 7 1 -1 8",
               true, "", 2, 2},
        Stored{"NumberBeyondSixtyFourBits", "[Save]\nHistoryTurns=99999999999999999999\nT=1 3 0 0 0\n",
               true, "line 2: bad HistoryTurns", 0, 1},
        Stored{"NumberBeyondItsRange", "[Save]\rHistoryCurg=9\rHistoryTurns=-5\r", true,
               "line 2: bad HistoryCurg", -5, 0},
        Stored{"TooFewTurns", "[Save]\rHistoryTurns=3\rT=1 3 0 0 0\r", true,
               "HistoryTurns says 3 turns, the file has 1", 3, 1},
        Stored{"NoHistory", "[Save]\r\nMW=22\r\nHSX=1\r\nHistory=1\r\nT 1\r\nNUM=3", false, "", -1, 0}),
    ByName());

// The history of a file beyond 256 MiB is left aside, saying why, while its designed values
// are read to its end. The file is sparse: it takes no room on the disk.
TEST(HistoryFile, BeyondTheBoundOnlyTheDesignedValuesAreRead) {
  TempFolder folder;
  const QString path = folder.Path("huge.rsv");
  const QByteArray tail = "\r\nN2CX=600\r\n";
  const qint64 size = (qint64{256} << 20) + 1;
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_GT(file.write("[Save]\r\nMW=22\r\nNUM=2\r\nHistoryTurns=1\r\nT=1 3 0 0 0\r\n"), 0);
  ASSERT_TRUE(file.resize(size - tail.size()));
  ASSERT_TRUE(file.seek(size - tail.size()));
  ASSERT_EQ(file.write(tail), tail.size());
  file.close();
  const RaceFileValues v = ReadRaceFile(path);
  EXPECT_EQ(v.mw, 22);
  EXPECT_EQ(v.gamers[2].cx, 600);
  EXPECT_TRUE(v.history.present);
  EXPECT_EQ(v.history.problem, "Файл слишком большой");
  EXPECT_TRUE(v.history.turns.empty());
}

}  // namespace
}  // namespace shm::test
